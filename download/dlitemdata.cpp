/*
 * Moves one download-list item through its states: setUrl puts it in DL_WaitParse, startAnalysis
 * asks a DrovitzObj driver for information, and the driver's finish signals move it on to parsed,
 * waiting, downloading, finished or failed. createDriver builds the driver and three timers
 * lazily, once, which is why many methods test the timers for null. A failure arms a countdown
 * that, with auto-redownload on, returns the item to a waiting state. A playlist is expanded on a
 * short timer that readds one chosen entry per tick through DLItemHost and then asks for the list
 * item's own removal; each change goes out as signals to the queue.
 */
#include "download/dlitemdata.h"

#include "download/dlformatitem.h"
#include "download/dlitemhost.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "download/history/downloadhistory.h"
#include "platform/clock.h"
#include "services/folders.h"
#include "services/formatting.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>
#include <QTimer>

#include <utility>

namespace {

// Ticks a failure countdown runs before the item waits again; each tick is one scaled 1000 ms
// interval.
const int countdownSeconds = 60;
const int progressIntervalMs = 500;
const int expansionIntervalMs = 10;
// Lists with more entries than this skip the entry dialog and take every entry.
const int entriesAlwaysAutomatic = 1000;
// Resolution tried when no chosen format matched, and the quality given to automatic lists that
// have none set.
const char fallbackQuality[] = "1920x1080p";

// A value counts as set only when non-empty and not "-1"; a formatid of "-1" therefore falls
// through to the frame.
bool isSet(const QString &value)
{
    return !value.isEmpty() && value != "-1";
}

// Whether the file system takes name for a folder in parent shows only in
// making one, which goes again at once.
bool takesFolderName(const QDir &parent, const QString &name)
{
    if (!parent.mkdir(name))
        return false;
    // The probe folder goes again at once so nothing empty stays; the result of rmdir is not used.
    parent.rmdir(name);
    return true;
}

} // namespace

// Only m_info is allocated here; the driver and timers stay null until createDriver.
DLItemData::DLItemData()
    : m_state(DL_Reset),
      m_dlObj(nullptr),
      m_info(new DLItemInfo),
      m_isList(false),
      load_channel_timer(nullptr),
      m_channelSubtitle(false),
      m_channelNext(0),
      m_fileSize(0),
      m_timer_progress(nullptr),
      m_timer_autoredl(nullptr),
      m_timer_autoreparsed(nullptr),
      m_autoredlCount(0),
      m_autoreparsedCount(0),
      m_lastSpeed(0),
      m_ownUrlReadded(false)
{
    // Registers the pointer type under its name so it can travel through queued signal connections
    // and QVariant.
    qRegisterMetaType<DLItemData *>("DLItemData*");
}

DLItemData::~DLItemData()
{
    // The timers are children of this object and go with it; m_info is owned here and deleted
    // explicitly.
    delete m_info;
}

void DLItemData::setUrl(const QString &url, bool isList)
{
    // Resetting first stops countdowns, progress ticks and any running process, so a reused item
    // keeps nothing of an earlier run.
    resetItem();
    m_isList = isList;
    // Surrounding blanks are dropped, so the md5 keys made from the link later do not depend on
    // them.
    m_info->url = url.trimmed();
    m_state = DL_WaitParse;
}

// Copies only the stored choices, progress and keys; thumb, extformat, duration and finishfilename
// keep their current values.
void DLItemData::setInfo(const DLItemInfo &info)
{
    m_info->isenabled = info.isenabled;
    m_info->url = info.url;
    m_info->formatid = info.formatid;
    m_info->frame = info.frame;
    m_info->dlfolder = info.dlfolder;
    m_info->name = info.name;
    m_info->issubtitle = info.issubtitle;
    m_info->subtitlelang = info.subtitlelang;
    m_info->convertformat = info.convertformat;
    m_info->savepath = info.savepath;
    m_info->md5 = info.md5;
    m_info->progress = info.progress;
    m_info->rowid = info.rowid;
}

