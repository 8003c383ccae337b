/*
 * Builds the download page: a top bar with paste, tab and settings buttons and a speed choice, the
 * Downloading and Downloaded lists stacked in one place, and a bottom bar with the status line and
 * the pause, resume and open-folder buttons. The history thread sends each stored row either to
 * the finished list or back into the download queue, and the page shows load progress and history
 * faults as they come. updateStatusInfo rebuilds the status line and tab captions whenever counts,
 * progress, notices or history state change. startLoadingDatabase holds both lists' layout until
 * showLoadedLists releases it, once the history is listed or the thread ends.
 */
#include "pages/dlmanagerwidget.h"

#include "download/downloadleftovers.h"
#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "download/history/downloadhistory.h"
#include "download/subtitleplacement.h"
#include "pages/dllistwidget.h"
#include "pages/finishedlistwidget.h"
#include "pages/pagehost.h"
#include "pages/pageitemhost.h"
#include "platform/filemanager.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/mylabel.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/mytempbutton2.h"
#include "widgets/nofocusframedelegate.h"
#include "widgets/skincolormanager.h"
#include "widgets/uiscale.h"

#include <QComboBox>
#include <QDebug>
#include <QTimer>
#include <algorithm>

namespace {

const int noticeMs = 8000;

// Reads a stored setting as a number and keeps it in range. For example, a stored "9" for
// CountAtSameTime with range 2 to 5 gives 5, and a value that reads as 0 gives the low bound.
int clampedSetting(const char *key, const char *defaultValue, int low, int high)
{
    return std::clamp(getSettingValue(QLatin1String(key), QLatin1String(defaultValue)).toInt(), low, high);
}

} // namespace

