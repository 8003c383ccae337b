/*
 * A frameless modal dialog that lists playlist entries with tick boxes and offers one download
 * quality from a fixed list. choose builds the dialog, lets the caller place it, fills it with
 * setEntries and runs exec. While it runs, the slots record the ticks, the chosen quality text and
 * the subtitle flag, and Download or close hides the dialog, which ends exec. choose then copies
 * the dialog's state into an EntryChoice. Rows of both lists are pooled: the take methods first
 * ask firstFreeRow for an existing row, create one only when it returns none, and stackRows places
 * them in their scroll areas.
 */
#include "pages/selectchannel2widget.h"

#include "pages/dialogskins.h"
#include "pages/hdquality.h"
#include "pages/schannelitem.h"
#include "services/folders.h"
#include "widgets/buttonlooks.h"
#include "widgets/skincolormanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QSaveFile>
#include <QScrollArea>

namespace {

// The qualities on offer, whatever the list holds; audio only comes last.
const char *const offeredQualities[] = {"3840x2160", "1920x1440", "1920x1080", "1080x720",
                                        "640x480",   "480x360",   "320x240"};
// The note shown on every offered row, audio included.
const char qualityNote[] = "aac 128 fps ";

} // namespace

SelectChannel2Widget::SelectChannel2Widget(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    resize(scaledPx(500), scaledPx(540));
    frameWidget = new QWidget(this);
    titleLabel = new QLabel(this);
    // A title is the page's text and may look like markup.
    titleLabel->setTextFormat(Qt::PlainText);
    closeButton = new MyPushButton(this);
    chooseVideosLabel = new QLabel(this);
    listBox = new QWidget(this);
    listSeletallButton = new MyPushButton(this);
    nameHeaderLabel = new QLabel(this);
    sideHeaderLabel = new QLabel(this);
    headerLine = new QWidget(this);
    listScrollArea = new QScrollArea(this);
    // The content widgets start without a parent. setWidget below hands them to their scroll
    // areas, which take ownership.
    listContent = new QWidget;
    chooseQualityLabel = new QLabel(this);
    hdQualityButton = new HDquality(this);
    qualityPopup = new QWidget(this);
    qualityPopupFrame = new QWidget(qualityPopup);
    qualityScrollArea = new QScrollArea(qualityPopup);
    qualityContent = new QWidget;
    downloadsubtitleBox = new QCheckBox(this);
    downloadButton = new MyTempButton2(this);
    exportlinksButton = new MyTempButton2(this);

    listScrollArea->setWidget(listContent);
    qualityScrollArea->setWidget(qualityContent);
    hideScrollBars(listScrollArea);
    hideScrollBars(qualityScrollArea);
    // The popup starts hidden; clicking hdQualityButton toggles it.
    qualityPopup->hide();

    // These are string-based connections, so a misspelled signature fails only with a run-time
    // warning and the slot never runs.
    connect(hdQualityButton, SIGNAL(clicked(HDquality *)), this, SLOT(hdQualityButton_slots(HDquality *)));
    connect(listSeletallButton, SIGNAL(clicked()), this, SLOT(listSeletallButton_slots()));
    connect(downloadButton, SIGNAL(clicked()), this, SLOT(downloadButton_slots()));
    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
    connect(downloadsubtitleBox, SIGNAL(stateChanged(int)), this, SLOT(downloadsubtitleBox_slots()));
    connect(exportlinksButton, SIGNAL(clicked()), this, SLOT(exportlinksButton_slots()));

    // Layout comes first, so the labels have their sizes when styled. retextQualityRows, reached
    // from applyTexts, finds no rows in use yet.
    layoutChildren();
    applySkin();
    applyTexts();
    downloadSubtitles = false;
    accepted = false;
}