// The record's md5 even before a driver exists.
QString DLItemData::md5() const
{
    return m_info->md5;
}

void DLItemData::resetItem()
{
    stopCountdowns();
    if (m_timer_progress)
        m_timer_progress->stop();
    m_state = DL_Reset;
    // Only the driver's process ends; the driver object and its analysed record stay for a later
    // download.
    killDriver();
    m_autoredlCount = 0;
    m_lastSpeed = 0;
    m_isList = false;
}

void DLItemData::createDriver()
{
    // A second call keeps the existing driver and timers, so each signal is connected just once.
    if (m_dlObj)
        return;
    m_dlObj = new DrovitzObj(this);
    connect(m_dlObj, SIGNAL(getInfoFinished()), this, SLOT(getInfoFinished_slots()));
    connect(m_dlObj, SIGNAL(getChannelListFinished()), this, SLOT(getChannelInfoFinished_slots()));
    connect(m_dlObj, SIGNAL(downloadFinished(void *)), this, SLOT(downloadFinished_slots(void *)));

    // The timers are parented to this item; only the progress timer gets an interval here, the
    // countdowns get theirs in startCountdown.
    m_timer_progress = new QTimer(this);
    m_timer_autoredl = new QTimer(this);
    m_timer_autoreparsed = new QTimer(this);
    m_timer_progress->setInterval(progressIntervalMs);
    connect(m_timer_progress, SIGNAL(timeout()), this, SLOT(m_timer_progress_slots()));
    connect(m_timer_autoredl, SIGNAL(timeout()), this, SLOT(m_timer_autoredl_slots()));
    connect(m_timer_autoreparsed, SIGNAL(timeout()), this, SLOT(m_timer_autoreparsed_slots()));
}

QString DLItemData::errorText() const
{
    return m_dlObj ? m_dlObj->m_errorText : QString();
}

void DLItemData::killDriver()
{
    if (m_dlObj)
        m_dlObj->killProcess();
}

void DLItemData::stopCountdowns()
{
    if (m_timer_autoredl)
        m_timer_autoredl->stop();
    if (m_timer_autoreparsed)
        m_timer_autoreparsed->stop();
}

// Tells both queues and the row, for changes that may concern analysis as well as download.
void DLItemData::emitQueueChanged()
{
    emit updateParsed();
    emit updateDownload();
    emit updateShow(this);
}

// ---- analysis ----

void DLItemData::startAnalysis()
{
    // The state turns to DL_Parsing before the driver starts; the driver answers later through one
    // of its finish signals.
    m_state = DL_Parsing;
    createDriver();
    m_dlObj->getInfo(m_info->url, m_isList);
    emit updateShow(this);
}

void DLItemData::getInfoFinished_slots()
{
    if (!m_dlObj)
        return;
    // m_stepOk tells whether the driver's last step succeeded.
    if (m_dlObj->m_stepOk) {
        m_state = DL_Parsed;
        applyAnalysis();
    } else {
        m_state = DL_ParseFailed;
        armAutoReanalysis();
    }
    emitQueueChanged();
}

void DLItemData::applyAnalysis()
{
    if (!m_dlObj) {
        qDebug("error... url select widget...");
        return;
    }
    // The thumbnail is expected as thumb.jpg in the driver's item folder.
    m_info->thumb = m_dlObj->m_itemFolder + "/thumb.jpg";
    m_info->name = m_dlObj->outputBaseName();
    const DownloadOptions &options = downloadOptions();
    // With auto-download on, the options override subtitle and quality and enable the item, so the
    // quality dialog below is skipped.
    if (options.AutoDL_Enabled) {
        m_info->issubtitle = options.AutoDL_DLSubtitle;
        m_info->subtitlelang = options.AutoDL_DLSubtitleLang;
        m_info->frame = options.AutoDL_DLQuatily.trimmed();
        m_info->isenabled = true;
    }
    // A format id already present, as from history, enables the item; md5 is made from link plus
    // format id only when none is stored, so an existing history key stays.
    if (!m_info->formatid.isEmpty()) {
        m_info->isenabled = true;
        if (m_info->md5.isEmpty())
            m_info->md5 = getStringMd5(m_info->url + m_info->formatid);
    } else if (!m_info->isenabled && !askQuality()) {
        // Cancelling the dialog removes the item from the list; the state stays DL_Parsed.
        emit deleteDataItem(this);
        return;
    }
    m_state = DL_WaitDownload;
    emit updateShow(this);
}