DLManagerWidget::DLManagerWidget(QWidget *parent)
    : QWidget(parent),
      saveFolder(downloadOptions().saveFolder),
      countAtSameTime(downloadOptions().countAtSameTime),
      autoCheckUpdate(downloadOptions().autoCheckUpdate),
      autoDLEnabled(downloadOptions().AutoDL_Enabled),
      autoReDownload(downloadOptions().AutoReDownload),
      convertVideo2mp4(downloadOptions().DL_ConvertVideo2mp4),
      convertAudio2mp3(downloadOptions().DL_ConvertAudio2mp3),
      optimizingAudio(downloadOptions().optimizingAudio),
      support360VR(downloadOptions().support360VR),
      useYouget(downloadOptions().useYouget),
      privateModel(downloadOptions().PrivateModel),
      autoDLSubtitle(downloadOptions().AutoDL_DLSubtitle),
      autoDLSubtitleLang(downloadOptions().AutoDL_DLSubtitleLang),
      autoDLQuality(downloadOptions().AutoDL_DLQuatily),
      channelIndex(downloadOptions().channelIndex),
      dlListWidget(new DLListWidget(this)),
      finishedListWidget(new FinishedListWidget(this)),
      managerThread(new DBManagerThread),
      history(new DownloadHistory(managerThread)),
      m_itemHost(new PageItemHost(this)),
      m_noticeTimer(new QTimer(this))
{
    // The thread gets these two helpers before any load starts, since startLoadingDatabase starts
    // it later.
    managerThread->setRefusedDownloadRemover(&DownloadLeftovers::removeRefusedDownloadsIn);
    managerThread->setPlacementFinisher(&SubtitlePlacement::placeBeside);
    connect(managerThread, SIGNAL(updateloaditem()), this, SLOT(managerThread_UpdateItem()));
    connect(managerThread, SIGNAL(checkwillLoad()), this, SLOT(managerThread_CheckwillLoad()));
    connect(managerThread, SIGNAL(historyUnreadable(QString)), this, SLOT(managerThread_HistoryUnreadable(QString)));
    // These history signals come from the thread and are queued, so their slots run on this
    // widget's thread before they touch widgets or show notices.
    connect(managerThread, &DBManagerThread::historyUnavailable, this,
            &DLManagerWidget::managerThread_HistoryUnavailable, Qt::QueuedConnection);
    connect(managerThread, &DBManagerThread::historyWriteFailed, this,
            &DLManagerWidget::managerThread_HistoryWriteFailed, Qt::QueuedConnection);
    connect(managerThread, &DBManagerThread::historyWritesResumed, this,
            &DLManagerWidget::managerThread_HistoryWritesResumed, Qt::QueuedConnection);
    connect(managerThread, &DBManagerThread::keptChangesNotDurable, this,
            &DLManagerWidget::managerThread_KeptChangesNotDurable, Qt::QueuedConnection);
    connect(managerThread, &DBManagerThread::keptChangesDurable, this,
            &DLManagerWidget::managerThread_KeptChangesDurable, Qt::QueuedConnection);
    connect(managerThread, SIGNAL(finished()), this, SLOT(managerThread_Finished()));
    connect(managerThread, &DBManagerThread::historyRowsListed, this, &DLManagerWidget::managerThread_HistoryRowsListed,
            Qt::QueuedConnection);
    connect(finishedListWidget, &FinishedListWidget::countChanged, this, &DLManagerWidget::updateStatusInfo);
    // A finished download moves straight from the queue to the finished list, and every count
    // change redraws the status line.
    connect(dlListWidget->queue, &DownloadQueue::itemFinished, finishedListWidget,
            &FinishedListWidget::addFinishedDownload);
    connect(dlListWidget->queue, &DownloadQueue::countsChanged, this, &DLManagerWidget::updateStatusInfo);
    connect(dlListWidget->queue, &DownloadQueue::linkRefused, this, &DLManagerWidget::dlListWidget_linkRefused);
    connect(dlListWidget, &DLListWidget::progressShown, this, &DLManagerWidget::updateStatusInfo);
    connect(finishedListWidget, SIGNAL(redownloadRequested(FinishedItemInfo *)), this,
            SLOT(finishedListWidget_redownload(FinishedItemInfo *)));
    createTopBar();
    createBottomBar();

    // The options are reset here, after both bars exist. loadDownloadSettings runs later and may
    // replace these values. The parallel download count starts from a default-built
    // DownloadOptions.
    saveFolder = getFolderSetting(QStringLiteral("SaveDownloadPath"));
    countAtSameTime = DownloadOptions().countAtSameTime;
    autoCheckUpdate = false;
    autoDLEnabled = false;
    autoReDownload = true;
    convertVideo2mp4 = false;
    convertAudio2mp3 = false;
    support360VR = false;
    useYouget = false;
    privateModel = false;
    autoDLSubtitle = false;
    autoDLSubtitleLang.clear();
    autoDLQuality.clear();
    channelIndex = false;
    pauseeAllButton->hide();
    resumeAllButton->hide();

    // The paste timer has no parent, which is why the destructor deletes it by hand.
    pasteTimer = new QTimer;
    pasteTimer->setSingleShot(false);
    connect(pasteTimer, SIGNAL(timeout()), this, SLOT(pastetimer_slots()));
    // A notice lasts noticeMs (8000 ms) and then gives the status line back to the normal text.
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, this, &DLManagerWidget::endStatusNotice);

    // The item host is installed with the history before any item is added; the destructor removes
    // it first.
    m_itemHost->setHistory(history);
    DLItemHost::install(m_itemHost.get());
    loadDownloadSettings();
    // The Downloading tab is selected first, which also sets the pause and resume buttons and the
    // status line.
    downloadingButton_slots();
}

DLManagerWidget::~DLManagerWidget()
{
    // The host is removed before the list and history are freed, so nothing reaches them through
    // it during teardown.
    DLItemHost::install(nullptr);
    delete pasteTimer;
    // The list's items still reach the history while they are freed.
    delete dlListWidget;
    delete history;
    delete managerThread;
}