DLItemHost::EntryChoice SelectChannel2Widget::choose(const QString &listTitle, const QStringList &titles,
                                                     const QStringList &urls, void (*place)(QWidget *))
{
    // The dialog lives on the stack with no parent, and a null place leaves it where Qt puts it.
    SelectChannel2Widget dialog;
    if (place)
        place(&dialog);
    dialog.setEntries(listTitle, titles, urls);
    // exec returns once a slot hides the dialog. The fields below are then read from the hidden,
    // still-living dialog.
    dialog.exec();

    DLItemHost::EntryChoice choice;
    // If no row is in use, Download stays enabled but chosenIndexes comes out empty, so this
    // reports not accepted.
    choice.accepted = dialog.accepted && !dialog.chosenIndexes.isEmpty();
    choice.subtitle = dialog.downloadSubtitles;
    // The chosen row's size text, for example "3840x2160", or "0x0" for audio only.
    choice.quality = dialog.qualityText;
    // Indexes as strings, in row order: ticking entries 0 and 2 gives "0" and "2".
    choice.chosen = dialog.chosenIndexes;
    return choice;
}

void SelectChannel2Widget::setEntries(const QString &title, const QStringList &titles, const QStringList &urls)
{
    listTitle = title;
    chosenIndexes.clear();
    showHeader(titles.size());
    // Only pairs present in both lists become rows. With 5 titles and 4 URLs there are 4 rows,
    // while the header still reads 5 Videos.
    const int count = qMin(titles.size(), urls.size());
    for (int i = 0; i < count; ++i) {
        int position = 0;
        // The pool position is not needed here; row->index is the entry's place in the lists.
        SChannelItem *row = takeChannelItem(&position);
        row->setItemData(titles.at(i));   // in use and ticked
        row->url = urls.at(i);
        row->index = i;
        row->show();
    }
    // Rows are stacked first, then the quality rows are built with the first one chosen, and
    // finally select-all and Download are brought in line with the ticks.
    placeItemRow();
    makeQualityRows();
    followTicks();
}

void SelectChannel2Widget::showHeader(int count)
{
    QString text = listTitle.isEmpty() ? QStringLiteral("Playlist") : listTitle;
    titleLabel->ensurePolished();
    const QFontMetrics metrics(titleLabel->font());
    const int limit = scaledPx(300);
    // Only the title is elided, to 300 scaled pixels; the count is appended after, as in "Mix -12
    // Videos".
    if (metrics.horizontalAdvance(text) >= limit)
        text = metrics.elidedText(text, Qt::ElideRight, limit);
    titleLabel->setText(text + " -" + QString::number(count) + " Videos");
}

void SelectChannel2Widget::makeQualityRows()
{
    // Every pooled quality row is freed first, so each call reuses the pool from its start.
    for (HDquality *row : qAsConst(qualityItems))
        row->inUse = false;
    bool first = true;
    for (const char *quality : offeredQualities) {
        int position = 0;
        // The position filled in by takeQualityItem becomes the row's index, and so picks its tag
        // colour.
        HDquality *row = takeQualityItem(&position);
        row->setItemData("-1", QString(), QLatin1String(quality), QLatin1String(qualityNote), position, false);
        row->inUse = true;
        row->show();
        // The first offered quality is chosen through the same slot a click uses, so both the
        // button and qualityText start with it.
        if (first)
            HDqualityItem_slots(row);
        first = false;
    }
    int position = 0;
    // The audio row always comes after the video qualities.
    HDquality *audio = takeQualityItem(&position);
    audio->setItemData("-1", QString(), QStringLiteral("0x0"), QLatin1String(qualityNote), position, true);
    audio->inUse = true;
    audio->show();
    placeQualityRows();
}

SChannelItem *SelectChannel2Widget::takeChannelItem(int *position)
{
    if (SChannelItem *free = firstFreeRow(channelItems, position))
        return free;
    auto *row = new SChannelItem(listContent);
    row->setGeometry(0, 0, listContent->width(), scaledPx(34));
    connect(row, SIGNAL(clicked(SChannelItem *)), this, SLOT(SChannelItem_slots(SChannelItem *)));
    *position = channelItems.size();
    channelItems.append(row);
    return row;
}

