/*
 * A download row: it builds its labels, buttons, context menu and countdown timer once, then shows
 * or hides them to match the state of the bound item. layoutItem places the parts at scaled
 * positions. updateStyle sets looks and translated captions, then loads the item. refreshFromItem
 * clears the row through showDefaults, after which showState reveals only the parts of the current
 * state. updateProgressText redraws the bar and, for running downloads, the size and status text.
 */
#include "pages/dlitemwidget.h"

#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "pages/rowlook.h"
#include "pages/thumbnaillabel.h"
#include "platform/filemanager.h"
#include "services/formatting.h"
#include "widgets/skincolormanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/uiscale.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QTimer>

namespace {

// Failure text uses this fixed colour instead of a skin colour.
const char failureColour[] = "#FF6000";
// The row reads the item's one-second countdown more often than it ticks, so
// that no second is skipped or shown twice when the two timers drift apart.
const int countdownTickMs = 200;

// These are the same three states for which showState passes true to showTransfer, so the bar
// agrees with the state view.
bool showsProgress(int state)
{
    return state == DL_Downloading || state == DL_WaitDownload || state == DL_DownloadPaused;
}

} // namespace

// Every part is parented to the row, to infoWidget or to buttonWidget, so Qt deletes them with the
// row. The info labels live in infoWidget, which is why placeInfoLine works in that widget's
// coordinates.
DLItemWidget::DLItemWidget(QWidget *parent)
    : MyTableItemWidget(parent)
    , bgWidget(new QWidget(this))
    , progressBgWidget(new QWidget(this))
    , progressWidget(new QWidget(this))
    , progressLabel(new QLabel(this))
    , thumbFrameLabel(new QLabel(this))
    , thumbLabel(new ThumbnailLabel(this))
    , titleLabel(new QLabel(this))
    , urlLabel(new QLabel(this))
    , infoWidget(new QWidget(this))
    , durationLabel(new QLabel(infoWidget))
    , durationValueLabel(new QLabel(infoWidget))
    , formatLabel(new QLabel(infoWidget))
    , formatValueLabel(new QLabel(infoWidget))
    , sizeLabel(new QLabel(infoWidget))
    , sizeValueLabel(new QLabel(infoWidget))
    , resolutionLabel(new QLabel(infoWidget))
    , resolutionValueLabel(new QLabel(infoWidget))
    , statusLabel(new QLabel(this))
    , buttonWidget(new QWidget(this))
    , deleteButton(new MyPushButton(buttonWidget))
    , pausedownloadButton(new MyPushButton(buttonWidget))
    , resumedownloadButton(new MyPushButton(buttonWidget))
    , redownloadButton(new MyPushButton(buttonWidget))
    , openButton(new MyPushButton(buttonWidget))
    , waitingLabel(new QLabel(buttonWidget))
    , loadingLabel(new QLabel(buttonWidget))
    , loadingMovie(new QMovie(QStringLiteral(":/images/small_loadimg2.gif"), QByteArray(), this))
    , contextMenu(new QMenu(this))
    , copyurlAction(new QAction(this))
    , removeAction(new QAction(this))
    , pauseAction(new QAction(this))
    , resumeAction(new QAction(this))
    , removeAllAction(new QAction(this))
    , pauseAllAction(new QAction(this))
    , resumeAllAction(new QAction(this))
    , countdownTimer(new QTimer(this))
{
    // The movie is attached but not started. showBusy starts it and showDefaults stops it.
    loadingLabel->setMovie(loadingMovie);
    // Per-item actions come first, then a separator, then the bulk actions. Later code only
    // toggles their visibility and never rebuilds the menu.
    contextMenu->addAction(copyurlAction);
    contextMenu->addAction(removeAction);
    contextMenu->addAction(pauseAction);
    contextMenu->addAction(resumeAction);
    contextMenu->addSeparator();
    contextMenu->addAction(pauseAllAction);
    contextMenu->addAction(resumeAllAction);
    contextMenu->addAction(removeAllAction);
    // Plain text makes a title or URL containing markup characters show literally instead of being
    // read as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    urlLabel->setTextFormat(Qt::PlainText);
    // The interval is set here, but the timer only starts in showDefaults' counterpart
    // showDownloadFailed.
    countdownTimer->setInterval(countdownTickMs);

    connect(deleteButton, SIGNAL(clicked()), this, SLOT(deleteButton_slots()));
    connect(redownloadButton, SIGNAL(clicked()), this, SLOT(redownloadButton_slots()));
    connect(openButton, SIGNAL(clicked()), this, SLOT(openButton_slots()));
    connect(pausedownloadButton, SIGNAL(clicked()), this, SLOT(pausedownloadButton_slots()));
    connect(resumedownloadButton, SIGNAL(clicked()), this, SLOT(resumedownloadButton_slots()));
    connect(copyurlAction, SIGNAL(triggered(bool)), this, SLOT(copyurlAction_slots()));
    connect(removeAction, SIGNAL(triggered(bool)), this, SLOT(removeAction_slots()));
    connect(pauseAction, SIGNAL(triggered(bool)), this, SLOT(pauseAction_slots()));
    connect(resumeAction, SIGNAL(triggered(bool)), this, SLOT(resumeAction_slots()));
    connect(removeAllAction, SIGNAL(triggered(bool)), this, SLOT(removeAllAction_slots()));
    connect(pauseAllAction, SIGNAL(triggered(bool)), this, SLOT(pauseAllAction_slots()));
    connect(resumeAllAction, SIGNAL(triggered(bool)), this, SLOT(resumeAllAction_slots()));
    connect(countdownTimer, SIGNAL(timeout()), this, SLOT(countdownTimer_slots()));
}