void DLManagerWidget::createTopBar()
{
    topBar = new QWidget(this);
    pasteURLButton = new MyTempButton2(topBar);
    downloadingButton = new MyTempButton2(topBar);
    downloadedButton = new MyTempButton2(topBar);
    settingButton = new MyPushButton(topBar);
    speedComboBox = new QComboBox(topBar);
    speedComboBox->setItemDelegate(new NoFocusFrameDelegate(speedComboBox));
    speedComboBox->setEditable(false);
    speedComboBox->setIconSize(QSize(10, scaled(30)));
    connect(pasteURLButton, SIGNAL(clicked()), this, SLOT(pasteURLButton_slots()));
    connect(downloadingButton, SIGNAL(clicked()), this, SLOT(downloadingButton_slots()));
    connect(downloadedButton, SIGNAL(clicked()), this, SLOT(downloadedButton_slots()));
    connect(settingButton, SIGNAL(clicked()), this, SLOT(settingButton_slots()));
    connect(speedComboBox, SIGNAL(activated(int)), this, SLOT(speedComboBox_currentIndexChanged_slots()));
}

void DLManagerWidget::createBottomBar()
{
    bottomBar = new QWidget(this);
    statusInfoLabel = new MyLabel(bottomBar);
    // It names folders, whose names may look like markup.
    statusInfoLabel->setTextFormat(Qt::PlainText);
    outputOpenButton = new MyTempButton2(bottomBar);
    pauseeAllButton = new MyTempButton2(bottomBar);
    resumeAllButton = new MyTempButton2(bottomBar);
    connect(statusInfoLabel, SIGNAL(clicked()), this, SLOT(statusInfoLabel_slots()));
    connect(outputOpenButton, SIGNAL(clicked()), this, SLOT(outputOpenButton_slots()));
    connect(pauseeAllButton, SIGNAL(clicked()), this, SLOT(pauseeAllButton_slots()));
    connect(resumeAllButton, SIGNAL(clicked()), this, SLOT(resumeAllButton_slots()));
}

// ---- look ----

void DLManagerWidget::layoutChildren()
{
    const int w = width();
    const int ph = height();
    topBar->setGeometry(0, 0, w, scaled(55));
    const int h = topBar->height();
    pasteURLButton->setGeometry(scaled(10), scaled(10), scaled(120), scaled(35));
    // The two tabs meet at the centre and overlap by one pixel so their borders share a line. For
    // example, with w = 800 and no scaling, Downloading spans 280 to 400 and Downloaded starts at
    // 399.
    downloadingButton->setGeometry((w + 1) / 2 - scaled(120), h - scaled(30), scaled(120), scaled(30));
    downloadedButton->setGeometry((w + 1) / 2 - 1, h - scaled(30), scaled(120), scaled(30));
    speedComboBox->setGeometry(w - scaled(220), (h - scaled(30)) / 2, scaled(100), scaled(30));
    settingButton->setButtonGeometry(speedComboBox->x() - scaled(45), (h - scaled(30)) / 2, scaled(30), scaled(30));
    // Both lists take the same place between the bars; the tab slots show one and hide the other.
    dlListWidget->setGeometry(0, scaled(55) - 1, w, ph - scaled(100));
    finishedListWidget->setGeometry(0, scaled(55) - 1, w, ph - scaled(100));
    bottomBar->setGeometry(scaled(10), ph - scaled(40), w - scaled(20), scaled(40) - 1);
    const int bw = bottomBar->width();
    statusInfoLabel->setGeometry(0, scaled(5), bw - scaled(170), scaled(30));
    // Pause All and Resume All share one place; updateAllButtons and the tab slots keep at most
    // one of them shown.
    pauseeAllButton->setGeometry(bw - scaled(290), scaled(5), scaled(140), scaled(30));
    resumeAllButton->setGeometry(bw - scaled(290), scaled(5), scaled(140), scaled(30));
    outputOpenButton->setGeometry(bw - scaled(140), scaled(5), scaled(140), scaled(30));
    dlListWidget->layoutChildren();
    finishedListWidget->layoutChildren();
}

void DLManagerWidget::applyIcons()
{
    settingButton->setImages(":/images/setting1.png", ":/images/setting1.png", ":/images/setting2.png",
                             ":/images/setting1.png");
    dlListWidget->setEmptyPicture();
    finishedListWidget->setEmptyPicture();
}

