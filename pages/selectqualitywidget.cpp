/*
 * Builds and runs the quality dialog for one analysed video. choose drives a fixed order: layout,
 * skin and texts, then the title, one row per format of the record, the preselected format and the
 * subtitle languages, then exec, after which the result fields are copied into a QualityChoice.
 * Rows come from a pool in rows that setFormats hides and takeRow hands out again, and clicking a
 * row sets formatId and the size label. The subtitle combo's item indexes map one to one onto
 * langCodes, whose first entry stands for the Auto item.
 */
#include "pages/selectqualitywidget.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "pages/dialogskins.h"
#include "pages/squalityitem.h"
#include "services/formatting.h"
#include "services/languagenames.h"
#include "widgets/buttonlooks.h"
#include "widgets/skincolormanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "widgets/nofocusframedelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

namespace {

// Zero or a negative count means the size is unknown, shown as two dashes rather than a formatted
// zero.
QString sizeText(qint64 bytes)
{
    return bytes > 0 ? formatSize(bytes) : QStringLiteral("--");
}

// Audio-only formats give codec and bitrate; others give the video codec, then fps and audio
// bitrate only when positive, e.g. vcodec avc1, fps 30, abr 0 gives avc1 30fps with a trailing
// space.
QString describe(const DLFormatItem &format)
{
    if (format.isAudioOnly())
        return format.acodec + " " + QString::number(format.abr) + "kbps";
    QString text = format.vcodec + " ";
    if (format.fps > 0)
        text += QString::number(format.fps) + "fps ";
    if (format.abr > 0)
        text += QString::number(format.abr) + "kbps";
    return text;
}

// Orders codes by display name: each later code with a smaller name is
// swapped into place, so equal names keep to themselves.
void sortByName(QStringList &codes)
{
    for (int i = 0; i < codes.size(); ++i) {
        for (int j = i + 1; j < codes.size(); ++j) {
            if (getLanguageName(codes.at(j)) < getLanguageName(codes.at(i)))
                codes.swapItemsAt(i, j);
        }
    }
}

// Stylesheet of the subtitle combo, its arrow and its popup list, coloured from the current skin
// and sized through scaledPx.
QString comboStyle()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    return QStringLiteral("QComboBox{border: 1px solid %1;border-radius: 3px;padding: 1px 2px;min-width: %2px;"
                          "color: %3;font-size: %4px;background: %5;}")
               .arg(skin->getColor("linecolor_select"))
               .arg(scaledPx(30))
               .arg(skin->getColor("txtcolor_main2"))
               .arg(scaledPx(12))
               .arg(skin->getColor("rightbgcolor"))
           + QStringLiteral("QComboBox::drop-down{subcontrol-origin: padding; subcontrol-position: top right;"
                            "width: 20px;border-left-width: 0px;border-left-color: #edf5f7;border-left-style: "
                            "solid;border-top-right-radius: 3px;border-bottom-right-radius: 3px;}"
                            "QComboBox::down-arrow {image: url(:/images/arrowDown.png);}")
           + QStringLiteral("QComboBox QAbstractItemView{border: 1px solid %1;color: %2;"
                            "selection-background-color: gray;background: %3;}"
                            "QComboBox QAbstractItemView::item{height: %4px;}")
                 .arg(skin->getColor("linecolor_select"), skin->getColor("txtcolor_main"),
                      skin->getColor("rightbgcolor"))
                 .arg(scaledPx(30));
}

} // namespace