// Re-reads dataPtr on every call and caches it in itemData, which the const helpers read. It is
// null while the row is unbound.
DLItemData *DLItemWidget::boundItem()
{
    itemData = static_cast<DLItemData *>(dataPtr);
    return itemData;
}

// ---- layout and looks ----

void DLItemWidget::layoutItem()
{
    // At scale 1 with h = 80: the thumbnail is 84x70 at (10, 5) inside a frame 1 pixel larger on
    // each side, and the text column starts at x = 10 + 84 + 20 = 114. Title sits at y = 10 and
    // URL at 28 (2 pixels of overlap), then the info line at 43 and status at 61. The background
    // starts 5 pixels down, leaving a gap between rows.
    const int w = width();
    const int h = height();
    bgWidget->setGeometry(0, scaled(5), w, h - scaled(5));
    thumbFrameLabel->setGeometry(scaled(10) - 1, (h - scaled(70)) / 2 - 1, scaled(84) + 2, scaled(70) + 2);
    thumbLabel->setGeometry(scaled(10), (h - scaled(70)) / 2, scaled(84), scaled(70));
    const int textX = thumbLabel->x() + thumbLabel->width() + scaled(20);
    titleLabel->setGeometry(textX, scaled(10), scaled(580), scaled(20));
    urlLabel->setGeometry(textX, titleLabel->y() + titleLabel->height() - 2, scaled(580), scaled(15));
    infoWidget->setGeometry(textX, urlLabel->y() + urlLabel->height(), scaled(580), scaled(18));
    statusLabel->setGeometry(textX, infoWidget->y() + infoWidget->height(), scaled(580), scaled(18));
    // The button column is 170 wide and ends 10 pixels from the right edge.
    buttonWidget->setGeometry(w - scaled(180), 0, scaled(170), h);
    layoutButtonColumn();
    // Must follow layoutButtonColumn, which sets the loading label's size.
    loadingMovie->setScaledSize(loadingLabel->size());

    // The track runs from the text column to 80 pixels short of the right edge and is 5 high, with
    // its bottom 2 pixels above the row's bottom. The fill starts at zero width;
    // updateProgressText sizes it. The percentage sits 5 pixels right of the track and 8 pixels
    // higher.
    progressBgWidget->setGeometry(textX, h - scaled(8) - 2, w - textX - scaled(80), scaled(5));
    progressWidget->setGeometry(0, h - 2, 0, 2);
    progressLabel->setGeometry(progressBgWidget->x() + progressBgWidget->width() + scaled(5),
                               progressBgWidget->y() - scaled(8), scaled(50), scaled(14));
}