void DLManagerWidget::styleTextButton(MyTempButton2 *button, int fontWeight)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const int fontSize = scaled(12);
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, 0, fontSize, fontWeight, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, 0, fontSize, fontWeight, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 0, fontSize, fontWeight, 3, true, true, true, true);
    button->setAlignment(Qt::AlignCenter);
    button->setButtonEnabled(true);
}

void DLManagerWidget::styleTabButton(MyTempButton2 *button)
{
    const QString line = colour("linecolor");
    const QString text = colour("txtcolor_main");
    const QString background = colour("rightbgcolor");
    const QString look = QStringLiteral("QLabel{border: 1px solid %1; font-size:%2px;color:%3;background-color:%4;}");
    // Hover only grows the font by one step; line, text and background colours stay the same.
    button->normalStyleSheet = look.arg(line).arg(scaled(12)).arg(text, background);
    button->hoverStyleSheet = look.arg(line).arg(scaled(13)).arg(text, background);
    // The disabled look marks the selected tab. Its bottom border takes the background colour, so
    // the tab opens into the list below it.
    button->disabledStyleSheet =
        QStringLiteral("QLabel{border-top:1px solid %1;border-left:1px solid %1;border-right:1px solid %1; "
                       "border-bottom:1px solid %2; font-size:%3px;color:%4;background-color:%2;}")
            .arg(line, background)
            .arg(scaled(12))
            .arg(text);
    button->setAlignment(Qt::AlignCenter);
    // The button keeps its current enabled state, so the selected tab stays disabled, unlike
    // styleTextButton, which always enables its button.
    button->setButtonEnabled(button->buttonEnabled);
}

void DLManagerWidget::retranslateAndReload()
{
    pasteURLButton->setText(tr("+ Paste URL"));
    outputOpenButton->setText(tr("Open Download Folder"));
    pauseeAllButton->setText(tr("Pause All"));
    resumeAllButton->setText(tr("Resume All"));
    // The paste button is the page's main action.
    styleTextButton(pasteURLButton, 700);
    styleTextButton(outputOpenButton, 400);
    styleTextButton(pauseeAllButton, 400);
    styleTextButton(resumeAllButton, 400);
    styleTabButton(downloadingButton);
    styleTabButton(downloadedButton);

    const QString background = colour("rightbgcolor");
    topBar->setStyleSheet("QWidget{background-color:" + background + ";}");
    bottomBar->setStyleSheet("QWidget{background-color:" + background + ";}");
    statusInfoLabel->setStyleSheet(
        QStringLiteral("QLabel{font-size:%1px;color:%2;}").arg(scaled(12)).arg(colour("txtcolor_main2")));
    const QString select = colour("linecolor_select");
    const QString text = colour("txtcolor_main");
    speedComboBox->setStyleSheet(
        QStringLiteral("QComboBox{border: 1px solid %1;border-radius: 3px;padding: 1px 2px 1px 2px;min-width: %2px;"
                       "color:%3;font-size:%4px;background-color: %5;}")
            .arg(select)
            .arg(scaled(30))
            .arg(text)
            .arg(scaled(12))
            .arg(background)
        + "QComboBox::drop-down{subcontrol-origin: padding; subcontrol-position: top right;width: 20px;"
          "border-left-width: 0px;border-left-color: #edf5f7;border-left-style: solid;"
          "border-top-right-radius: 3px;border-bottom-right-radius: 3px;}"
          "QComboBox::down-arrow {image: url(:/images/arrowDown.png);}"
        + QStringLiteral("QComboBox QAbstractItemView{border: 1px solid %1; color:%2;selection-background-color:gray;"
                         "background-color: %3;}QComboBox QAbstractItemView::item{height:%4px;}")
              .arg(select, text, background)
              .arg(scaled(30)));

    // The list is rebuilt so the texts follow the current language. Its order must match the
    // limits table in applySpeedLimit.
    speedComboBox->clear();
    const QIcon icon(QStringLiteral(":/images/arrowtest.png"));
    for (const QString &item : {tr("Unlimited"), tr("Unlimited(multithreaded)"), tr("4 Mbps"), tr("2 Mbps"),
                                tr("1 Mbps")})
        speedComboBox->addItem(icon, item);
    // activated only fires on user choice, so setting the index here stores nothing. The limit is
    // applied by the explicit applySpeedLimit call at the end.
    speedComboBox->setCurrentIndex(clampedSetting("DownloadSpeed", "0", 0, 4));
    countAtSameTime = clampedSetting("CountAtSameTime", "5", 2, 5);

    dlListWidget->applySkin();
    finishedListWidget->applySkin();
    updateStatusInfo();
    applySpeedLimit();
}