SelectQualityWidget::SelectQualityWidget(QWidget *parent)
    : QDialog(parent)
{
    // Frameless, so the dialog has no title bar and is closed through closeButton.
    setWindowFlags(Qt::FramelessWindowHint);
    resize(scaledPx(560), scaledPx(500));
    backgroundFrame = new QWidget(this);
    titleLabel = new QLabel(this);
    // A title is the page's text and may look like markup.
    titleLabel->setTextFormat(Qt::PlainText);
    closeButton = new MyPushButton(this);
    listFrame = new QWidget(this);
    chooseQualityLabel = new QLabel(this);
    scrollArea = new QScrollArea(this);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    scrollContent = new QWidget;
    downloadsubtitleBox = new QCheckBox(this);
    m_subtitleLangComboBox = new QComboBox(this);
    m_subtitleLangComboBox->setEditable(false);
    m_subtitleLangComboBox->setItemDelegate(new NoFocusFrameDelegate(m_subtitleLangComboBox));
    m_subtitleLangComboBox->setIconSize(QSize(scaledPx(1), scaledPx(24)));
    // Hidden until subtitles are ticked and there is at least one language to pick;
    // downloadsubtitleBox_slots decides.
    m_subtitleLangComboBox->hide();
    sizeLabel = new QLabel(this);
    downloadButton = new MyTempButton2(this);

    connect(downloadsubtitleBox, SIGNAL(stateChanged(int)), this, SLOT(downloadsubtitleBox_slots()));
    connect(downloadButton, SIGNAL(clicked()), this, SLOT(downloadButton_slots()));
    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
    // activated is emitted on a user choice, not on setCurrentIndex, so subtitleLang changes only
    // when the user picks an item.
    connect(m_subtitleLangComboBox, SIGNAL(activated(int)), this, SLOT(m_subtitleLangComboBox_slots()));

    scrollArea->setWidget(scrollContent);
    hideScrollBars(scrollArea);
    downloadsubtitleBox->setChecked(false);
}

DLItemHost::QualityChoice SelectQualityWidget::choose(const QString &title, DLJsonData *record,
                                                      const QStringList &subtitleLangs,
                                                      const QStringList &autoCaptionLangs, void (*place)(QWidget *))
{
    // A dialog on the stack: its fields are read out below, after exec returns and before it is
    // destroyed.
    SelectQualityWidget dialog;
    // Layout must precede setFormats because takeRow sizes new rows to the width of scrollContent,
    // which is set here.
    dialog.layoutChildren();
    dialog.applySkin();
    dialog.applyTexts();
    // After applyTexts, so the title label already carries the stylesheet whose font setTitle
    // measures.
    dialog.setTitle(title);
    dialog.setFormats(record);
    dialog.selectFormatByName(record ? record->m_defaultFormatId : QString());
    dialog.setSubtitles(subtitleLangs, autoCaptionLangs);
    // Starts true; closeButton_slots is the only shown code that turns it false.
    dialog.accepted = true;
    if (place)
        place(&dialog);
    dialog.exec();

    DLItemHost::QualityChoice choice;
    choice.accepted = dialog.accepted;
    choice.subtitle = dialog.downloadSubtitles;
    choice.formatId = dialog.formatId;
    choice.subtitleLang = dialog.subtitleLang;
    return choice;
}

void SelectQualityWidget::layoutChildren()
{
    const int w = width();
    const int h = height();
    backgroundFrame->setGeometry(0, 0, w, h);
    closeButton->setButtonGeometry(w - scaledPx(30), scaledPx(8), scaledPx(20), scaledPx(20));
    titleLabel->setGeometry(scaledPx(20), scaledPx(15), scaledPx(500), scaledPx(30));
    // Each block is placed below the one above it, so changing one height moves every block after
    // it.
    const int titleBottom = titleLabel->y() + titleLabel->height();
    chooseQualityLabel->setGeometry(scaledPx(30), titleBottom + scaledPx(15), w - scaledPx(60), scaledPx(30));
    listFrame->setGeometry(scaledPx(30), chooseQualityLabel->y() + scaledPx(30), w - scaledPx(60), scaledPx(270));
    // Inset one pixel left and right, two at the top and one at the bottom, so the 1px border of
    // listFrame stays visible around the scroll area.
    scrollArea->setGeometry(listFrame->x() + 1, listFrame->y() + 2, listFrame->width() - 2, listFrame->height() - 3);
    scrollContent->setGeometry(0, 0, scrollArea->width(), scrollArea->height());
    const int frameBottom = listFrame->y() + listFrame->height();
    downloadsubtitleBox->setGeometry(scaledPx(30), frameBottom + scaledPx(10), scaledPx(300), scaledPx(20));
    sizeLabel->setGeometry(w - scaledPx(235), downloadsubtitleBox->y(), scaledPx(200), scaledPx(20));
    m_subtitleLangComboBox->setGeometry(scaledPx(30), downloadsubtitleBox->y() + downloadsubtitleBox->height()
                                                          + scaledPx(10), scaledPx(220), scaledPx(24));
    // Centred horizontally, with its bottom 15 scaled px above the dialog's bottom edge.
    downloadButton->setGeometry((w - scaledPx(160)) / 2, h - scaledPx(55), scaledPx(160), scaledPx(40));
    placeItemRow();
}