// False when the user cancelled the quality dialog.
bool DLItemData::askQuality()
{
    // Relies on the driver that applyAnalysis has already checked for null.
    const DLItemHost::QualityChoice choice = DLItemHost::instance().chooseQuality(
        m_info->name, m_dlObj->m_infoJson, m_dlObj->m_subtitleLangs, m_dlObj->m_autoCaptionLangs);
    if (!choice.accepted)
        return false;
    m_info->isenabled = true;
    m_info->formatid = choice.formatId.trimmed();
    m_info->issubtitle = choice.subtitle;
    m_info->subtitlelang = choice.subtitleLang.trimmed();
    // Only a first choice makes the md5 and writes the history row; an item that has a key keeps
    // it.
    if (m_info->md5.isEmpty()) {
        m_info->md5 = getStringMd5(m_info->url + m_info->formatid);
        DLItemHost::instance().history().saveChoice(*m_info);
    }
    return true;
}

void DLItemData::armAutoReanalysis()
{
    // The count is set before the state test, which keeps the countdown to a parse failure.
    m_autoreparsedCount = countdownSeconds;
    if (m_state == DL_ParseFailed)
        startCountdown(m_timer_autoreparsed, "Not Auto Redownload...2");
}

void DLItemData::startCountdown(QTimer *timer, const char *manualMessage)
{
    // With AutoReDownload off the item stays failed until retryNow; only the row is refreshed and
    // the message logged.
    if (downloadOptions().AutoReDownload) {
        timer->start(Clock::scaledInterval(1000));
    } else {
        emit updateShow(this);
        qDebug("%s", manualMessage);
    }
}

// One tick of a countdown that runs while the item is in failedState.
bool DLItemData::countdownExpired(QTimer *timer, int &count, int failedState)
{
    // While the state differs, ticks return false without counting down or stopping the timer.
    // With count 60, the 60th tick takes --count to 0, stops the timer and reports expiry.
    if (m_state != failedState || --count > 0)
        return false;
    timer->stop();
    return true;
}

void DLItemData::m_timer_autoreparsed_slots()
{
    if (!countdownExpired(m_timer_autoreparsed, m_autoreparsedCount, DL_ParseFailed))
        return;
    // Back in the analysis queue, which picks the item up on updateParsed.
    m_state = DL_WaitParse;
    emit updateParsed();
    emit updateShow(this);
}

// ---- download ----

void DLItemData::startDownloadAndShow()
{
    startDownload();
    emit updateShow(this);
}