// ---- settings ----

void DLManagerWidget::loadDownloadSettings()
{
    loadDownloadOptions();
}

void DLManagerWidget::applySpeedLimit()
{
    // The combo index selects the limit token. For example, index 2 ("4 Mbps") gives "4M", and
    // index 0 gives an empty token.
    static const char *const limits[] = {"", "speedl", "4M", "2M"};
    const int index = speedComboBox->currentIndex();
    // Index 4 and any index outside the table, such as -1 for an empty combo, fall through to
    // "1M".
    downloadSpeedLimit = index >= 0 && index < 4 ? QLatin1String(limits[index]) : QLatin1String("1M");
}

void DLManagerWidget::speedComboBox_currentIndexChanged_slots()
{
    applySpeedLimit();
    // The chosen index is stored under DownloadSpeed, which retranslateAndReload reads back,
    // clamped to 0 to 4.
    setSettingValue(QStringLiteral("DownloadSpeed"), QString::number(speedComboBox->currentIndex()));
}

void DLManagerWidget::settingButton_slots()
{
    PageHost::instance().showSettings();
}

void DLManagerWidget::outputOpenButton_slots()
{
    // With no save folder set, the button does nothing.
    if (saveFolder.isEmpty())
        return;
    qDebug() << "open download folder" << saveFolder;
    openLocalPath(saveFolder);
}

// ---- status ----

QString DLManagerWidget::statusText() const
{
    QString power;
    const int finishAction = PageHost::instance().finishAction();
    // Finish action 1 means restart and 2 means shut down; any other value adds nothing.
    if (finishAction == 1)
        power = tr("Restart the PC after all items are completed.") + "    ";
    else if (finishAction == 2)
        power = tr("Turn off the PC after all items are completed.") + "    ";
    const QString speed = dlListWidget->totalSpeedText();
    // When the total speed reads "--", only a single space stands in its place.
    const QString speedPart = speed == QLatin1String("--") ? QStringLiteral(" ")
                                                           : " " + tr("Total Speed: ") + speed + " ";
    const QString text = tr("Downloading: ") + QString::number(dlListWidget->itemCount()) + tr(" Video(s)")
                         + speedPart + power;
    // The "> " prefix marks that acceptAnySite is on.
    return acceptAnySite ? "> " + text : text;
}

void DLManagerWidget::updateStatusInfo()
{
    const int n = dlListWidget->itemCount();
    const int m = finishedListWidget->finishedCount;
    downloadingButton->setText(n > 0 ? tr("Downloading") + " (" + QString::number(n) + ")" : tr("Downloading"));
    downloadedButton->setText(m > 0 ? tr("Downloaded") + " (" + QString::number(m) + ")" : tr("Downloaded"));
    // A timed notice wins over history trouble, which wins over the normal counts and speed text.
    if (!m_statusNotice.isEmpty())
        statusInfoLabel->setText(m_statusNotice);
    else
        statusInfoLabel->setText(historyTroubleText().isEmpty() ? statusText() : historyTroubleText());
    updateAllButtons(n);
}

void DLManagerWidget::updateAllButtons(int itemCount)
{
    const int active = dlListWidget->activeCount;
    // On the Downloaded tab both buttons hide. When every item is active, Pause All shows if there
    // is any item. When there are items but none is active, Resume All shows. With some items
    // active and some not, for example 2 of 5, the buttons stay as they were.
    if (finishedListWidget->isVisibleTo(this)) {
        pauseeAllButton->hide();
        resumeAllButton->hide();
    } else if (itemCount <= active) {
        pauseeAllButton->setVisible(itemCount > 0);
        resumeAllButton->hide();
    } else if (active == 0) {
        pauseeAllButton->hide();
        resumeAllButton->show();
    }
}