void SelectQualityWidget::applySkin()
{
    applyDialogCloseLook(closeButton);
}

void SelectQualityWidget::applyTexts()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const QString lineSelect = skin->getColor("linecolor_select");
    const QString text = skin->getColor("txtcolor_main");
    fillSkinBackground(this, "rightbgcolor");
    fillSkinBackground(scrollArea, "rightbgcolor");
    fillSkinBackground(scrollContent, "rightbgcolor");
    backgroundFrame->setStyleSheet(dialogFrameStyle());
    listFrame->setStyleSheet(QStringLiteral("QWidget{border: 1px solid %1; }").arg(lineSelect));
    m_subtitleLangComboBox->setStyleSheet(comboStyle());

    titleLabel->setStyleSheet(mainTextStyle(scaledPx(16), "font-weight:700;"));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chooseQualityLabel->setStyleSheet(mainTextStyle(scaledPx(12), "font-weight:600;border:none;"));
    chooseQualityLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chooseQualityLabel->setText(tr("Choose Quality: "));
    downloadsubtitleBox->setStyleSheet(subtitleBoxStyle(text, scaledPx(12), "Lato"));
    downloadsubtitleBox->setText(tr("Download Subtitles"));
    sizeLabel->setStyleSheet(mainTextStyle(scaledPx(12), "font-weight:600;"));
    sizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    downloadButton->buttonEnabled = true;
    styleDownloadButton(downloadButton);
    downloadButton->setText(tr("Download"));
}

void SelectQualityWidget::setTitle(const QString &title)
{
    // Polishing first applies the stylesheet, so the metrics use the font it sets rather than the
    // default one.
    titleLabel->ensurePolished();
    const QFontMetrics metrics(titleLabel->font());
    const int limit = scaledPx(400);
    if (metrics.horizontalAdvance(title) <= limit) {
        titleLabel->setText(title);
        return;
    }
    QString cut = title;
    // Drops one character at a time until the text fits the limit or only 9 characters remain,
    // then appends an ellipsis; a title just over the limit loses only its last few characters.
    do {
        cut.chop(1);
    } while (metrics.horizontalAdvance(cut) > limit && cut.size() > 9);
    titleLabel->setText(cut + "... ");
}

void SelectQualityWidget::setFormats(DLJsonData *record)
{
    // Previous rows are only hidden and marked unused, not deleted, so takeRow can reuse them; a
    // null record leaves the list empty.
    hideAllRows();
    if (!record)
        return;
    for (DLFormatItem *format : qAsConst(record->m_formats)) {
        int position = 0;
        // position receives the row's index, which setItemData passes on to pick the colour of the
        // quality tag.
        SQualityItem *row = takeRow(&position);
        row->format = format;
        row->setItemData(format->ext, QString::number(format->width) + "x" + QString::number(format->height),
                         describe(*format), sizeText(format->filesize), position, format->isAudioOnly());
        row->inUse = true;
        row->show();
    }
    placeItemRow();
}

// Chooses the row whose format_id equals id, else the first row in use, which is also what an
// empty id gets; with no rows in use nothing is chosen and formatId keeps its value.
void SelectQualityWidget::selectFormatByName(const QString &id)
{
    SQualityItem *first = nullptr;
    SQualityItem *match = nullptr;
    for (SQualityItem *row : qAsConst(rows)) {
        if (!row->inUse || !row->format)
            continue;
        if (!first)
            first = row;
        if (row->format->format_id == id) {
            match = row;
            break;
        }
    }
    if (match || first)
        SQualityItem_clicked(match ? match : first);
    accepted = true;
}