HDquality *SelectChannel2Widget::takeQualityItem(int *position)
{
    if (HDquality *free = firstFreeRow(qualityItems, position))
        return free;
    auto *row = new HDquality(qualityContent);
    row->setGeometry(0, 0, qualityContent->width(), scaledPx(34));
    connect(row, SIGNAL(clicked(HDquality *)), this, SLOT(HDqualityItem_slots(HDquality *)));
    *position = qualityItems.size();
    qualityItems.append(row);
    return row;
}

void SelectChannel2Widget::placeItemRow()
{
    stackRows(channelItems, listContent, listScrollArea);
}

void SelectChannel2Widget::placeQualityRows()
{
    stackRows(qualityItems, qualityContent, qualityScrollArea);
}

bool SelectChannel2Widget::anyChecked() const
{
    for (const SChannelItem *row : qAsConst(channelItems)) {
        // Only rows in use count; a freed row may still hold an old tick.
        if (row->inUse && row->checked)
            return true;
    }
    return false;
}

// The select-all image and "Download" follow the ticks; with no rows at all
// both stay as they are.
void SelectChannel2Widget::followTicks()
{
    bool anyInUse = false;
    for (const SChannelItem *row : qAsConst(channelItems))
        anyInUse = anyInUse || row->inUse;
    // With no row in use, ticked is true: select-all shows ticked and Download is enabled.
    const bool ticked = !anyInUse || anyChecked();
    setTickImages(listSeletallButton, ticked);
    downloadButton->setButtonEnabled(ticked);
}

void SelectChannel2Widget::SChannelItem_slots(SChannelItem *item)
{
    item->setChecked(!item->checked);
    followTicks();
}

void SelectChannel2Widget::listSeletallButton_slots()
{
    // If any row is ticked, all are cleared; only when none is ticked are all ticked. For example,
    // with 2 of 5 ticked, one click clears all five.
    const bool tick = !anyChecked();
    for (SChannelItem *row : qAsConst(channelItems)) {
        if (row->inUse)
            row->setChecked(tick);
    }
    followTicks();
}

void SelectChannel2Widget::HDqualityItem_slots(HDquality *item)
{
    // The text is kept for choose, and the button takes a copy of the row's values.
    qualityText = item->sizeText;
    hdQualityButton->setItemData(item->formatId, item->extText, item->sizeText, item->noteText, item->index,
                                 item->audioOnly);
    // setItemData just reset the radio to column 23, so column 4 and the selected background must
    // come after it.
    hdQualityButton->setRadioColumn(4);
    fillSkinBackground(hdQualityButton, QStringLiteral("linecolor_select"));
    qualityPopup->hide();
}

void SelectChannel2Widget::hdQualityButton_slots(HDquality *)
{
    if (qualityPopup->isVisible()) {
        qualityPopup->hide();
        return;
    }
    qualityPopup->show();
    // raise keeps the popup above the subtitle box and the buttons that its rectangle covers.
    qualityPopup->raise();
}

void SelectChannel2Widget::downloadButton_slots()
{
    // The indexes are rebuilt from the ticks at the moment of the press.
    chosenIndexes.clear();
    for (const SChannelItem *row : qAsConst(channelItems)) {
        if (row->inUse && row->checked)
            chosenIndexes << QString::number(row->index);
    }
    accepted = true;
    hide();
}

void SelectChannel2Widget::closeButton_slots()
{
    // Not accepted, so choose reports no choice even when rows are ticked.
    accepted = false;
    hide();
}

void SelectChannel2Widget::downloadsubtitleBox_slots()
{
    // Only a full check counts; any other state means no subtitles.
    downloadSubtitles = downloadsubtitleBox->checkState() == Qt::Checked;
}

QString SelectChannel2Widget::exportFileName(const QString &title)
{
    QString name = title;
    // Path separators and NUL are removed first, then leading dots and spaces. So "../x" becomes
    // "x", and "..." ends empty and falls back to "Playlist".
    name.remove('/').remove('\\').remove(QChar(0));
    int lead = 0;
    while (lead < name.size() && (name.at(lead) == '.' || name.at(lead).isSpace()))
        ++lead;
    name = name.mid(lead).trimmed();
    return name.isEmpty() ? QStringLiteral("Playlist") : name;
}