void DLItemData::startDownload()
{
    // A restored item may never have had a driver; without an analysed record it goes back to
    // analysis instead.
    createDriver();
    DLJsonData *record = m_dlObj->m_infoJson;
    if (!record) {
        // Nothing analysed to download from: analyse again.
        m_state = DL_WaitParse;
        emit updateParsed();
        return;
    }
    // Selection writes into the record, and the driver downloads record->m_selected.
    selectFormat(record);
    const DLFormatItem *format = record->m_selected;
    // A null format means no selection matched, not even the fallback resolution; then id, ext and
    // size stay empty.
    const bool audioOnly = format && format->isAudioOnly();
    const DownloadOptions &options = downloadOptions();

    m_info->formatid = format ? format->format_id : QString();
    m_dlObj->m_formatId = m_info->formatid;
    m_dlObj->m_withSubtitles = m_info->issubtitle;
    m_dlObj->m_subtitleLang = m_info->subtitlelang.trimmed();
    m_dlObj->m_convertFormat.clear();
    // Video or muxed formats convert to mp4 and audio-only ones to mp3, each only when its option
    // is on; an audio-only format with both options on gets mp3.
    if (options.DL_ConvertVideo2mp4 && format && !audioOnly)
        m_dlObj->m_convertFormat = "mp4";
    else if (options.DL_ConvertAudio2mp3 && audioOnly)
        m_dlObj->m_convertFormat = "mp3";
    // Must run before startDownload, which uses the save folder it sets on the driver.
    setTargetFolder();
    // An item with a list folder and frame "0x0" converts to mp3 whatever the options say.
    if (!m_info->dlfolder.isEmpty() && m_info->frame == "0x0")
        m_dlObj->m_convertFormat = "mp3";

    // Cleared so a full-disk wait of an earlier attempt cannot hold this run's countdown.
    m_fullDiskFolder.clear();
    m_dlObj->startDownload(record);
    m_state = DL_Downloading;

    // The md5 comes from the link and the driver's format id, and saveFormat writes the row once.
    if (m_info->md5.isEmpty()) {
        m_info->md5 = getStringMd5(m_info->url + m_dlObj->m_formatId);
        DLItemHost::instance().history().saveFormat(*m_info);
    }
    m_info->extformat = format ? format->ext : QString();
    m_fileSize = format ? format->filesize : 0;
    m_info->duration = formatDurationMs(record->m_duration);
    // Starting only when inactive keeps a running half-second tick from being restarted.
    if (!m_timer_progress->isActive())
        m_timer_progress->start(progressIntervalMs);
}

// Order of choice: an explicit format id, else the frame's resolution, else the record's default
// id; if none selects anything, 1920x1080p is tried.
void DLItemData::selectFormat(DLJsonData *record)
{
    QString id;
    if (isSet(m_info->formatid)) {
        id = m_info->formatid;
        record->selectFormatById(id);
    } else if (isSet(m_info->frame)) {
        record->selectFormatByResolution(m_info->frame);
    } else {
        id = record->m_defaultFormatId;
        record->selectFormatById(id);
    }
    if (!record->m_selected)
        record->selectFormatByResolution(fallbackQuality);
}

// The save folder, or for a playlist entry its list's subfolder in it, which
// the driver makes as it places the first file there: entries that leave
// unsaved leave no empty folder.
void DLItemData::setTargetFolder()
{
    // Backslashes become slashes, so the subfolder is joined with "/".
    QString folder = downloadOptions().saveFolder;
    folder.replace('\\', '/');
    m_dlObj->m_saveFolder = folder;
    m_dlObj->m_makesSaveFolder = false;
    // A list title of blanks and dots, or one that shows nothing, leaves no
    // name: its entries go where those of a list without a title go.
    QString name = titleAsName(m_info->dlfolder);
    if (name.isEmpty())
        return;
    const QDir saveDir(folder);
    // A name that already exists skips the probe; a name the file system refuses is replaced by
    // the md5 of this item's link.
    if (!saveDir.exists(name) && !takesFolderName(saveDir, name))
        name = getStringMd5(m_info->url);
    m_dlObj->m_saveFolder = folder + "/" + name;
    // Tells the driver to make the subfolder itself when it places the first file.
    m_dlObj->m_makesSaveFolder = true;
}

