/*
 * Draws one row of the Downloaded tab and turns its buttons and menu into signals for the list.
 * setItemData copies the entry, lays the row out, loads the thumbnail, then initItemUI fills the
 * texts. initItemUI picks one of two looks from fileExists. A present file shows the
 * duration/format/size line and the open button. A missing file shows a red title, the URL and the
 * redownload button. Redownload, delete and remove-all become signals that carry the row. Open and
 * copy URL act here, and only when the row is bound (dataPtr).
 */
#include "pages/finisheditemwidget.h"

#include "pages/rowlook.h"
#include "pages/thumbnaillabel.h"
#include "platform/filemanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/uiscale.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace {

// The red of a row whose download is not all there.
QString failureStyle(int fontSize)
{
    // %1 is the pixel size the caller passes, for example scaled(12) for a title.
    return QStringLiteral("QLabel{font-size:%1px;color:#ed2621;}").arg(fontSize);
}

} // namespace

FinishedItemWidget::FinishedItemWidget(QWidget *parent)
    : MyTableItemWidget(parent)
    , backgroundFrame(new QWidget(this))
    , thumbFrame(new QLabel(this))
    , thumbLabel(new ThumbnailLabel(this))
    , titleLabel(new QLabel(this))
    , urlLabel(new QLabel(this))
    , infoGroup(new QWidget(this))
    , durationCaption(new QLabel(infoGroup))
    , durationValue(new QLabel(infoGroup))
    , formatCaption(new QLabel(infoGroup))
    , formatValue(new QLabel(infoGroup))
    , sizeCaption(new QLabel(infoGroup))
    , sizeValue(new QLabel(infoGroup))
    , subtitleNote(new QLabel(infoGroup))
    , openButton(new MyPushButton(this))
    , redownloadButton(new MyPushButton(this))
    , deleteButton(new MyPushButton(this))
    , contextMenu(new QMenu(this))
    , copyUrlAction(new QAction(this))
    , openAction(new QAction(this))
    , removeAction(new QAction(this))
    , removeAllAction(new QAction(this))
{
    // Plain text keeps titles, URLs and language names from sites from being read as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    urlLabel->setTextFormat(Qt::PlainText);
    subtitleNote->setTextFormat(Qt::PlainText);
    contextMenu->addAction(copyUrlAction);
    contextMenu->addAction(openAction);
    contextMenu->addAction(removeAction);
    contextMenu->addAction(removeAllAction);
    createButtons();
    connect(deleteButton, SIGNAL(clicked()), this, SLOT(deleteButton_slots()));
    connect(redownloadButton, SIGNAL(clicked()), this, SLOT(redownloadButton_slots()));
    connect(openButton, SIGNAL(clicked()), this, SLOT(openButton_slots()));
    connect(copyUrlAction, SIGNAL(triggered(bool)), this, SLOT(copyurlAction_slots()));
    connect(removeAction, SIGNAL(triggered(bool)), this, SLOT(removeAction_slots()));
    connect(openAction, SIGNAL(triggered(bool)), this, SLOT(openAction_slots()));
    connect(removeAllAction, SIGNAL(triggered(bool)), this, SLOT(removeAllAction_slots()));
    // Until the list binds an entry, the row shows the default entry: fileExists is false, so it
    // has the missing-file look with empty texts.
    initItemUI();
}

void FinishedItemWidget::createButtons()
{
    setRowSprite(deleteButton, deleteSprite);
    setRowSprite(redownloadButton, redownloadSprite);
    setRowSprite(openButton, openSprite);
    paintThumbnailFrame(thumbFrame);
}

void FinishedItemWidget::setItemData(const FinishedItemInfo &bound)
{
    // A copy: later changes to the list's FinishedItemInfo are not seen until setItemData runs
    // again.
    entry = bound;
    layoutItem();
    thumbLabel->showThumbnail(entry.thumbPath);
    initItemUI();
}

void FinishedItemWidget::layoutItem()
{
    const int w = width();
    const int h = height();
    backgroundFrame->setGeometry(0, scaled(5), w, h - scaled(6));
    // The thumbnail frame is h wide and h - scaled(10) tall. At scale 1 with h = 60, the frame is
    // 60x50 at (5,7) and the picture inside it is 58x48 at (6,8).
    thumbFrame->setGeometry(scaled(5), scaled(7), h, h - scaled(10));
    thumbLabel->setGeometry(thumbFrame->x() + 1, thumbFrame->y() + 1, h - 2, h - scaled(10) - 2);
    // At scale 1 the text column starts at 5 + 60 + 20 = 85.
    const int textX = thumbFrame->x() + thumbFrame->width() + scaled(20);
    titleLabel->setGeometry(textX, scaled(2), scaled(580), scaled(24));
    const int lineY = titleLabel->y() + titleLabel->height() + 2;
    // The info line and the URL take the same place; initItemUI shows just one of them, by
    // fileExists.
    infoGroup->setGeometry(textX, lineY, scaled(580), scaled(24));
    urlLabel->setGeometry(textX, lineY, scaled(580), scaled(24));
    // Centers the 20-pixel buttons: (60 - 20) / 2 = 20 at scale 1.
    const int buttonY = (h - scaled(20)) / 2;
    // Redownload and open share one slot, and only one of them is visible.
    redownloadButton->setButtonGeometry(w - scaled(80), buttonY, scaled(20), scaled(20));
    openButton->setButtonGeometry(w - scaled(80), buttonY, scaled(20), scaled(20));
    deleteButton->setButtonGeometry(w - scaled(40), buttonY, scaled(20), scaled(20));
}