void DLManagerWidget::showStatusNotice(const QString &text)
{
    m_statusNotice = text;
    // A new notice restarts the timer, so it gets the full 8 seconds even if an older notice was
    // still showing.
    m_noticeTimer->start(noticeMs);
    updateStatusInfo();
}

void DLManagerWidget::endStatusNotice()
{
    m_statusNotice.clear();
    updateStatusInfo();
}

// ---- tabs and buttons ----

void DLManagerWidget::downloadingButton_slots()
{
    dlListWidget->show();
    finishedListWidget->hide();
    // The buttons come back as they were when the user left the tab. updateStatusInfo may then
    // change them to fit the current counts.
    pauseeAllButton->setVisible(pauseAllWasVisible);
    resumeAllButton->setVisible(!pauseAllWasVisible);
    downloadingButton->setButtonEnabled(false);
    downloadedButton->setButtonEnabled(true);
    updateStatusInfo();
}

void DLManagerWidget::downloadedButton_slots()
{
    dlListWidget->hide();
    finishedListWidget->show();
    // This is saved before the tab change hides the buttons, so downloadingButton_slots can
    // restore them.
    pauseAllWasVisible = pauseeAllButton->isVisibleTo(bottomBar);
    downloadingButton->setButtonEnabled(true);
    downloadedButton->setButtonEnabled(false);
    updateStatusInfo();
}

void DLManagerWidget::pauseeAllButton_slots()
{
    // The buttons do nothing while the finished list is showing.
    if (finishedListWidget->isVisibleTo(this))
        return;
    pauseeAllButton->hide();
    resumeAllButton->show();
    // The buttons swap even while closing, but the queue is not asked to act then.
    if (!dlListWidget->closing)
        dlListWidget->pauseAll();
}

void DLManagerWidget::resumeAllButton_slots()
{
    if (finishedListWidget->isVisibleTo(this))
        return;
    resumeAllButton->hide();
    pauseeAllButton->show();
    if (!dlListWidget->closing)
        dlListWidget->resumeAll();
}

// ---- exit ----

bool DLManagerWidget::confirmExit()
{
    // The user is asked only when items remain. Answering No leaves every download running and
    // returns false.
    if (dlListWidget->itemCount() > 0) {
        MyMessageDialog dialog;
        dialog.setMessage(tr("There are some tasks running, do you want to exit application?"));
        dialog.setButtonTexts(tr("No"), tr("Yes"));
        PageHost::instance().centerDialog(&dialog);
        dialog.exec();
        if (!dialog.okClicked)
            return false;
    }
    // The count it returns is not used here.
    dlListWidget->stopAllForExit();
    return true;
}

// ---- history ----

void DLManagerWidget::startLoadingDatabase()
{
    // This is cleared so the restore question can be asked once for this load.
    restoreAsked = false;
    dlListWidget->loading = true;
    dlListWidget->tableList->holdLayout();
    finishedListWidget->tableList->holdLayout();
    PageHost::instance().showLoading(true, QString());
    managerThread->start(QThread::InheritPriority);
}

void DLManagerWidget::managerThread_CheckwillLoad()
{
    // The thread may signal more than once; only the first signal in a load shows the question.
    if (restoreAsked)
        return;
    restoreAsked = true;
    MyMessageDialog dialog;
    dialog.setMessage(QString::number(managerThread->count())
                      + tr(" video(s) were failed to download last time. Restore download(s)?"));
    dialog.setButtonTexts(tr("No"), tr("Yes"));
    PageHost::instance().centerDialog(&dialog);
    dialog.exec();
    // The thread waits for the user's answer to decide whether the failed items are restored.
    managerThread->answerRestore(dialog.okClicked);
}

void DLManagerWidget::managerThread_HistoryUnreadable(const QString &asidePath)
{
    MyMessageDialog dialog;
    dialog.setMessage(tr("The download history could not be read. It was kept as %1 and a new history was "
                         "started.")
                          .arg(asidePath));
    dialog.setOkButtonOnly(tr("OK"));
    PageHost::instance().centerDialog(&dialog);
    dialog.exec();
}