void DLItemData::downloadFinished_slots(void *djson)
{
    // A null record is ignored, leaving the state and the progress timer as they were.
    if (!djson)
        return;
    m_timer_progress->stop();
    const DLJsonData *record = static_cast<const DLJsonData *>(djson);
    // A failed run's output path may since hold another item's file of the same name.
    if (record->m_status == 3 && QFileInfo::exists(record->m_outputPath)) {
        m_state = DL_Finished;
        emit downloadFinished(this);
    } else {
        m_state = DL_DownloadFailed;
        // The driver's full-disk folder and free space are kept, so the countdown can wait for
        // room.
        m_fullDiskFolder = m_dlObj->m_fullDiskFolder;
        m_freeSpaceAtFailure = m_dlObj->m_freeSpaceAtFailure;
        withdrawSpeed();
        armAutoRedownload();
        // The row leaves the running download's line for the failure and its countdown.
        emit updateShow(this);
    }
    // Sent on both branches so the download queue can move on to the next item.
    emit updateDownload();
}

// Nothing of the item transfers any more: its speed leaves the total.
void DLItemData::withdrawSpeed()
{
    // Subtracting the last reported speed takes just this item's share out of the total; a last
    // speed of 2048 emits -2048.
    emit dlspeedChange(-m_lastSpeed);
    m_lastSpeed = 0;
}

void DLItemData::armAutoRedownload()
{
    m_autoredlCount = countdownSeconds;
    // Unlike reanalysis, no state test: callers set DL_DownloadFailed first.
    startCountdown(m_timer_autoredl, "Not Auto Redownload...1");
}

void DLItemData::m_timer_autoredl_slots()
{
    // A full disk holds the countdown without counting it down; once room appears, counting starts
    // from where it stood.
    if (diskStillFull())
        return;
    if (!countdownExpired(m_timer_autoredl, m_autoredlCount, DL_DownloadFailed))
        return;
    m_state = DL_WaitDownload;
    emit updateDownload();
    emit updateShow(this);
}

bool DLItemData::waitsForSpace() const
{
    return m_state == DL_DownloadFailed && !m_fullDiskFolder.isEmpty();
}

// Asked at every tick of the countdown, which holds meanwhile.
bool DLItemData::diskStillFull()
{
    if (!waitsForSpace())
        return false;
    // QStorageInfo describes the folder's volume; an invalid one ends the wait instead of holding
    // it.
    const QStorageInfo disk(m_fullDiskFolder);
    // Room must exceed the free space at failure: a failure at 100 MB free keeps waiting while 100
    // MB or less is free.
    if (disk.isValid() && disk.bytesAvailable() <= m_freeSpaceAtFailure)
        return true;
    m_fullDiskFolder.clear();
    // The row turns from the full disk to the countdown.
    emit updateShow(this);
    return false;
}

void DLItemData::m_timer_progress_slots()
{
    // Emits the change since the last tick so listeners can keep a running total: 3000 after 1000
    // emits +2000.
    const int speed = currentSpeed();
    emit dlspeedChange(speed - m_lastSpeed);
    m_lastSpeed = speed;
    m_info->progress = currentProgress();
    emit updateProgress(this);
}

int DLItemData::currentSpeed() const
{
    if (m_state != DL_Downloading || !m_dlObj || !m_dlObj->m_infoJson)
        return 0;
    const DLJsonData *record = m_dlObj->m_infoJson;
    // A stalled transfer reports 0 whatever speed text the record still holds.
    return record->isTransferStalled() ? 0 : parseSpeed(record->m_speedText);
}

int DLItemData::parseSpeed(const QString &speedText)
{
    static const struct {
        const char *unit;
        double factor;
    } units[] = {{"KB/s", 1024.0}, {"MB/s", 1024.0 * 1024}, {"GB/s", 1024.0 * 1024 * 1024}};
    for (const auto &unit : units) {
        if (!speedText.contains(QLatin1String(unit.unit)))
            continue;
        QString number = speedText;
        number.remove(QLatin1String(unit.unit));
        bool ok = false;
        const double value = number.trimmed().toDouble(&ok);
        // An unparsable number, as in "Unknown KB/s", gives 0.
        if (!ok)
            return 0;
        const double bytes = value * unit.factor;
        // Values outside the int range give 0 instead of overflowing the cast.
        if (bytes >= 2147483647.0 || bytes <= -2147483648.0)
            return 0;
        return static_cast<int>(bytes);
    }
    return 0;
}