void SelectChannel2Widget::exportlinksButton_slots()
{
    // The fallback is stored, so it also stays as the list title.
    if (listTitle.isEmpty())
        listTitle = QStringLiteral("Playlist");
    // The title comes from the web: it names a file in the save folder, never a path.
    const QString proposed = getFolderSetting("SaveDownloadPath") + "/" + exportFileName(listTitle) + ".txt";
    // The user may change the proposed path; an empty result means the dialog was cancelled.
    const QString path = QFileDialog::getSaveFileName(this, tr("Save File"), proposed, "(*.txt)");
    if (!path.isEmpty())
        writeLinks(path);
}

bool SelectChannel2Widget::writeLinks(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const SChannelItem *row : qAsConst(channelItems)) {
        if (row->inUse && row->checked)
            file.write(row->url.toUtf8() + '\n');
    }
    // commit returns false when opening, writing or the final rename failed.
    return file.commit();
}

void SelectChannel2Widget::layoutChildren()
{
    const int w = width();
    const int h = height();
    frameWidget->setGeometry(0, 0, w, h);
    closeButton->setButtonGeometry(w - scaledPx(30), scaledPx(8), scaledPx(20), scaledPx(20));
    titleLabel->setGeometry(scaledPx(20), scaledPx(10), scaledPx(500), scaledPx(30));
    chooseVideosLabel->setGeometry(scaledPx(30), titleLabel->y() + titleLabel->height() + scaledPx(5), scaledPx(200),
                                   scaledPx(25));
    const int boxX = scaledPx(30);
    const int boxY = chooseVideosLabel->y() + chooseVideosLabel->height();
    const int boxW = w - scaledPx(60);
    const int header = scaledPx(35);
    listBox->setGeometry(boxX, boxY, boxW, scaledPx(250));
    listSeletallButton->setButtonGeometry(boxX + scaledPx(10), boxY + scaledPx(10), scaledPx(16), scaledPx(16));
    nameHeaderLabel->setGeometry(boxX + scaledPx(30), boxY, boxW - scaledPx(110), header);
    sideHeaderLabel->setGeometry(nameHeaderLabel->x() + nameHeaderLabel->width(), boxY, scaledPx(80), header);
    headerLine->setGeometry(boxX, boxY + header, boxW, 1);
    // The scroll area sits under the header line and inside listBox's 1-pixel border: its height
    // is the box height minus the header minus 2.
    listScrollArea->setGeometry(boxX + 1, boxY + header + 1, boxW - 2, listBox->height() - header - 2);
    listContent->setGeometry(0, 0, listScrollArea->width(), listScrollArea->height());

    const int boxBottom = boxY + listBox->height();
    chooseQualityLabel->setGeometry(scaledPx(30), boxBottom + scaledPx(10), scaledPx(200), scaledPx(30));
    hdQualityButton->setGeometry(scaledPx(30), chooseQualityLabel->y() + chooseQualityLabel->height(), boxW,
                                 scaledPx(40));
    const int buttonBottom = hdQualityButton->y() + hdQualityButton->QWidget::height();
    // The popup runs from the button's bottom down to 1 pixel above the dialog's bottom, so when
    // shown it covers the subtitle box and the buttons.
    qualityPopup->setGeometry(hdQualityButton->x(), buttonBottom, boxW, h - 1 - buttonBottom);
    qualityPopupFrame->setGeometry(0, 0, qualityPopup->width(), qualityPopup->height());
    qualityScrollArea->setGeometry(1, 1, qualityPopup->width() - 2, qualityPopup->height() - 2);
    qualityContent->setGeometry(0, 0, qualityScrollArea->width(), qualityScrollArea->height());
    downloadsubtitleBox->setGeometry(scaledPx(30), buttonBottom + scaledPx(20), scaledPx(300), scaledPx(30));
    exportlinksButton->setGeometry(w - scaledPx(235), downloadsubtitleBox->y(), scaledPx(200), scaledPx(20));
    downloadButton->setGeometry((w - scaledPx(160)) / 2, h - scaledPx(70), scaledPx(160), scaledPx(40));
    // The rows are restacked because the content widgets have just been resized.
    placeItemRow();
    placeQualityRows();
}