// A download whose row cannot be written is still saved, but the user must
// know it will be missing from the history.
void DLManagerWidget::managerThread_HistoryUnavailable(const QString &path, const QString &reason)
{
    showStatusNotice(tr("The download history %1 cannot be opened: %2").arg(path, reason));
}

// The changes are kept and written once the history takes them again. A load
// held up meanwhile leaves the window to the user.
void DLManagerWidget::managerThread_HistoryWriteFailed(const QString &reason)
{
    m_historyTrouble = tr("The download history cannot be written: %1").arg(reason);
    // The loading overlay is dropped if the thread is still running, so the window is not left
    // blocked by a load that is waiting.
    if (managerThread->isRunning())
        PageHost::instance().showLoading(false, QString());
    updateStatusInfo();
}

void DLManagerWidget::managerThread_HistoryWritesResumed()
{
    m_historyTrouble.clear();
    updateStatusInfo();
}

void DLManagerWidget::managerThread_KeptChangesNotDurable(const QString &journalPath)
{
    m_historyNotDurable = tr("Changes to the download history cannot be kept in %1: they are lost if the program "
                             "ends before the history takes them")
                              .arg(journalPath);
    updateStatusInfo();
}

void DLManagerWidget::managerThread_KeptChangesDurable()
{
    m_historyNotDurable.clear();
    updateStatusInfo();
}

QString DLManagerWidget::historyTroubleText() const
{
    // Both messages are joined with a space and trimmed. If both are empty the result is empty and
    // the normal status shows; if one is empty, no stray space is left.
    return QStringList{m_historyTrouble, m_historyNotDurable}.join(QLatin1Char(' ')).trimmed();
}

void DLManagerWidget::managerThread_UpdateItem()
{
    // A row the thread marks as finished goes to the Downloaded list; any other row is added back
    // to the download queue.
    if (managerThread->isfinished() == 1) {
        const DLItemInfo &row = managerThread->row();
        finishedListWidget->addFinishedItem(row.url, managerThread->finishfilename(), row.name, managerThread->thumb(),
                                            managerThread->duration(), managerThread->extformat(),
                                            managerThread->size(), row.md5, row.rowid);
    } else {
        DLItemInfo record = managerThread->row();
        dlListWidget->addItemFromRecord(&record);
    }
    const int total = managerThread->count();
    const int delivered = managerThread->delivered();
    // The counts are read before the row is taken.
    managerThread->takeRow();
    // The count shows in steps of a hundredth, so a long history is not slowed by its own overlay; rows
    // given back from item folders come once the page is the user's again.
    const int step = std::max(1, total / 100);
    // For example, a total of 250 gives a step of 2, so the overlay shows 2 / 250, 4 / 250 and so
    // on up to 250 / 250. A total under 200 gives a step of 1.
    if (dlListWidget->loading && total > 0 && (delivered % step == 0 || delivered >= total)) {
        PageHost::instance().showLoading(true, tr("Loading...") + QString::number(std::min(delivered, total))
                                                   + " / " + QString::number(total));
    }
}

void DLManagerWidget::managerThread_HistoryRowsListed()
{
    showLoadedLists(false);
}

// A load that could not list the history ends here too; the tabs count the
// rows given back meanwhile.
void DLManagerWidget::managerThread_Finished()
{
    showLoadedLists(true);
}

void DLManagerWidget::showLoadedLists(bool loadEnded)
{
    // Both lists were held since startLoadingDatabase; releasing them here lays out every row that
    // was added during the load.
    dlListWidget->tableList->releaseLayout();
    finishedListWidget->tableList->releaseLayout();
    // A finished thread ends the load in the queue, while a listed history only tells the queue
    // that the stored rows are in.
    if (loadEnded)
        dlListWidget->queue->finishLoading();
    else
        dlListWidget->queue->historyListed();
    updateStatusInfo();
    // The overlay is hidden only after the counts are redrawn.
    PageHost::instance().showLoading(false, QString());
}