int DLItemData::currentProgress()
{
    // Stored progress counts only from 1 to 9999, other values as 0; the larger of stored and
    // record progress wins, so progress shown never falls below what was stored.
    const int stored = m_info->progress >= 1 && m_info->progress <= 9999 ? m_info->progress : 0;
    if (!m_dlObj || !m_dlObj->m_infoJson)
        return stored;
    const DLJsonData *record = m_dlObj->m_infoJson;
    const bool stalled = record->isTransferStalled();
    // Besides the progress, refreshes the speed, ETA and size texts for the row; a stall shows no
    // speed and "--" as ETA.
    m_speedText = stalled ? QString() : record->m_speedText;
    m_etaText = stalled ? QStringLiteral("--") : record->m_etaText;
    m_fileSize = record->selectedFormatFileSize();
    return qMax(stored, static_cast<int>(record->m_progress));
}

DLItemInfo *DLItemData::takeFileInfo()
{
    // Without an analysed record m_info is returned unchanged; the pointer stays owned by this
    // item either way.
    if (!m_dlObj || !m_dlObj->m_infoJson)
        return m_info;
    DLJsonData *record = m_dlObj->m_infoJson;
    m_info->finishfilename = record->m_outputPath;
    // The size is measured on disk; QFileInfo gives 0 for a file that does not exist.
    const qint64 size = QFileInfo(record->m_outputPath).size();
    if (record->m_selected) {
        record->m_selected->filesize = size;
        m_info->extformat = record->m_selected->ext;
    }
    m_info->thumb = m_dlObj->m_itemFolder + "/thumb.jpg";
    m_fileSize = size;
    m_info->duration = formatDurationMs(record->m_duration);
    m_info->unsavedSubtitles = m_dlObj->m_unsavedSubtitles;
    return m_info;
}

QStringList DLItemData::takeCachedFiles()
{
    if (!m_dlObj || !m_dlObj->m_infoJson)
        return QStringList();
    // exchange leaves the record's list empty, so a second call returns nothing.
    return std::exchange(m_dlObj->m_infoJson->m_cachedFiles, QStringList());
}

// ---- user operations ----

void DLItemData::pauseDownload()
{
    // Countdowns and progress ticks stop even when the state below turns out not to be pausable.
    stopCountdowns();
    if (m_timer_progress && m_timer_progress->isActive())
        m_timer_progress->stop();
    // Only DL_Downloading, DL_DownloadFailed and DL_WaitDownload pause; a running download also
    // loses its process and speed share.
    if (m_state == DL_Downloading) {
        killDriver();
        withdrawSpeed();
    } else if (m_state != DL_DownloadFailed && m_state != DL_WaitDownload) {
        return;
    }
    m_state = DL_DownloadPaused;
    emitQueueChanged();
}

void DLItemData::pauseAnalysis()
{
    stopCountdowns();
    if (m_timer_progress && m_timer_progress->isActive())
        m_timer_progress->stop();
    // Analysis pauses from DL_Parsing, DL_Reset, DL_WaitParse or DL_ParseFailed; only DL_Parsing
    // has a process to end.
    if (m_state == DL_Parsing)
        killDriver();
    else if (m_state != DL_Reset && m_state != DL_WaitParse && m_state != DL_ParseFailed)
        return;
    m_state = DL_ParsePaused;
    emit updateParsed();
    emit updateShow(this);
}

void DLItemData::resumeDownload()
{
    if (m_state == DL_DownloadPaused)
        resumeQueued();
}