void DLItemWidget::layoutButtonColumn()
{
    // Columns from the right: delete at cw-30, then the pause/resume/redownload/open slot at
    // cw-60, and loading at cw-90. Redownload and open are centred as if 30 high, so they sit 5
    // pixels higher than pause and resume (with ch = 80, y = 25 against 30).
    const int cw = buttonWidget->width();
    const int ch = buttonWidget->height();
    waitingLabel->setGeometry(0, (ch - scaled(20)) / 2, scaled(80), scaled(20));
    loadingLabel->setGeometry(cw - scaled(90), (ch - scaled(20)) / 2, scaled(20), scaled(20));
    for (MyPushButton *button : {redownloadButton, openButton})
        button->setButtonGeometry(cw - scaled(60), (ch - scaled(30)) / 2, scaled(20), scaled(20));
    for (MyPushButton *button : {pausedownloadButton, resumedownloadButton})
        button->setButtonGeometry(cw - scaled(60), (ch - scaled(20)) / 2, scaled(20), scaled(20));
    deleteButton->setButtonGeometry(cw - scaled(30), (ch - scaled(20)) / 2, scaled(20), scaled(20));
}

void DLItemWidget::setItemSelected(bool selected)
{
    bgWidget->setStyleSheet(rowLineStyle(selected));
}

void DLItemWidget::createButtons()
{
    // The row starts without a thumbnail until refreshFromItem passes the item's.
    thumbLabel->showThumbnail(QString());
    paintThumbnailFrame(thumbFrameLabel);

    setRowSprite(deleteButton, deleteSprite);
    setRowSprite(redownloadButton, redownloadSprite);
    // Resume shares the redownload sprite.
    setRowSprite(resumedownloadButton, redownloadSprite);
    setRowSprite(pausedownloadButton, pauseSprite);
    setRowSprite(openButton, openSprite);
    contextMenu->setStyleSheet(rowMenuStyle());
}