void SelectQualityWidget::setSubtitles(QStringList subtitleLangs, QStringList autoCaptionLangs)
{
    // The placeholder first code lines up with the Auto item at combo index 0, so every later
    // combo index is also an index into langCodes.
    langCodes = QStringList{QStringLiteral(" ")};
    subtitleLang.clear();
    m_subtitleLangComboBox->clear();
    m_subtitleLangComboBox->addItem(QIcon(":/images/arrowtest.png"), tr("Auto"));
    sortByName(subtitleLangs);
    sortByName(autoCaptionLangs);
    addLanguages(subtitleLangs, QString(), {});
    addLanguages(autoCaptionLangs, " (" + tr("auto-generated") + ")", subtitleLangs);
    m_subtitleLangComboBox->hide();
    // True when at least one real language follows Auto; setCurrentIndex does not emit activated,
    // so subtitleLang stays empty here.
    if (langCodes.size() >= 2)
        m_subtitleLangComboBox->setCurrentIndex(0);
}

void SelectQualityWidget::addLanguages(const QStringList &codes, const QString &suffix, const QStringList &skipped)
{
    for (const QString &code : codes) {
        const QString name = getLanguageName(code);
        // Codes with no known name enter neither langCodes nor the combo, which keeps the two in
        // step.
        if (skipped.contains(code) || name.isEmpty())
            continue;
        langCodes << code;
        m_subtitleLangComboBox->addItem(QIcon(":/images/arrowtest.png"), name + suffix);
    }
}

// Reuses a free row when firstFreeRow returns one; otherwise makes a row sized to scrollContent
// and wired to SQualityItem_clicked, whose position is its index at the end of rows.
SQualityItem *SelectQualityWidget::takeRow(int *position)
{
    if (SQualityItem *free = firstFreeRow(rows, position))
        return free;
    auto *row = new SQualityItem(scrollContent);
    row->inUse = true;
    row->setGeometry(0, 0, scrollContent->width(), scaledPx(34));
    connect(row, SIGNAL(clicked(SQualityItem *)), this, SLOT(SQualityItem_clicked(SQualityItem *)));
    *position = rows.size();
    rows.append(row);
    return row;
}

void SelectQualityWidget::placeItemRow()
{
    stackRows(rows, scrollContent, scrollArea);
}

void SelectQualityWidget::hideAllRows()
{
    for (SQualityItem *row : qAsConst(rows)) {
        row->inUse = false;
        row->hide();
    }
}

void SelectQualityWidget::SQualityItem_clicked(SQualityItem *item)
{
    if (!item)
        return;
    // Clears every row, hidden ones included, so only the clicked row shows as chosen.
    for (SQualityItem *row : qAsConst(rows))
        row->setChosen(false);
    item->setChosen(true);
    // A row without a format yields an empty formatId and a size label for zero bytes.
    formatId = item->format ? item->format->format_id : QString();
    const qint64 bytes = item->format ? item->format->filesize : 0;
    sizeLabel->setText(formatSize(bytes));
}

void SelectQualityWidget::downloadsubtitleBox_slots()
{
    // The combo shows only while the box is ticked and langCodes holds more than the Auto
    // placeholder.
    downloadSubtitles = downloadsubtitleBox->checkState() == Qt::Checked;
    m_subtitleLangComboBox->setVisible(downloadSubtitles && langCodes.size() >= 2);
}

void SelectQualityWidget::m_subtitleLangComboBox_slots()
{
    subtitleLang.clear();
    const int index = m_subtitleLangComboBox->currentIndex();
    // Index 0, the Auto item, gives the placeholder code; an out-of-range index leaves
    // subtitleLang empty.
    if (index >= 0 && index < langCodes.size())
        subtitleLang = langCodes.at(index);
    qDebug() << "subtitle language" << subtitleLang;
}

void SelectQualityWidget::downloadButton_slots()
{
    accepted = true;
    // Hiding a modal dialog ends its exec, which returns control to choose.
    hide();
}

void SelectQualityWidget::closeButton_slots()
{
    accepted = false;
    hide();
}