void SelectChannel2Widget::applySkin()
{
    applyDialogCloseLook(closeButton);
    setTickImages(listSeletallButton, true);
    // The casts give the braced list one element type, QWidget *, which the mix of pointer types
    // would otherwise prevent.
    for (QWidget *widget : {static_cast<QWidget *>(this), qualityPopup, static_cast<QWidget *>(listScrollArea),
                            static_cast<QWidget *>(qualityScrollArea), listContent, qualityContent})
        fillSkinBackground(widget, QStringLiteral("rightbgcolor"));
    fillSkinBackground(headerLine, QStringLiteral("linecolor"));
}

void SelectChannel2Widget::applyTexts()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const QString lineSelect = skin->getColor("linecolor_select");
    frameWidget->setStyleSheet(dialogFrameStyle());
    // listBox draws the border that the header, the line and the scroll area sit inside.
    listBox->setStyleSheet(QStringLiteral("QWidget{border: 1px solid %1; }").arg(lineSelect));
    qualityPopupFrame->setStyleSheet(QStringLiteral("QWidget{border: 1px solid %1; background-color:%2;}")
                                         .arg(lineSelect, skin->getColor("rightbgcolor")));

    titleLabel->setStyleSheet(mainTextStyle(scaledPx(16), "font-weight:700;"));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QLabel *label : {nameHeaderLabel, sideHeaderLabel}) {
        label->setStyleSheet(mainTextStyle(scaledPx(12), "font-weight:600;padding-left 10px;"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (QLabel *label : {chooseVideosLabel, chooseQualityLabel}) {
        label->setStyleSheet(mainTextStyle(scaledPx(12), "font-weight:600; "));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    downloadsubtitleBox->setStyleSheet(subtitleBoxStyle(skin->getColor("txtcolor_main"), scaledPx(12), QString()));

    const QString linkSize = QString::number(scaledPx(12));
    // Each look of the link button gets its own sheet, all at the same scaled font size.
    exportlinksButton->normalStyleSheet =
        "QLabel{border: none;font-size:" + linkSize + "px;color:#0396eb;font-weight:600; }";
    exportlinksButton->hoverStyleSheet = "QLabel{border: none;font-size:" + linkSize
                                         + "px;color:#038cdb;font-style:italic;text-decoration:underline; "
                                           "font-weight:600; }";
    exportlinksButton->disabledStyleSheet =
        "QLabel{border: none;font-size:" + linkSize + "px;color:#88c5e8;font-weight:600;}";
    exportlinksButton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    exportlinksButton->setButtonEnabled(true);

    styleDownloadButton(downloadButton);

    chooseVideosLabel->setText(tr("Choose Videos: "));
    chooseQualityLabel->setText(tr("Choose Quality: "));
    nameHeaderLabel->setText(tr("Name"));
    downloadsubtitleBox->setText(tr("Download Subtitles"));
    downloadButton->setText(tr("Download"));
    exportlinksButton->setText(tr("Export links to TXT file."));
    // This runs after the texts are set, so rows built earlier show "Audio Only" in the current
    // language.
    retextQualityRows();
}

// "Audio Only" on the rows and the button follows the language.
void SelectChannel2Widget::retextQualityRows()
{
    for (HDquality *row : qAsConst(qualityItems)) {
        // setItemData resets the radio to column 23, which is right for rows inside the popup.
        if (row->inUse)
            row->setItemData(row->formatId, row->extText, row->sizeText, row->noteText, row->index, row->audioOnly);
    }
    // The button is rebuilt only once a quality has been chosen. Column 4 and the selected
    // background are set again because setItemData reset them.
    if (!qualityText.isEmpty()) {
        hdQualityButton->setItemData(hdQualityButton->formatId, hdQualityButton->extText, hdQualityButton->sizeText,
                                     hdQualityButton->noteText, hdQualityButton->index, hdQualityButton->audioOnly);
        hdQualityButton->setRadioColumn(4);
        fillSkinBackground(hdQualityButton, QStringLiteral("linecolor_select"));
    }
}