void FinishedItemWidget::setItemSelected(bool selected)
{
    backgroundFrame->setStyleSheet(rowLineStyle(selected));
}

void FinishedItemWidget::initItemUI()
{
    titleLabel->setText(entry.title);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    urlLabel->setText(entry.url);
    urlLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    urlLabel->setStyleSheet(rowLabelStyle(scaled(10), QStringLiteral("txtcolor_main2")));

    durationCaption->setText(tr("Duration:"));
    formatCaption->setText(tr("Format:"));
    sizeCaption->setText(tr("Size:"));
    durationValue->setText(entry.duration);
    formatValue->setText(entry.format);
    sizeValue->setText(entry.size);
    placeInfoGroup();
    setItemSelected(false);

    // fileExists is the state recorded when the entry was added, not checked again here.
    infoGroup->setVisible(entry.fileExists);
    openButton->setVisible(entry.fileExists);
    redownloadButton->setVisible(!entry.fileExists);
    urlLabel->setVisible(!entry.fileExists);
    titleLabel->setStyleSheet(entry.fileExists ? rowLabelStyle(scaled(12), QStringLiteral("txtcolor_main"))
                                               : failureStyle(scaled(12)));

    contextMenu->setStyleSheet(rowMenuStyle());
    copyUrlAction->setText(tr("Copy URL"));
    removeAction->setText(tr("Remove"));
    openAction->setText(tr("Open"));
    removeAllAction->setText(tr("Remove All"));
}

// Captions and values in one line; a value follows its caption directly.
void FinishedItemWidget::placeInfoGroup()
{
    // Captions are at even indices and each is followed by its value.
    const QList<QLabel *> labels{durationCaption, durationValue, formatCaption, formatValue, sizeCaption, sizeValue};
    int x = 0;
    for (int i = 0; i < labels.size(); ++i) {
        QLabel *label = labels.at(i);
        const bool caption = i % 2 == 0;
        label->setStyleSheet(rowLabelStyle(scaled(11), caption ? QStringLiteral("txtcolor_main2")
                                                               : QStringLiteral("txtcolor_main3")));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setMaximumHeight(scaled(20));
        // Adds a gap of scaled(10) before each caption but the first.
        if (caption && i > 0)
            x += scaled(10);
        label->adjustSize();
        // Each label is widened by scaled(5) beyond its text. x then moves by that widened width:
        // a 50-pixel caption at x = 0 ends at x = 55.
        label->setGeometry(x, 0, label->width() + scaled(5), label->height());
        x += label->width();
    }
    // The note starts scaled(10) after the last value.
    placeSubtitleNote(x + scaled(10));
}

// A language may be as long as a site makes it: the note is cut to the line,
// and its tooltip tells it whole.
void FinishedItemWidget::placeSubtitleNote(int x)
{
    const QString note = entry.unsavedSubtitles.isEmpty()
        ? QString()
        : tr("Subtitles not saved: %1").arg(entry.unsavedSubtitles.join(QStringLiteral(", ")));
    subtitleNote->setStyleSheet(failureStyle(scaled(11)));
    subtitleNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The note gets what is left of the line, clamped to 0 when the values already fill it.
    subtitleNote->setGeometry(x, 0, qMax(0, infoGroup->width() - x), scaled(20));
    // Polishing first applies the style sheet's font size, so the metrics used to cut the text
    // match what is drawn.
    subtitleNote->ensurePolished();
    subtitleNote->setText(subtitleNote->fontMetrics().elidedText(note, Qt::ElideRight, subtitleNote->width()));
    subtitleNote->setToolTip(note);
    // With no unsaved subtitles the note is empty and hidden.
    subtitleNote->setVisible(!note.isEmpty());
}

void FinishedItemWidget::redownloadButton_slots()
{
    if (dataPtr)
        emit redownloaditem(this);
}

void FinishedItemWidget::openButton_slots()
{
    const QFileInfo file(entry.filePath);
    // Whether the file exists is checked again here, so a file deleted since the entry was added
    // opens nothing.
    if (!dataPtr || !file.exists() || file.absolutePath().isEmpty())
        return;
    showInFolder(file.absoluteFilePath());
}

void FinishedItemWidget::openAction_slots()
{
    openButton_slots();
}

void FinishedItemWidget::deleteButton_slots()
{
    // Emitted even for an unbound row; the list's slot ignores rows without dataPtr.
    emit deleteitem(this);
}

void FinishedItemWidget::removeAction_slots()
{
    emit deleteitem(this);
}

void FinishedItemWidget::copyurlAction_slots()
{
    if (dataPtr)
        QApplication::clipboard()->setText(entry.url, QClipboard::Clipboard);
}

void FinishedItemWidget::removeAllAction_slots()
{
    emit signal_removeAllAction();
}

void FinishedItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Emitted on every mouse release, whichever button, after the base handling.
    emit clickeditem(this);
}

void FinishedItemWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QWidget::contextMenuEvent(event);
    // exec blocks until the menu closes; the event is then accepted.
    contextMenu->exec(event->globalPos());
    event->accept();
}