void DLItemData::resumeQueued()
{
    // Unlike resumeDownload, takes any state straight to DL_WaitDownload.
    m_state = DL_WaitDownload;
    emit updateShow(this);
    emit updateParsed();
    emit updateDownload();
}

void DLItemData::resumeAnalysis()
{
    if (m_state != DL_ParsePaused)
        return;
    m_state = DL_WaitParse;
    emit updateParsed();
    emit updateShow(this);
}

void DLItemData::retryNow()
{
    // Skips any countdown and disk wait; download failures go back to the download queue, parse
    // failures to analysis, any other state stays but is still announced.
    stopCountdowns();
    m_fullDiskFolder.clear();
    if (m_state == DL_DownloadFailed) {
        m_state = DL_WaitDownload;
        emit updateShow(this);
    } else if (m_state == DL_ParseFailed) {
        m_state = DL_WaitParse;
    }
    emitQueueChanged();
}

void DLItemData::stopItem()
{
    // The state is left as it was; only timers, the process and the speed share end.
    stopCountdowns();
    if (m_timer_progress)
        m_timer_progress->stop();
    m_autoredlCount = 0;
    killDriver();
    emitQueueChanged();
    withdrawSpeed();
}

void DLItemData::deleteItem()
{
    stopCountdowns();
    if (m_timer_progress)
        m_timer_progress->stop();
    // When the list's own link was readded as an entry, that entry holds the history row, so it is
    // not removed.
    if (!m_ownUrlReadded)
        DLItemHost::instance().history().removeUnfinished(*m_info);
    killDriver();
}

RemovedDownload DLItemData::deleteWithLeftovers()
{
    RemovedDownload removed;
    // Tool groups are collected before deleteItem ends the driver's process; without a driver the
    // list is empty.
    removed.toolGroups = m_dlObj ? m_dlObj->endAllTools() : QList<qint64>();
    deleteItem();
    removed.url = m_info->url;
    removed.cacheFolder = getDownloadTempFolder();
    removed.stems = workFileStems();
    return removed;
}

QStringList DLItemData::workFileStems() const
{
    // Stems from the stored link and format id, plus the driver's own.
    QStringList stems = DrovitzObj::workFileStems(m_info->url, m_info->formatid);
    // The driver's format is another after a fallback.
    if (m_dlObj)
        stems += m_dlObj->workFileStems();
    stems.removeDuplicates();
    return stems;
}

// ---- history ----

void DLItemData::saveProgress()
{
    // Takes the freshest progress, which also refreshes the speed and ETA texts.
    m_info->progress = currentProgress();
    DLItemHost::instance().history().saveProgress(*m_info);
}

// ---- playlists and channels ----

void DLItemData::getChannelInfoFinished_slots()
{
    // Cleared at every list analysis result; addChosenEntry sets it again if the list's link comes
    // back as an entry.
    m_ownUrlReadded = false;
    if (!m_dlObj)
        return;
    if (!m_dlObj->m_stepOk) {
        m_state = DL_ParseFailed;
        armAutoReanalysis();
        emit updateParsed();
        emit updateShow(this);
        return;
    }
    m_state = DL_ListExpanding;
    // A new timer is made for each expansion and ends in finishExpansion.
    load_channel_timer = new QTimer(this);
    connect(load_channel_timer, SIGNAL(timeout()), this, SLOT(load_channel_timer_slots()));
    m_channelChosen.clear();
    // A closed dialog or an empty choice drops the timer and removes the list item.
    if (!chooseEntries()) {
        delete load_channel_timer;
        load_channel_timer = nullptr;
        emit deleteDataItem(this);
        return;
    }
    m_channelNext = 0;
    DLItemHost::instance().showLoading(true, QString());
    load_channel_timer->start(expansionIntervalMs);
}

