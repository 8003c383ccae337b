/*
 * Lets the user pick a wallpaper video from a list, set audio, show style and on or off, then
 * apply that choice by storing it and restarting the halvery launcher. Two WallpaperChoice values
 * drive it: appliedChoice, read from the store at construction and replaced only after a
 * successful store, and pendingChoice, which every control edits. After each control edit the
 * Using button is enabled when the two differ. The list merges the video files of the data folder
 * and of the user's wallpaper folder, each row keeping its absolute path in a hidden column. The
 * combo box has no items until reLoadText runs.
 */
#include "wallpaper/wallpapervideowidget.h"

#include "platform/toolprocess.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "widgets/buttonlooks.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mytempbutton2.h"
#include "widgets/nofocusframedelegate.h"
#include "widgets/uiscale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtDebug>

namespace {
// Indicator images swap between unchecked and checked, each with plain, hover and pressed looks;
// the font size, spacing and indicator size all scale.
QString checkBoxStyle(int fontSize)
{
    return QStringLiteral("QCheckBox{color:%1;font-size:%2px;spacing:%3px;background:transparent;}"
                          "QCheckBox::indicator{width:%4px;height:%4px;}"
                          "QCheckBox::indicator:unchecked{image:url(:/images/check/uncheck1.png);}"
                          "QCheckBox::indicator:unchecked:hover{image:url(:/images/check/uncheck2.png);}"
                          "QCheckBox::indicator:unchecked:pressed{image:url(:/images/check/uncheck3.png);}"
                          "QCheckBox::indicator:checked{image:url(:/images/check/checked1.png);}"
                          "QCheckBox::indicator:checked:hover{image:url(:/images/check/checked2.png);}"
                          "QCheckBox::indicator:checked:pressed{image:url(:/images/check/checked3.png);}")
        .arg(colour("txtcolor_main2"))
        .arg(scaled(fontSize))
        .arg(scaled(6))
        .arg(scaled(15));
}

QString plainLabelStyle()
{
    return QStringLiteral("QLabel{font-size:%1px;color:%2;border:none;background:transparent;}")
        .arg(scaled(12))
        .arg(colour("txtcolor_main2"));
}

// Each arg call fills the lowest placeholder numbers still left, so %1 (the border colour, used
// twice) and %2 come from the first call, and %7, the item height, comes from the last.
QString comboBoxStyle()
{
    return QStringLiteral("QComboBox{border:1px solid %1;border-radius:3px;padding:1px 2px 1px 2px;min-width:30px;"
                          "color:%2;font-size:%3px;background-color:%4;}"
                          "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:top right;"
                          "width:%5px;border:none;}"
                          "QComboBox::down-arrow{image:url(:/images/arrowDown.png);}"
                          "QComboBox QAbstractItemView{border:1px solid %1;color:%6;selection-background-color:gray;"
                          "background-color:%4;outline:0px;}"
                          "QComboBox QAbstractItemView::item{height:%7px;}")
        .arg(colour("linecolor_select"), colour("txtcolor_main2"))
        .arg(scaled(12))
        .arg(colour("rightbgcolor"))
        .arg(scaled(20))
        .arg(colour("txtcolor_main"))
        .arg(scaled(30));
}

// The last arg call fills %6, %7 and %8 at once; %1 and %6 each appear more than once and get the
// same value everywhere.
QString listStyle()
{
    return QStringLiteral("QTreeWidget{color:%1;font-size:%2px;background-color:%3;border:none;outline:0px;}"
                          "QTreeWidget::item{height:%4px;padding-left:%5px;border-bottom:1px solid %6;"
                          "border-right:1px solid %6;}"
                          "QTreeWidget::item:selected{background-color:%7;color:%1;border-bottom:1px solid %8;"
                          "border-right:1px solid %8;}")
        .arg(colour("txtcolor_main2"))
        .arg(scaled(12))
        .arg(colour("rightbgcolor"))
        .arg(scaled(50))
        .arg(scaled(5))
        .arg(colour("linecolor"), colour("tookit_movecolor"), colour("linecolor_select"));
}

QString underlinedButtonStyle(int fontSize)
{
    return QStringLiteral("QLabel{border:none;border-bottom:1px solid %1;color:%2;background-color:%3;"
                          "font-size:%4px;}")
        .arg(colour("linecolor"), colour("txtcolor_main"), colour("rightbgcolor"))
        .arg(scaled(fontSize));
}

QString scrollBarStyle()
{
    return QStringLiteral("QScrollBar:vertical{background:transparent;width:%1px;margin:%2px 0px %2px 0px;}"
                          "QScrollBar::handle:vertical{background:%3;min-height:%4px;border-radius:%5px;}"
                          "QScrollBar::sub-line:vertical,QScrollBar::add-line:vertical{background:transparent;"
                          "height:%2px;subcontrol-origin:margin;}"
                          "QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical{width:0px;height:0px;}"
                          "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
        .arg(scaled(8))
        .arg(scaled(10))
        .arg(colour("tookit_movecolor"))
        .arg(scaled(50))
        .arg(scaled(4));
}

// Column 1, hidden by reLayout, holds the absolute path set by addVideosFromFolder; column 0 shows
// only the file name.
QString rowPath(const QTreeWidgetItem *row)
{
    return row->text(1);
}
}

WallpaperVideoWidget::WallpaperVideoWidget(QWidget *parent)
    : QWidget(parent)
{
    enableButton = new QCheckBox(this);
    video_listFrame = new QWidget(this);
    video_listTreeWidget = new QTreeWidget(this);
    importTipLabel = new QLabel(this);
    selectButton = new MyTempButton2(this);
    optionsWidget = new QWidget(this);
    playaudioCheckBox = new QCheckBox(optionsWidget);
    showstlyeLabel = new QLabel(optionsWidget);
    showstlyeComboBox = new QComboBox(optionsWidget);
    usingButton = new MyTempButton2(this);
    showstlyeComboBox->setItemDelegate(new NoFocusFrameDelegate(this));
    showstlyeComboBox->setEditable(false);
    showstlyeComboBox->setIconSize(QSize(10, scaled(30)));

    connect(selectButton, SIGNAL(clicked()), this, SLOT(selectButton_slots()));
    connect(usingButton, SIGNAL(clicked()), this, SLOT(usingButton_slots()));
    connect(enableButton, SIGNAL(stateChanged(int)), this, SLOT(enableButton_slots()));
    connect(playaudioCheckBox, SIGNAL(stateChanged(int)), this, SLOT(playaudioCheckBox_slots()));
    connect(showstlyeComboBox, SIGNAL(activated(int)), this, SLOT(showstlyeComboBox_slots()));
    connect(video_listTreeWidget, SIGNAL(itemClicked(QTreeWidgetItem *, int)), this,
            SLOT(video_listTreeWidgetClicked_slots(QTreeWidgetItem *, int)));
    // A stored show style outside 0..1 is reset to 0, so the setCurrentIndex in textShowStyle
    // lands on one of its two items.
    appliedChoice = WallpaperChoice::readFromSettings();
    if (appliedChoice.showStyle < 0 || appliedChoice.showStyle > 1)
        appliedChoice.showStyle = 0;
    // Pending starts equal to applied, so nothing is waiting to be applied.
    pendingChoice = appliedChoice;
}

void WallpaperVideoWidget::reLayout()
{
    const int pw = width();
    const int ph = height();
    enableButton->setGeometry(scaled(40), scaled(60), scaled(400), scaled(30));
    optionsWidget->setGeometry(scaled(40), scaled(60) + scaled(40), pw - scaled(60), scaled(50));
    playaudioCheckBox->setGeometry(0, 0, scaled(200), scaled(30));
    showstlyeLabel->setGeometry(playaudioCheckBox->x() + playaudioCheckBox->width() + scaled(20), 0, scaled(200),
                                scaled(30));
    placeStyleLabelAndCombo();
    // At scale 1 the list starts at y 160, below the enable box at 60 and the options row at 100;
    // its height puts its bottom 180 above the page bottom, leaving room for the import row and
    // the Using button.
    const int listTop = scaled(60) + scaled(60) + scaled(40);
    video_listFrame->setGeometry(scaled(40), listTop, pw - scaled(80), ph - scaled(180) - listTop);
    const int listBottom = video_listFrame->y() + video_listFrame->height();
    importTipLabel->setGeometry(scaled(40), listBottom + scaled(5), video_listFrame->width() - scaled(100),
                                scaled(30));
    // placeImportRow at the end of reLayout refits this width to the button text.
    selectButton->setGeometry(scaled(40), importTipLabel->y(), scaled(80), scaled(30));
    // Centred: at width 800 and scale 1, x = (800 − 160) / 2 = 320, and it sits 70 below the list.
    usingButton->setGeometry((pw - scaled(160)) / 2, listBottom + scaled(70), scaled(160), scaled(40));
    // Inside the frame's 1-pixel border on every side.
    video_listTreeWidget->setGeometry(video_listFrame->x() + 1, video_listFrame->y() + 1,
                                      video_listFrame->width() - 2, video_listFrame->height() - 2);
    // Only column 0 shows; column 1 holds the path that rowPath reads.
    video_listTreeWidget->setColumnCount(3);
    video_listTreeWidget->setColumnHidden(2, true);
    video_listTreeWidget->setColumnHidden(1, true);
    video_listTreeWidget->setRootIsDecorated(false);
    placeStyleLabelAndCombo();
    placeImportRow();
}

// Sizes the label to its text so the combo box starts 10 after the label's end; it has to run
// again whenever the label text changes, as textShowStyle does.
void WallpaperVideoWidget::placeStyleLabelAndCombo()
{
    showstlyeLabel->adjustSize();
    showstlyeLabel->setGeometry(playaudioCheckBox->x() + playaudioCheckBox->width() + scaled(20), 0,
                                showstlyeLabel->width(), scaled(30));
    showstlyeComboBox->setGeometry(showstlyeLabel->x() + showstlyeLabel->width() + scaled(10),
                                   showstlyeLabel->y() + scaled(3), scaled(100), scaled(24));
    showstlyeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Widens the Import button to its text plus 10 and moves the tip label to start where the button
// ends, so the two read as one line of text.
void WallpaperVideoWidget::placeImportRow()
{
    selectButton->adjustSize();
    selectButton->setGeometry(scaled(40), importTipLabel->y(), selectButton->width() + scaled(10), scaled(30));
    importTipLabel->move(selectButton->x() + selectButton->width(), importTipLabel->y());
}

void WallpaperVideoWidget::reLoadSkin()
{
    video_listFrame->setStyleSheet(QStringLiteral("QWidget{border:1px solid %1;border-radius:0px;background-color:%2;}")
                                       .arg(colour("linecolor"), colour("rightbgcolor")));
    video_listTreeWidget->verticalScrollBar()->setStyleSheet(scrollBarStyle());
    // The horizontal bar is kept out of view by zero width, hide and the always-off policy
    // together.
    video_listTreeWidget->horizontalScrollBar()->setFixedWidth(0);
    video_listTreeWidget->horizontalScrollBar()->hide();
    video_listTreeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    video_listTreeWidget->setFrameShape(QFrame::NoFrame);
    video_listTreeWidget->setHeaderHidden(true);
    video_listTreeWidget->setFocusPolicy(Qt::NoFocus);
    video_listTreeWidget->setAutoScroll(true);
}

void WallpaperVideoWidget::reLoadText()
{
    showstlyeComboBox->setStyleSheet(comboBoxStyle());
    textCheckBoxes();
    textShowStyle();
    video_listTreeWidget->setStyleSheet(listStyle());
    textImportRow();
    applyBorderedButtonLook(usingButton, 0, scaled(13));
    usingButton->setButtonEnabled(true);
    usingButton->setText(tr("Using"));
}

void WallpaperVideoWidget::textCheckBoxes()
{
    enableButton->setStyleSheet(checkBoxStyle(14));
    enableButton->setText(tr("Enabled Video Wallpaper."));
    // A language or skin change keeps a choice made but not applied yet.
    enableButton->setChecked(pendingChoice.enabled == 1);
    playaudioCheckBox->setStyleSheet(checkBoxStyle(12));
    playaudioCheckBox->setText(tr("Play the original audio."));
    playaudioCheckBox->setChecked(pendingChoice.keepAudio == 1);
}

void WallpaperVideoWidget::textShowStyle()
{
    showstlyeLabel->setText(tr("Show Style:"));
    showstlyeLabel->setStyleSheet(plainLabelStyle());
    placeStyleLabelAndCombo();
    const QIcon itemIcon(QStringLiteral(":/images/arrowtest.png"));
    // Clearing first keeps repeated calls from piling up items; the index comes from
    // pendingChoice, which the constructor and the combo slot keep within 0..1.
    showstlyeComboBox->clear();
    showstlyeComboBox->addItem(itemIcon, tr("Normal"));
    showstlyeComboBox->addItem(itemIcon, tr("Full"));
    showstlyeComboBox->setCurrentIndex(pendingChoice.showStyle);
}

void WallpaperVideoWidget::textImportRow()
{
    selectButton->normalStyleSheet = underlinedButtonStyle(12);
    selectButton->hoverStyleSheet = underlinedButtonStyle(13);
    selectButton->disabledStyleSheet = underlinedButtonStyle(12);
    selectButton->setAlignment(Qt::AlignCenter);
    selectButton->setButtonEnabled(true);
    selectButton->setText(tr("Import"));
    selectButton->setMaximumHeight(scaled(30));
    placeImportRow();
    importTipLabel->setStyleSheet(plainLabelStyle());
    importTipLabel->setText(tr("videos that you are interested in."));
    importTipLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Creates the folder on each call, so callers can copy into it and list it without a check; the
// path is the stored setting plus "/WallPaperVideos".
QString WallpaperVideoWidget::wallpaperFolder()
{
    const QString folder = getFolderSetting(QStringLiteral("WallPaperUserFloder")) + QStringLiteral("/WallPaperVideos");
    QDir().mkpath(folder);
    return folder;
}

void WallpaperVideoWidget::reloadVideoList()
{
    // Rebuilds from scratch: data-folder videos, then the user folder, then a sort by file name.
    // Only the applied video's row is reselected, not one clicked but not yet applied.
    video_listTreeWidget->clear();
    addVideosFromFolder(appDirPath + QStringLiteral("/data"));
    addVideosFromFolder(wallpaperFolder());
    video_listTreeWidget->sortItems(0, Qt::AscendingOrder);
    selectCurrentVideo();
}

void WallpaperVideoWidget::addVideosFromFolder(const QString &folder)
{
    // Regular files, hidden ones included and links skipped, sorted by size; that order is
    // replaced by the sort in reloadVideoList.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                             QDir::Size | QDir::Reversed);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        // Only files that isVideoFile rates 1 get a row; a name found in both folders gives two
        // rows told apart by path.
        if (isVideoFile(path) != 1)
            continue;
        auto *row = new QTreeWidgetItem(video_listTreeWidget);
        row->setText(0, entry.fileName());
        row->setToolTip(0, entry.fileName());
        row->setText(1, path);
        row->setSelected(false);
    }
}

// First row whose full path matches; null when none does, for example after the file was deleted.
QTreeWidgetItem *WallpaperVideoWidget::rowOfVideo(const QString &path) const
{
    for (int i = 0; i < video_listTreeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = video_listTreeWidget->topLevelItem(i);
        if (rowPath(row) == path)
            return row;
    }
    return nullptr;
}

// False when no video is applied or its row is not listed; otherwise marks that row selected.
bool WallpaperVideoWidget::selectCurrentVideo()
{
    if (appliedChoice.videoPath.isEmpty())
        return false;
    QTreeWidgetItem *row = rowOfVideo(appliedChoice.videoPath);
    if (!row)
        return false;
    row->setSelected(true);
    return true;
}

void WallpaperVideoWidget::updateUsingButton()
{
    usingButton->setButtonEnabled(pendingChoice != appliedChoice);
}

void WallpaperVideoWidget::video_listTreeWidgetClicked_slots(QTreeWidgetItem *item, int)
{
    // Only the path changes; the pending enable, audio and style stay as set.
    pendingChoice.videoPath = rowPath(item);
    updateUsingButton();
}

void WallpaperVideoWidget::enableButton_slots()
{
    // Turning the box off keeps the pending path, so a later enable reuses it.
    pendingChoice.enabled = enableButton->checkState() == Qt::Checked ? 1 : 0;
    // The first row stands in only while no listed video has been chosen.
    if (pendingChoice.enabled == 1 && !selectCurrentVideo() && !rowOfVideo(pendingChoice.videoPath)
        && video_listTreeWidget->topLevelItemCount() > 0) {
        // Reached when enabling, the applied video has no row, the pending path has no row and the
        // list is not empty; for example, nothing applied and nothing clicked makes the first
        // sorted file the pending video.
        QTreeWidgetItem *first = video_listTreeWidget->topLevelItem(0);
        first->setSelected(true);
        pendingChoice.videoPath = rowPath(first);
    }
    updateUsingButton();
}

void WallpaperVideoWidget::playaudioCheckBox_slots()
{
    pendingChoice.keepAudio = playaudioCheckBox->isChecked() ? 1 : 0;
    updateUsingButton();
}

void WallpaperVideoWidget::showstlyeComboBox_slots()
{
    const int index = showstlyeComboBox->currentIndex();
    // An index outside the items, such as −1 from an empty combo, falls back to 0, "Normal".
    pendingChoice.showStyle = index < 0 || index >= showstlyeComboBox->count() ? 0 : index;
    updateUsingButton();
}

void WallpaperVideoWidget::selectButton_slots()
{
    const QString startFolder = getFolderSetting(QStringLiteral("ImportWallpaperVideo"));
    const QString source = QFileDialog::getOpenFileName(this, tr("Open File"), startFolder,
                                                        QStringLiteral("Media (*.mp4 *.mpeg *.mpg *.asf *.avi *.mkv *.mov)"));
    if (!source.isEmpty())
        importVideo(source);
}

void WallpaperVideoWidget::importVideo(const QString &source)
{
    const QFileInfo chosen(source);
    // The chosen file's folder, with a trailing slash, becomes the next dialog's start folder
    // whether or not the copy works.
    setSettingValue(QStringLiteral("ImportWallpaperVideo"), chosen.absolutePath() + QLatin1Char('/'));
    const QString target = wallpaperFolder() + QLatin1Char('/') + chosen.fileName();
    // A file of the same name is never overwritten, even if its contents differ; in every case the
    // list is reloaded afterwards to show the folder as it now is.
    if (QFileInfo::exists(target))
        reportImportFailure(tr("A video named \"%1\" is already in the wallpaper folder; it was kept as it is.")
                                .arg(chosen.fileName()));
    else if (!QFile::copy(source, target))
        reportImportFailure(tr("The video could not be copied into the wallpaper folder."));
    reloadVideoList();
}

void WallpaperVideoWidget::reportImportFailure(const QString &problem)
{
    qDebug() << "Wallpaper import failed:" << problem;
    showMessage(problem);
}

void WallpaperVideoWidget::showMessage(const QString &text)
{
    MyMessageDialog dialog;
    dialog.setMessage(text);
    dialog.setOkButtonOnly(tr("OK"));
    // Centres the dialog on the top-level window; exec blocks until it is closed.
    dialog.move(window()->geometry().center() - dialog.rect().center());
    dialog.exec();
}

bool WallpaperVideoWidget::wouldStartMissingVideo() const
{
    // True only when enabling with a path set whose file is gone; turning off, or enabling with no
    // path, passes.
    return pendingChoice.enabled == 1 && !pendingChoice.videoPath.isEmpty()
        && !QFileInfo(pendingChoice.videoPath).isFile();
}

void WallpaperVideoWidget::reportMissingVideo()
{
    qDebug() << "Wallpaper: the chosen video is gone:" << pendingChoice.videoPath;
    // Reloading drops the row of the vanished file before the message asks for another;
    // pendingChoice keeps the missing path, so Using refuses again until another row is clicked.
    reloadVideoList();
    showMessage(tr("The video \"%1\" is no longer there. Choose another video from the list.")
                    .arg(QFileInfo(pendingChoice.videoPath).fileName()));
}

void WallpaperVideoWidget::reportUnstoredChoice()
{
    qWarning() << "Wallpaper: the settings store could not be written";
    showMessage(tr("The wallpaper choice could not be saved to the settings file, so the wallpaper was left as "
                   "it was. Make room on the disk or check the settings folder, then press Using again."));
}

void WallpaperVideoWidget::usingButton_slots()
{
    // The running wallpaper and the stored values stay until a video that
    // exists is chosen; switching the wallpaper off needs no video.
    if (wouldStartMissingVideo()) {
        reportMissingVideo();
        return;
    }
    // halvery reads the stored values; a choice it cannot read is not
    // applied, and the running wallpaper stays with the values it has.
    if (!pendingChoice.storeToSettings()) {
        reportUnstoredChoice();
        return;
    }
    // Replaced only after the store succeeds, so appliedChoice matches what halvery will read.
    appliedChoice = pendingChoice;
    // Any running wallpaper is stopped first, also when the new choice turns it off. Example:
    // enabled 0 with a listed video stores, stops, skips the start and disables Using, since the
    // choices are now equal. With no video at all the method returns before updateUsingButton, and
    // Using keeps its state.
    stopWallpaper();
    if (appliedChoice.videoPath.isEmpty())
        return;
    if (appliedChoice.enabled == 1)
        startWallpaper();
    updateUsingButton();
}

QString WallpaperVideoWidget::launcherPath()
{
    // halvery is looked for directly inside appDirPath.
    return appDirPath + QStringLiteral("/halvery");
}

void WallpaperVideoWidget::stopWallpaper()
{
    // halvery stops the player it started and removes its desktop layer;
    // nothing is ended by program name here.
    ToolProcess stopRun;
    // halvery's output goes to this program's own stdout and stderr.
    stopRun.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs halvery with the one argument "stop" and waits for it, so the old layer is gone before
    // startWallpaper runs.
    stopRun.startTool(launcherPath(), {QStringLiteral("stop")});
    if (!stopRun.waitForStarted()) {
        qDebug() << "Wallpaper: cannot run" << launcherPath() << stopRun.errorString();
        return;
    }
    // A stop run still going after stopTimeoutMs is ended with stopGroup.
    if (!stopRun.waitForFinished(stopTimeoutMs)) {
        qWarning() << "Wallpaper: halvery stop did not end in time";
        stopRun.stopGroup();
    }
}

void WallpaperVideoWidget::startWallpaper()
{
    // Starts halvery with no arguments and detached, so it outlives this call and is not waited
    // for; stdin comes from the null device, so it cannot wait on input. A failure to start is
    // only logged.
    QProcess launcher;
    launcher.setProgram(launcherPath());
    launcher.setStandardInputFile(QProcess::nullDevice());
    if (!launcher.startDetached())
        qDebug() << "Wallpaper: cannot start" << launcherPath();
}