void DLItemWidget::updateStyle()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    // The captions get their text here before loadItemData runs, because placeInfoLine sizes each
    // label to its current text.
    titleLabel->setStyleSheet(rowLabelStyle(scaled(12), QStringLiteral("txtcolor_main")));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    urlLabel->setStyleSheet(rowLabelStyle(scaled(10), QStringLiteral("txtcolor_main2")));
    urlLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progressLabel->setStyleSheet(rowLabelStyle(scaled(8), QStringLiteral("txtcolor_main2")));
    progressLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    for (QLabel *caption : {resolutionLabel, durationLabel, formatLabel, sizeLabel}) {
        caption->setStyleSheet(rowLabelStyle(scaled(11), QStringLiteral("txtcolor_main2")));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (QLabel *value : {resolutionValueLabel, durationValueLabel, formatValueLabel, sizeValueLabel}) {
        value->setStyleSheet(rowLabelStyle(scaled(11), QStringLiteral("txtcolor_main3")));
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    waitingLabel->setStyleSheet(rowLabelStyle(scaled(11), QStringLiteral("txtcolor_main2")));
    waitingLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    waitingLabel->setText(tr("Waiting..."));
    statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    setItemSelected(false);
    // Corners round to half the height in integers: a 5-pixel track gives radius 2, and the fill,
    // 2 pixels shorter, gives (5-2)/2 = 1.
    progressBgWidget->setStyleSheet(QStringLiteral("QWidget{background-color: %1;border-radius: %2px;}")
                                        .arg(skin->getColor("dlprogress_bgcolor"))
                                        .arg(progressBgWidget->height() / 2));
    progressWidget->setStyleSheet(QStringLiteral("QWidget{background-color: %1;border-radius: %2px;}")
                                      .arg(skin->getColor("dlprogress_color"))
                                      .arg((progressBgWidget->height() - 2) / 2));

    resolutionLabel->setText(tr("Resolution:"));
    durationLabel->setText(tr("Duration:"));
    formatLabel->setText(tr("Format:"));
    sizeLabel->setText(tr("Size:"));
    copyurlAction->setText(tr("Copy URL"));
    removeAction->setText(tr("Remove"));
    pauseAction->setText(tr("Pause"));
    resumeAction->setText(tr("Resume"));
    removeAllAction->setText(tr("Remove All"));
    pauseAllAction->setText(tr("Pause All"));
    resumeAllAction->setText(tr("Resume All"));
    loadItemData();
    refreshFromItem();
}

// ---- information line ----

void DLItemWidget::loadItemData()
{
    const QList<QLabel *> labels{resolutionLabel, resolutionValueLabel, durationLabel, durationValueLabel,
                                 formatLabel,     formatValueLabel,     sizeLabel,     sizeValueLabel};
    for (QLabel *label : labels)
        label->setMaximumHeight(scaled(20));
    if (DLItemData *item = boundItem()) {
        const DLItemInfo &info = *item->m_info;
        // A "0x0" frame or a "00:00" duration counts as unknown and shows "--". Format and size
        // are shown as they come.
        const bool noFrame = info.frame.isEmpty() || info.frame == QLatin1String("0x0");
        const bool noDuration = info.duration.isEmpty() || info.duration == QLatin1String("00:00");
        resolutionValueLabel->setText(noFrame ? QStringLiteral("--") : info.frame);
        durationValueLabel->setText(noDuration ? QStringLiteral("--") : info.duration);
        formatValueLabel->setText(info.extformat);
        sizeValueLabel->setText(formatSize(item->m_fileSize));
    }
    placeInfoLine();
}

// Captions and values in one line, each as wide as its text.
void DLItemWidget::placeInfoLine()
{
    const QList<QLabel *> labels{resolutionLabel, resolutionValueLabel, durationLabel, durationValueLabel,
                                 formatLabel,     formatValueLabel,     sizeLabel,     sizeValueLabel};
    // Each label takes its text width plus 5, and each caption after the first gets 10 more before
    // it. For example, a 60-pixel caption sits at 0 with width 65, its 40-pixel value at 65 with
    // width 45, and the next caption at 120.
    int x = 0;
    for (int i = 0; i < labels.size(); ++i) {
        QLabel *label = labels.at(i);
        if (i > 0 && i % 2 == 0)
            x += scaled(10);
        label->adjustSize();
        label->setGeometry(x, 0, label->width() + scaled(5), scaled(20));
        x += label->width();
    }
}

// ---- progress ----

QString DLItemWidget::percentText(int progress) const
{
    // progress is in hundredths of a percent, 0 to 10000: 4567 gives "45.67", 5 gives "00.05" and
    // 10000 gives "100.00".
    return QString::asprintf("%02d.%02d", progress / 100, progress % 100);
}

void DLItemWidget::updateProgressText()
{
    DLItemData *item = boundItem();
    if (!item)
        return;
    const int progress = item->m_info->progress;
    const QRect track = progressBgWidget->geometry();
    // Track width 400 at progress 5000 gives 198, drawn 196 wide and inset 1 pixel. The fill stays
    // hidden while fill - 2 is not positive, so a zero or negative width never shows.
    int fill = progress * track.width() / 10000 - 2;
    if (fill < 0)
        fill = 0;
    else if (fill > track.width() - 1)
        fill = track.width();
    progressWidget->setGeometry(track.x() + 1, track.y() + 1, fill - 2, track.height() - 2);
    const bool barShown = showsProgress(item->m_state);
    progressBgWidget->setVisible(barShown);
    progressWidget->setVisible(barShown && fill - 2 > 0);
    // Rows are recycled: the percentage is rewritten wherever it shows.
    const QString percent = percentText(progress);
    if (barShown)
        progressLabel->setText(percent + QLatin1Char('%'));
    // Only running downloads rewrite size and status. Other states keep the text that showState
    // set.
    if (item->m_state != DL_Downloading)
        return;

    const qint64 total = item->m_fileSize;
    // The downloaded amount is estimated from the total and the progress: 10,000,000 bytes at 2500
    // gives 2,500,000.
    const qint64 downloaded = static_cast<qint64>(total * (progress / 10000.0));
    // The size is re-measured and placed after its caption only when the total is known, so an
    // unknown size keeps loadItemData's text.
    if (total > 0) {
        sizeValueLabel->setText(formatSize(total));
        sizeValueLabel->adjustSize();
        sizeValueLabel->setGeometry(sizeLabel->x() + sizeLabel->width(), 0, sizeValueLabel->width() + scaled(5),
                                    scaled(20));
    }
    QString status = tr("Downloading...") + QStringLiteral("    ") + tr("Completed: ") + percent
        + QStringLiteral("%  ") + formatSize(downloaded) + QStringLiteral(" / ") + formatSize(total)
        + QStringLiteral("   ") + item->m_speedText + QLatin1Char(' ');
    if (!item->m_etaText.isEmpty())
        status += tr(" Remaining: ") + item->m_etaText;
    statusLabel->setText(status);
    emit progressShown();
}

// ---- state view ----

void DLItemWidget::showDefaults()
{
    // Hides every part that depends on state and stops the movie and the countdown, so a recycled
    // row shows nothing left from its previous item. The button column is laid out again because
    // showWaiting widens the waiting label from 80 to 100.
    for (QWidget *part : {static_cast<QWidget *>(urlLabel), infoWidget, static_cast<QWidget *>(statusLabel),
                          static_cast<QWidget *>(redownloadButton), static_cast<QWidget *>(openButton),
                          static_cast<QWidget *>(waitingLabel), static_cast<QWidget *>(loadingLabel),
                          progressWidget, progressBgWidget, static_cast<QWidget *>(progressLabel),
                          static_cast<QWidget *>(pausedownloadButton),
                          static_cast<QWidget *>(resumedownloadButton)})
        part->hide();
    loadingMovie->stop();
    countdownTimer->stop();
    deleteButton->show();
    for (QAction *action : {copyurlAction, removeAction, removeAllAction, pauseAllAction, resumeAllAction})
        action->setVisible(true);
    pauseAction->setVisible(false);
    resumeAction->setVisible(false);
    layoutButtonColumn();
}

void DLItemWidget::refreshFromItem()
{
    DLItemData *item = boundItem();
    // The clearing runs before the null check, so an unbound row is emptied too. The title falls
    // back to the URL when the name is empty.
    showDefaults();
    if (!item)
        return;
    const DLItemInfo &info = *item->m_info;
    thumbLabel->showThumbnail(info.thumb);
    titleLabel->setText(info.name.isEmpty() ? info.url : info.name);
    urlLabel->setText(info.url);
    showState(item->m_state);
}

int DLItemWidget::belowTitle() const
{
    return titleLabel->y() + titleLabel->height();
}

int DLItemWidget::belowInfo() const
{
    return infoWidget->y() + infoWidget->height();
}

// y < 0 keeps the status line where it is.
void DLItemWidget::showStatus(const QString &text, bool failure, int fontSize, int y)
{
    // A failure uses a fixed 12 scaled pixels and the failure colour, ignoring fontSize.
    statusLabel->setStyleSheet(failure ? QStringLiteral("QLabel{font-size:%1px;color:%2;}")
                                             .arg(scaled(12))
                                             .arg(QLatin1String(failureColour))
                                       : rowLabelStyle(fontSize, QStringLiteral("txtcolor_main3")));
    statusLabel->setText(text);
    if (y >= 0)
        statusLabel->move(titleLabel->x(), y);
    statusLabel->show();
}

void DLItemWidget::showWaiting()
{
    const int ch = buttonWidget->height();
    // Widens the label to 100; showDefaults' layout puts it back to 80.
    waitingLabel->setGeometry(0, (ch - scaled(20)) / 2, scaled(100), scaled(20));
    waitingLabel->show();
}

void DLItemWidget::showBusy()
{
    loadingLabel->show();
    loadingMovie->start();
}

// The information line, the link when it differs from the title, and for
// queued, running and paused downloads the progress bar.
void DLItemWidget::showTransfer(bool withProgress)
{
    infoWidget->show();
    // Both texts were set by refreshFromItem, so the link line only shows when the title is a real
    // name.
    urlLabel->setVisible(titleLabel->text() != urlLabel->text());
    progressBgWidget->setVisible(withProgress);
    progressLabel->setVisible(withProgress);
}

void DLItemWidget::showState(int state)
{
    // Each case only reveals parts and relies on showDefaults having hidden everything first. The
    // status goes below the title when no info line shows, and below the info line otherwise.
    // DL_Finished passes -1 and keeps the label where it was last moved. DL_ListExpanding hides
    // every action, so contextMenuEvent opens no menu.
    switch (state) {
    case DL_WaitParse:
        showWaiting();
        break;
    case DL_Parsing:
        showBusy();
        pausedownloadButton->show();
        pauseAction->setVisible(true);
        showStatus(tr("Analyzing..."), false, scaled(12), belowTitle());
        break;
    case DL_ParsePaused:
        resumedownloadButton->show();
        resumeAction->setVisible(true);
        showStatus(tr("Paused..."), false, scaled(12), belowInfo());
        break;
    case DL_Parsed:
        showBusy();
        showTransfer(false);
        break;
    case DL_Downloading:
        showBusy();
        showTransfer(true);
        pausedownloadButton->show();
        pauseAction->setVisible(true);
        showStatus(tr("Downloading..."), false, scaled(11), belowInfo());
        break;
    case DL_Finished:
        showTransfer(false);
        openButton->show();
        showStatus(tr("Download success."), false, scaled(12), -1);
        break;
    case DL_ParseFailed:
        redownloadButton->show();
        showStatus(withErrorText(tr("Analyzing Failed.")), true, scaled(12), belowTitle());
        break;
    case DL_DownloadFailed:
        showDownloadFailed();
        break;
    case DL_WaitDownload:
        showTransfer(true);
        showWaiting();
        break;
    case DL_DownloadPaused:
        showTransfer(true);
        resumedownloadButton->show();
        resumeAction->setVisible(true);
        showStatus(tr("Paused..."), false, scaled(12), belowInfo());
        break;
    case DL_ListExpanding:
        deleteButton->hide();
        for (QAction *action : contextMenu->actions())
            action->setVisible(false);
        showStatus(tr("Analyzing..."), false, scaled(12), belowTitle());
        break;
    default:
        break;
    }
}

// A failure whose cause the core knows (a refused proxy setting) says it.
QString DLItemWidget::withErrorText(const QString &status) const
{
    // Reads the itemData cached by the last boundItem call.
    const QString error = itemData ? itemData->errorText() : QString();
    return error.isEmpty() ? status : status + QLatin1Char(' ') + error;
}

void DLItemWidget::showDownloadFailed()
{
    redownloadButton->show();
    showStatus(downloadFailedText(), true, scaled(12), belowInfo());
    // The countdown text differs from the plain failure text only when a retry is counting down.
    // Only then does the timer start to redraw it.
    if (statusLabel->text() != withErrorText(tr("Download Failed.")))
        countdownTimer->start();
}

QString DLItemWidget::downloadFailedText() const
{
    const DLItemData *item = itemData;
    // For example, with the option on, the item's retry timer active, a count of 5 and no wait for
    // disk space, the text reads "Download Failed. Automatically re-download after 5 seconds. ".
    // The error text is left out while counting.
    const bool counting = item && downloadOptions().AutoReDownload && item->m_timer_autoredl
        && item->m_timer_autoredl->isActive() && item->m_autoredlCount >= 1 && !item->waitsForSpace();
    if (!counting)
        return withErrorText(tr("Download Failed."));
    return tr("Download Failed.") + tr(" Automatically re-download after ") + QString::number(item->m_autoredlCount)
        + tr(" seconds. ");
}

void DLItemWidget::countdownTimer_slots()
{
    DLItemData *item = boundItem();
    // The timer stops itself once the row is unbound or rebound to an item that has not failed.
    if (!item || item->m_state != DL_DownloadFailed) {
        countdownTimer->stop();
        return;
    }
    statusLabel->setText(downloadFailedText());
}

// ---- actions ----

void DLItemWidget::deleteButton_slots()
{
    // The row does not remove anything itself; the list handles the removal on the signal.
    emit deleteitem(this);
}

void DLItemWidget::removeAction_slots()
{
    emit deleteitem(this);
}

void DLItemWidget::redownloadButton_slots()
{
    if (DLItemData *item = boundItem())
        item->retryNow();
}

void DLItemWidget::openButton_slots()
{
    DLItemData *item = boundItem();
    if (!item)
        return;
    // An empty path opens nothing.
    const QString path = item->takeFileInfo()->finishfilename;
    qDebug() << "open downloaded file" << path;
    if (!path.isEmpty())
        openLocalPath(path);
}

void DLItemWidget::pausedownloadButton_slots()
{
    DLItemData *item = boundItem();
    if (!item)
        return;
    // Both pauses are issued, because the button shows for DL_Parsing and DL_Downloading alike.
    item->pauseDownload();
    item->pauseAnalysis();
    emit pauseditem(this);
}

void DLItemWidget::pauseAction_slots()
{
    pausedownloadButton_slots();
}

void DLItemWidget::resumedownloadButton_slots()
{
    DLItemData *item = boundItem();
    if (!item)
        return;
    // Only a paused download is queued again. Analysis is resumed in every case, since the button
    // also shows for DL_ParsePaused.
    if (item->m_state == DL_DownloadPaused)
        item->resumeQueued();
    item->resumeAnalysis();
    emit resumeditem(this);
}

void DLItemWidget::resumeAction_slots()
{
    resumedownloadButton_slots();
}

void DLItemWidget::copyurlAction_slots()
{
    if (DLItemData *item = boundItem())
        QApplication::clipboard()->setText(item->m_info->url, QClipboard::Clipboard);
}

void DLItemWidget::removeAllAction_slots()
{
    emit signal_removeAllAction();
}

void DLItemWidget::pauseAllAction_slots()
{
    emit signal_pauseAllAction();
}

void DLItemWidget::resumeAllAction_slots()
{
    emit signal_resumeAllAction();
}

void DLItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button release, right clicks included, reports the row as clicked.
    QWidget::mouseReleaseEvent(event);
    emit clickeditem(this);
}

void DLItemWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QWidget::contextMenuEvent(event);
    // Separators do not count, so when all actions are hidden no empty menu opens. The event is
    // accepted after the base call, which ignores it, so it does not go on to the parent.
    bool anyVisible = false;
    for (const QAction *action : contextMenu->actions())
        anyVisible = anyVisible || (action->isVisible() && !action->isSeparator());
    if (anyVisible)
        contextMenu->exec(event->globalPos());
    event->accept();
}