// False when the user closed the playlist dialog or chose nothing.
bool DLItemData::chooseEntries()
{
    const DownloadOptions &options = downloadOptions();
    const int entries = m_dlObj->m_entryUrls.size();
    m_channelSubLang = options.AutoDL_DLSubtitleLang;
    // Automatic when auto-download is on, the list has more than 1000 entries or its entries lack
    // titles: every index is chosen, so 3 entries give "0", "1", "2".
    if (options.AutoDL_Enabled || entries > entriesAlwaysAutomatic || m_dlObj->m_entriesWithoutTitle) {
        for (int i = 0; i < entries; ++i)
            m_channelChosen << QString::number(i);
        m_channelSubtitle = options.AutoDL_DLSubtitle;
        m_channelQuality = options.AutoDL_DLQuatily.isEmpty() ? QString(fallbackQuality) : options.AutoDL_DLQuatily;
        return true;
    }
    const DLItemHost::EntryChoice choice =
        DLItemHost::instance().chooseEntries(m_dlObj->m_listTitle, m_dlObj->m_entryNames, m_dlObj->m_entryUrls);
    if (!choice.accepted || choice.chosen.isEmpty())
        return false;
    m_channelChosen = choice.chosen;
    m_channelSubtitle = choice.subtitle;
    m_channelQuality = choice.quality;
    return true;
}

void DLItemData::load_channel_timer_slots()
{
    // A held lock skips this tick instead of blocking; the timer tries again 10 ms later.
    if (!m_lock.tryLockForWrite())
        return;
    if (m_channelNext >= m_channelChosen.size())
        finishExpansion();
    else
        addChosenEntry();
    m_lock.unlock();
}

void DLItemData::finishExpansion()
{
    // deleteLater, since this runs inside the timer's own timeout.
    load_channel_timer->stop();
    load_channel_timer->deleteLater();
    load_channel_timer = nullptr;
    m_channelNext = 0;
    DLItemHost &host = DLItemHost::instance();
    host.showLoading(false, QString());
    emit updateParsed();
    // Once all chosen entries are readded, the list item asks for its own removal.
    emit deleteDataItem(this);
}

void DLItemData::addChosenEntry()
{
    DLItemHost &host = DLItemHost::instance();
    const int total = m_channelChosen.size();
    // Chosen entries hold indexes as text; value() gives an empty string for an index out of
    // range.
    const int index = m_channelChosen.at(m_channelNext).toInt();
    const QString url = m_dlObj->m_entryUrls.value(index);
    const QString title = boundedTitle(m_dlObj->m_entryNames.value(index));

    // Each entry's item folder is named by the md5 of its link; ChannelIndex records its 1-based
    // position, so the first entry gets "1".
    const QString folder = makeItemFolder(getStringMd5(url));
    QSettings config(folder + "/config.ini", QSettings::IniFormat);
    config.setValue("ChannelIndex", QString::number(m_channelNext + 1));
    // The entry keeps the name the list showed: a feed's entry is often a
    // bare file that the tool would name after its address.
    if (!m_dlObj->m_entriesWithoutTitle)
        config.setValue("ChannelTitle", title);

    DLItemInfo record;
    record.isenabled = true;
    record.url = url;
    record.frame = m_channelQuality;
    // The list's title becomes the entry's subfolder through setTargetFolder.
    record.dlfolder = boundedTitle(m_dlObj->m_listTitle);
    record.name = title;
    record.issubtitle = m_channelSubtitle;
    record.subtitlelang = m_channelSubLang;
    // The list's own link takes over the list's row (DownloadQueue::heldRowsOf).
    if (url == m_info->url)
        m_ownUrlReadded = true;

    // The downloading list refuses a link it holds, and gives the entry its
    // row and the choices in it.
    const bool isLast = m_channelNext == total - 1;
    // The counter advances whatever readdItem returns.
    host.readdItem(record, isLast);
    ++m_channelNext;
    // The loading text counts entries done, as "Analyzing...3 / 10".
    host.showLoading(true, tr("Analyzing...") + QString::number(m_channelNext) + " / " + QString::number(total));
}
