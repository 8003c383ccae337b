#include "download/drovitzobj.h"

#include "download/history/cachedfiles.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/ffmpegjobrunner.h"
#include "download/ffmpegoutputreader.h"
#include "download/outputnames.h"
#include "download/runwatch.h"
#include "download/savefoldermove.h"
#include "download/workfilelisting.h"
#include "platform/clock.h"
#include "platform/noreplacemove.h"
#include "platform/toolprocess.h"
#include "services/filecomparison.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/processvalues.h"
#include "services/proxydetection.h"
#include "services/toolpaths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStorageInfo>
#include <QTimer>

#include <cerrno>
#include <utility>

namespace {

// Room a file name keeps for " (n)" and "." before the extension.
constexpr int uniqueSuffixReserve = 12;

// What a stop may take of the GUI thread.
constexpr int stopBudgetMs = 400;

// Bounds of what a site sends, far above any real thumbnail or subtitle. A
// thumbnail's time is bounded by its run's watchdog.
constexpr qint64 thumbnailMaxBytes = 50 * 1024 * 1024;
constexpr qint64 subtitleMaxBytes = 100 * 1024 * 1024;
constexpr int subtitleMaxSeconds = 600;
const char thumbnailPrefix[] = "thumb.";
// A download run none of whose files changed for this long has stalled; a
// bound on the whole run would end a long video.
constexpr int stallSeconds = 600;

int drawRetryDelay()
{
    return int(QRandomGenerator::global()->bounded(1000)) + 500;
}

} // namespace

DrovitzObj::DrovitzObj(QObject *parent)
    : QObject(parent),
      downLoadThread(new ToolProcess(this)),
      m_runJson(nullptr),
      dlThread_Timer(new QTimer(this)),
      m_processFinished(false),
      convertJob(new FfmpegJobRunner(this)),
      convertProcess(&convertJob->process()),
      m_ffmpegJob(0),
      m_withSubtitles(false),
      m_isList(false),
      m_entriesWithoutTitle(false),
      m_subListState(false),
      m_infoJson(nullptr),
      m_itemFolder(getDownloadTempFolder()),
      m_runType(Run_None),
      m_stepOk(false),
      m_completeSeen(false),
      m_subListParsed(false),
      m_subtitleOnlyDone(false),
      m_reusedTempFile(false),
      m_noSubtitles(false),
      m_partIndex(-1),
      m_partCount(1),
      m_tries(0),
      m_killed(false),
      m_formatUnavailable(false),
      m_convertInputBytes(0),
      m_ageGated(false),
      m_listIndex(-1),
      m_retryDelay(200),
      m_freeSpaceAtFailure(0),
      m_placedCopyComparison(new FileComparison(this)),
      m_saveMove(new SaveFolderMove(this)),
      m_workFileListing(new WorkFileListing(this)),
      m_runWatch(new RunWatch(this))
{
    connect(m_placedCopyComparison, &FileComparison::compared, this, &DrovitzObj::placedCopyCompared);
    connect(downLoadThread, SIGNAL(finished(int)), this, SLOT(downLoadThread_Finished(int)));
    connect(downLoadThread, SIGNAL(readyReadStandardOutput()), this, SLOT(downLoadThread_StandardOutput()));
    // Error lines are read as they come too, so the last one of a run is never lost.
    connect(downLoadThread, SIGNAL(readyReadStandardError()), this, SLOT(downLoadThread_StandardOutput()));
    connect(convertJob, &FfmpegJobRunner::finished, this, &DrovitzObj::convertProcess_Finished);
    connect(convertJob, &FfmpegJobRunner::outputReady, this, &DrovitzObj::convertProcess_StandardOutput_slots);
    connect(m_workFileListing, &WorkFileListing::listed, this, &DrovitzObj::workFileListed);
    connect(dlThread_Timer, SIGNAL(timeout()), this, SLOT(dlThread_Timer_slots()));
    connect(downLoadThread, &QProcess::errorOccurred, this, &DrovitzObj::downLoadThread_StartFailed);
    connect(m_runWatch, &RunWatch::stalled, this, [this] {
        qDebug("Process is stalled........");
        cutRun();
    });
    connect(m_runWatch, &RunWatch::boundPassed, this, &DrovitzObj::cutRun);
}

// The driver owns its info records; the item only borrows them.
DrovitzObj::~DrovitzObj()
{
    releaseInfoRecords();
}

void DrovitzObj::getInfo(const QString &url, bool isList)
{
    m_url = url;
    m_errorText.clear();
    m_stepOk = true;
    m_tries = 5;
    m_convertFormat.clear();
    m_subtitleLang.clear();
    m_autoProxy.clear();
    m_subtitleLangs.clear();
    m_entriesWithoutTitle = false;
    m_noSubtitles = false;
    m_killed = false;
    m_isList = isList;
    if (isYoutubeChannelUrl(url) || isBilibiliListUrl(url)) {
        downloadChannelList();
        return;
    }
    m_runType = Run_Info;
    scheduleStep(drawRetryDelay(), &DrovitzObj::redownload_slots);
}

void DrovitzObj::startDownload(DLJsonData *djson)
{
    m_tries = 5;
    m_errorText.clear();
    m_unsavedSubtitles.clear();
    m_droppedSubtitleLangs.clear();
    m_fullDiskFolder.clear();
    downloadVideo(djson);
}

bool DrovitzObj::killProcess()
{
    m_killed = true;
    ++m_killGeneration;
    m_saveMove->cancel();
    m_workFileListing->abandon();
    m_placedCopyComparison->abandon();
    // An ffmpeg job runs on to its end, but belongs to no later run of this item.
    if (convertProcess->state() != QProcess::NotRunning)
        m_ffmpegJobAbandoned = true;
    dlThread_Timer->stop();
    m_runWatch->stop();
    m_cutInput.clear();
    // The whole stop fits in its 400 ms: the grace plus the reap after SIGKILL.
    downLoadThread->stopGroup(stopBudgetMs - ToolProcess::killReapMs);
    // close() would wait for a leader not reaped yet; its late finish is
    // ignored (m_killed), and the next start ends it unreported.
    if (downLoadThread->state() == QProcess::NotRunning)
        downLoadThread->close();
    return downLoadThread->state() == QProcess::NotRunning;
}

QList<qint64> DrovitzObj::endAllTools()
{
    // The downloader and the jobs of a thumbnail are its tool processes.
    const QList<ToolProcess *> tools = findChildren<ToolProcess *>(QString(), Qt::FindDirectChildrenOnly);
    QList<qint64> groups{convertProcess->processGroupId()};
    for (const ToolProcess *tool : tools)
        groups << tool->processGroupId();
    killProcess();
    convertJob->abandon();
    for (ToolProcess *tool : tools)
        tool->stopGroup(0);
    return groups;
}

// A step scheduled before a kill is dropped, so that an item stopped and
// started again in the meantime runs its new chain only.
void DrovitzObj::scheduleStep(int delayMs, void (DrovitzObj::*step)())
{
    const int generation = m_killGeneration;
    QTimer::singleShot(delayMs, this, [this, generation, step] {
        if (generation == m_killGeneration)
            (this->*step)();
    });
}

void DrovitzObj::startTimeoutTimer(int seconds)
{
    m_processFinished = false;
    if (dlThread_Timer->isActive())
        dlThread_Timer->stop();
    dlThread_Timer->setInterval(Clock::scaledInterval(qMax(seconds, 60) * 1000));
    dlThread_Timer->setSingleShot(true);
    dlThread_Timer->start();
}

bool DrovitzObj::isUseYouget() const
{
    return QFileInfo::exists(yougetPath()) && downloadOptions().useYouget;
}

QString DrovitzObj::outputBaseName() const
{
    if (!m_infoJson)
        return QString();
    QString title = m_listEntryTitle;
    if (title.isEmpty())
        title = m_infoJson->m_playlistTitle;
    if (title.isEmpty())
        title = m_infoJson->m_title;
    // A title made only of characters a file name cannot take ("../", blanks
    // and dots) or of characters that show nothing gives way to the video's
    // id, so that no name starts or ends with a blank, none looks empty and no
    // file is named by its number alone.
    QString name;
    for (const QString &candidate : {title, m_infoJson->m_fileId, QStringLiteral("video")}) {
        name = titleAsName(candidate);
        if (!name.isEmpty())
            break;
    }
    if (downloadOptions().channelIndex && m_listIndex >= 0)
        name = QString::number(m_listIndex) + "-" + name;
    return name;
}

QString DrovitzObj::uniqueOutputPath(DLJsonData *djson, const QString &ext) const
{
    QString extension = ext;
    if (extension.isEmpty() && djson && djson->m_selected)
        extension = djson->m_selected->ext;
    const QStringList extensions = outputExtensions(djson, extension);
    // A title longer than the file system allows is cut by bytes, keeping room
    // for " (n)" and the longest extension.
    int extensionBytes = 0;
    for (const QString &each : extensions)
        extensionBytes = qMax(extensionBytes, int(each.toUtf8().size()));
    const QString name =
        cutToUtf8Bytes(outputBaseName(), maxFileNameBytes - uniqueSuffixReserve - extensionBytes).trimmed();
    const QString stem = freeNumberedStem(m_saveFolder + "/" + name, [&](const QString &candidate) {
        return outputStemTaken(candidate, extensions);
    });
    return stem + "." + extension;
}

// The video, the file a merge or conversion makes of it and their subtitles
// all share one stem, so it must be free for every one of them.
QStringList DrovitzObj::outputExtensions(DLJsonData *djson, const QString &extension) const
{
    QStringList extensions{extension};
    if (!djson)
        return extensions;
    FfmpegCommandLine::MergeRequest request = mergeRequest(djson);
    request.videoPath = tempFilePath(djson, QString());
    const QString merged = FfmpegCommandLine::finalExtension(request);
    if (!merged.isEmpty() && merged != extension)
        extensions << merged;
    return extensions;
}

QString DrovitzObj::md5Hex(const QString &text)
{
    return getStringMd5(text);
}

QString DrovitzObj::tempBaseName(const QString &suffix) const
{
    return workFileStem(m_url, m_formatId, suffix);
}

QString DrovitzObj::workFileStem(const QString &url, const QString &formatId, const QString &suffix)
{
    return md5Hex(url + formatId + suffix);
}

QStringList DrovitzObj::workFileStems(const QString &url, const QString &formatId)
{
    if (url.isEmpty() || formatId.isEmpty())
        return QStringList();
    return {workFileStem(url, formatId, QString()), workFileStem(url, formatId, QStringLiteral("audio"))};
}

QStringList DrovitzObj::workFileStems() const
{
    return workFileStems(m_url, m_formatId);
}

QString DrovitzObj::tempFilePath(DLJsonData *djson, const QString &suffix) const
{
    QString extension;
    if (djson && djson->m_selected)
        extension = djson->m_selected->ext;
    return getDownloadTempFolder() + "/" + tempBaseName(suffix) + "." + extension;
}

// ---- finish dispatcher ----

void DrovitzObj::downLoadThread_Finished(int index)
{
    Q_UNUSED(index)
    qDebug("DL Thread type=%d finished...", int(m_runType));
    if (m_killed)
        return;
    m_processFinished = true;
    if (dlThread_Timer->isActive())
        dlThread_Timer->stop();
    drainToolOutput();
    m_runWatch->stop();
    if (dropCutInput())
        return;
    if (isUseYouget()) {
        if (m_runType == Run_Info)
            yougetInfoFinished();
        else if (m_runType == Run_Video)
            downLoadThread_Finished_Type3();
        else if (m_runType == Run_List)
            yougetChannelFinished();
        return;
    }
    switch (m_runType) {
    case Run_Info: downLoadThread_Finished_Type1(); break;
    case Run_Thumbnail: downLoadThread_Finished_Type2(); break;
    case Run_Video: downLoadThread_Finished_Type3(); break;
    case Run_SubtitleList: downLoadThread_Finished_Type4(); break;
    case Run_Audio: downLoadThread_Finished_Type5(); break;
    case Run_List: downLoadThread_Finished_Type6(); break;
    default: break;
    }
}

void DrovitzObj::drainToolOutput()
{
    // Whatever is still in the pipes belongs to this run; a cached result has no process.
    if (downLoadThread->isOpen())
        downLoadThread_StandardOutput();
}

void DrovitzObj::downLoadThread_StartFailed(QProcess::ProcessError error)
{
    // A tool that cannot start never sends finished(); the run fails like any other.
    if (error != QProcess::FailedToStart)
        return;
    qDebug("Tool failed to start: %s", qUtf8Printable(downLoadThread->program()));
    downLoadThread_Finished(-1);
}

void DrovitzObj::retryOrGiveUpAnalysis()
{
    --m_tries;
    if (m_tries > 0) {
        scheduleStep(m_retryDelay, &DrovitzObj::redownload_slots);
        return;
    }
    m_stepOk = false;
    keepToolFailureCause();
    emit getInfoFinished();
}

void DrovitzObj::keepToolFailureCause()
{
    // A refused proxy setting has said why already.
    if (m_errorText.isEmpty())
        m_errorText = redactProxyCredentials(m_toolFailureCause);
}

void DrovitzObj::downLoadThread_Finished_Type1()
{
    if (m_runType != Run_Info)
        return;
    const QString jsonPath = largestJsonFile();
    if (jsonPath.isEmpty()) {
        if (m_ageGated) {
            m_stepOk = false;
            keepToolFailureCause();
            emit getInfoFinished();
            return;
        }
        retryOrGiveUpAnalysis();
        return;
    }
    adoptSystemProxy();
    // Freshness was decided before the run; asking now would judge the file
    // just fetched by the old date.
    const bool wasCached = m_infoWasCached;
    {
        QSettings config = itemConfig();
        config.setValue("LoadJsonDate", Clock::today().toString("yyyy-MM-dd"));
        config.setValue("LoadJsonName", jsonPath);
    }
    m_stepOk = true;
    loadInfoJson(m_itemFolder);
    if (!m_infoJson) {
        m_stepOk = false;
        retryOrGiveUpAnalysis();
        return;
    }
    if (isBilibiliUrl(m_url)) {
        applyBiliPageTitle();
    } else if (infoFolderHoldsList()) {
        // A link that turned out to be a list (a feed, a page of several
        // videos) is expanded like a channel link, one item per entry.
        downloadChannelList();
        return;
    }
    if (wasCached)
        scheduleStep(100, &DrovitzObj::downloadSubtitlesList_slots);
    else
        scheduleStep(100, &DrovitzObj::downloadThumb_slots);
}

QString DrovitzObj::largestJsonFile() const
{
    const QFileInfoList files = QDir(m_itemFolder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Size | QDir::Reversed);
    qDebug("count = %d", int(files.size()));
    QString last;
    int jsonCount = 0;
    for (const QFileInfo &file : files) {
        if (file.suffix() != "json")
            continue;
        last = file.absoluteFilePath();
        ++jsonCount;
        qDebug("filepathStr = %s", qUtf8Printable(last));
    }
    qDebug("count = %d", jsonCount);
    return last;
}

void DrovitzObj::applyBiliPageTitle()
{
    parseBiliPages(m_output);
    m_output.clear();
    for (int i = 0; i < m_entryNames.size() && i < m_entryUrls.size(); ++i) {
        const QString name = titleAsName(m_entryNames.at(i));
        if (name.isEmpty() || m_entryUrls.at(i).compare(m_url, Qt::CaseInsensitive) != 0)
            continue;
        m_infoJson->m_title = name;
        m_infoJson->m_playlistTitle = name;
    }
    m_entryNames.clear();
    m_entryUrls.clear();
}

void DrovitzObj::downLoadThread_Finished_Type2()
{
    if (m_runType != Run_Thumbnail)
        return;
    ensureThumbJpg();
    scheduleStep(100, &DrovitzObj::downloadSubtitlesList_slots);
}

void DrovitzObj::downLoadThread_Finished_Type4()
{
    if (m_runType != Run_SubtitleList)
        return;
    parseSubtitlesList(m_subListOutput);
    m_subListOutput.clear();
    if (m_noSubtitles) {
        QSettings config = itemConfig();
        config.setValue("subtitles", QString());
        config.setValue("AutoCaption", QString());
        config.setValue("isLoadLang", "YES");
        config.sync();
        emit getInfoFinished();
        return;
    }
    if (!m_subListParsed) {
        --m_tries;
        if (m_tries > 3)
            scheduleStep(m_retryDelay, &DrovitzObj::redownload_slots);
        else
            emit getInfoFinished();
        return;
    }
    {
        QSettings config = itemConfig();
        config.setValue("subtitles", joinWithCommas(m_subtitleLangs));
        config.setValue("AutoCaption", joinWithCommas(m_autoCaptionLangs));
        config.setValue("isLoadLang", "YES");
    }
    emit getInfoFinished();
}

QString DrovitzObj::joinWithCommas(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += item + ",";
    return text;
}

void DrovitzObj::downLoadThread_Finished_Type6()
{
    if (m_runType != Run_List)
        return;
    if (isBilibiliListUrl(m_url))
        parseBiliPages(m_output);
    else
        parsePlaylistEntries(m_output);
    m_output.clear();
    if (m_entryNames.isEmpty()) {
        retryOrGiveUpList();
        return;
    }
    m_stepOk = true;
    if (m_tries < 4)
        adoptSystemProxy();
    storeChannelList();
    emit getChannelListFinished();
}

void DrovitzObj::retryOrGiveUpList()
{
    m_stepOk = false;
    --m_tries;
    if (m_tries > 0) {
        scheduleStep(m_retryDelay, &DrovitzObj::redownload_slots);
        return;
    }
    keepToolFailureCause();
    emit getChannelListFinished();
}

void DrovitzObj::storeChannelList()
{
    QSettings config = itemConfig();
    const int count = qMin(m_entryNames.size(), m_entryUrls.size());
    config.setValue("isLoadChannelItem", "YES");
    config.setValue("ChannelName", m_listTitle);
    config.setValue("Channel_ITEMCount", QString::number(count));
    config.setValue("LoadChannelDate", Clock::today().toString("yyyy-MM-dd"));
    config.setValue("Channel_ITEM_NO_TITLE", m_entriesWithoutTitle ? "TRUE" : "FALSE");
    for (int i = 0; i < count; ++i) {
        config.setValue("Item_Name_" + QString::number(i), m_entryNames.at(i));
        config.setValue("Item_URL_" + QString::number(i), m_entryUrls.at(i));
    }
}

void DrovitzObj::adoptSystemProxy()
{
    if (m_tries <= 3 && !m_autoProxy.isEmpty() && programProxy().userProxy.isEmpty())
        programProxy().userProxy = m_autoProxy;
}

void DrovitzObj::retryOrGiveUpDownload()
{
    // Another run would only fill the disk again.
    if (m_runFilledDisk) {
        noteFullDisk(getDownloadTempFolder());
        failDownload();
        return;
    }
    --m_tries;
    if (m_tries > 0) {
        scheduleStep(m_retryDelay, &DrovitzObj::redownload_slots);
        return;
    }
    // Only the rename at the very end creates the final file, so a failed
    // download has nothing of its own in the save folder to remove.
    keepToolFailureCause();
    failDownload();
}

bool DrovitzObj::downloadRunCompleted(DriverRun runType)
{
    if (m_runType != runType)
        return false;
    if (!m_runJson) {
        emit downloadFinished(nullptr);
        return false;
    }
    drainToolOutput();
    if (!m_completeSeen) {
        retryOrGiveUpDownload();
        return false;
    }
    return true;
}

void DrovitzObj::failDownload()
{
    m_runJson->m_status = 4;
    emit downloadFinished(m_runJson);
}

void DrovitzObj::downLoadThread_Finished_Type3()
{
    if (!downloadRunCompleted(Run_Video))
        return;
    if (m_partIndex >= 0) {
        if (m_partIndex < m_partCount - 1) {
            scheduleStep(200, &DrovitzObj::redownload_slots);
            return;
        }
        concatParts(m_runJson);
        return;
    }
    if (!QFileInfo::exists(m_runJson->m_workPath)) {
        failDownload();
        return;
    }
    if (startSubtitleFallback())
        return;
    finishSingleFile();
}

bool DrovitzObj::startSubtitleFallback()
{
    // you-get has no subtitle-only run; its download goes straight on.
    if (!m_withSubtitles || m_subtitleOnlyDone || isUseYouget())
        return false;
    if (!m_subtitleLangs.isEmpty() || !m_autoCaptionLangs.isEmpty() || hasSavedVttFile(m_runJson))
        return false;
    const QString lang = m_subtitleLang == "zh" ? QStringLiteral("zh-Hans") : QStringLiteral("en");
    m_autoCaptionLangs.append(lang);
    m_subtitleLang = lang;
    downloadSubtitlesOnly(m_runJson);
    return true;
}

void DrovitzObj::finishSingleFile()
{
    listWorkFile();
}

void DrovitzObj::workFileListed(bool answered)
{
    if (m_killed || !m_runJson)
        return;
    if (!answered || !FfmpegOutputReader::hasPictureOrSoundStream(m_workFileListing->output())) {
        refuseWorkFile();
        return;
    }
    const QString workPath = m_runJson->m_workPath;
    if (checkVideoHadAudioString(m_runJson)) {
        const QString workExt = workPath.mid(workPath.lastIndexOf('.') + 1);
        if (!m_convertFormat.isEmpty() && m_convertFormat != workExt) {
            convertVideoAndAudio(m_runJson);
            return;
        }
        if (m_runJson->m_selected) {
            const qint64 size = QFileInfo(workPath).size();
            m_runJson->m_selected->filesize = size;
            m_runJson->m_selected->totalFilesize = size;
        }
        saveWorkFile();
        return;
    }
    if (!m_reusedTempFile)
        itemConfig().setValue("TempVideo_OK", workPath);
    if (m_runJson->selectAudioFormat(false) && autoSelectAudiotoDownload(m_runJson))
        return;
    saveWorkFile();
}

void DrovitzObj::saveWorkFile()
{
    const SavedExtension::Choice container = workFileContainer();
    if (container.remux) {
        remuxWorkFile(m_runJson, container.extension);
        return;
    }
    moveIntoSaveFolder(m_runJson->m_workPath, container.extension, &DrovitzObj::workFileMoved);
}

void DrovitzObj::moveIntoSaveFolder(const QString &source, const QString &extension,
                                    void (DrovitzObj::*done)(const QString &target, int error))
{
    m_recordFailure.clear();
    if (m_makesSaveFolder)
        QDir().mkdir(m_saveFolder);
    disconnect(m_saveMove, &SaveFolderMove::finished, this, nullptr);
    connect(m_saveMove, &SaveFolderMove::finished, this, done);
    // The row goes on showing the download until the file is in place.
    DLJsonData *record = m_runJson;
    m_saveMove->start(source, m_saveFolder, [this, record, source, extension] {
        // No move without its record: a stop after it would copy the file again.
        const QString target = uniqueOutputPath(record, extension);
        return recordPlacement(source, target) ? target : QString();
    });
}

void DrovitzObj::workFileMoved(const QString &target, int error)
{
    if (target.isEmpty()) {
        qDebug("Cannot move %s into %s", qUtf8Printable(m_runJson->m_workPath), qUtf8Printable(m_saveFolder));
        keepSaveFolderFailure(error);
        failDownload();
        return;
    }
    finishPlacedFile(target, QStringList{m_runJson->m_workPath});
}

void DrovitzObj::finishPlacedFile(const QString &target, const QStringList &cachedFiles)
{
    if (!finishMoveIntoPlace(target)) {
        m_errorText = m_recordFailure;
        failDownload();
        return;
    }
    m_runJson->m_cachedFiles = cachedFiles;
    m_runJson->m_status = 3;
    m_runJson->m_progress = 10000;
    emitDownloadFinished();
}

// The cached files stay until the finish is recorded: a restart in between
// finds the download finished instead of copying it again. The history
// removes those it was given once the finish is written; the rest (an item
// running on its own, with no one to record it) go here.
void DrovitzObj::emitDownloadFinished()
{
    DLJsonData *record = m_runJson;
    emit downloadFinished(record);
    if (record)
        removeCachedFiles(std::exchange(record->m_cachedFiles, QStringList()));
}

bool DrovitzObj::finishMoveIntoPlace(const QString &target)
{
    m_runJson->m_outputPath = target;
    // The finish is recorded last: a start after a stop before it still
    // moves the subtitles.
    moveSubtitleFiles();
    return recordCompletedFile(m_runJson);
}

void DrovitzObj::keepSaveFolderFailure(int error)
{
    if (error == ENOSPC)
        holdRetryForSpace(m_saveFolder);
    // The move did not start when its record could not be written.
    m_errorText = !m_recordFailure.isEmpty() ? m_recordFailure
                                             : QDir::toNativeSeparators(m_saveFolder) + ": " + qt_error_string(error);
}

void DrovitzObj::downLoadThread_Finished_Type5()
{
    if (!downloadRunCompleted(Run_Audio))
        return;
    qDebug("downLoadThread_Finished convert audio true\n");
    if (QFileInfo::exists(m_audioFile)) {
        if (!m_reusedTempFile)
            itemConfig().setValue("TempAudio", m_audioFile);
        convertVideoAndAudio(m_runJson);
        return;
    }
    m_runJson->m_progress = 10000;
    failDownload();
}

// ---- retries, watchdog ----

void DrovitzObj::redownload_slots()
{
    m_retryDelay = drawRetryDelay();
    if (m_killed)
        return;
    qDebug("...try_download = %d...", m_tries);
    switch (m_runType) {
    case Run_Info: downloadJson(); break;
    case Run_Thumbnail: downloadThumb(); break;
    case Run_Video: downloadVideo(m_runJson); break;
    case Run_SubtitleList: downloadSubtitlesList(); break;
    case Run_Audio:
        if (!autoSelectAudiotoDownload(m_runJson))
            emit downloadFinished(m_runJson);
        break;
    case Run_List: downloadChannelList(); break;
    default: break;
    }
}

void DrovitzObj::downloadThumb_slots()
{
    downloadThumb();
}

void DrovitzObj::downloadSubtitlesList_slots()
{
    m_tries = 5;
    downloadSubtitlesList();
}

void DrovitzObj::checkisDLFinished_slots()
{
    if (!m_runJson)
        return;
    m_runJson->m_status = 3;
    m_runJson->m_progress = 10000;
    emit downloadFinished(m_runJson);
}

void DrovitzObj::dlThread_Timer_slots()
{
    if (m_processFinished)
        return;
    qDebug("Process is timeout........");
    cutRun();
}

// The finish comes from the event loop once the tool has ended, and treats
// the run as failed or retries; what it was writing of a bounded input goes.
void DrovitzObj::cutRun()
{
    m_cutInput = m_runWatch->boundedInput();
    downLoadThread->terminateGroup(ToolProcess::defaultGraceMs);
}

// ---- bounds ----

void DrovitzObj::watchRun()
{
    switch (m_runType) {
    case Run_Thumbnail:
        m_runWatch->start(m_itemFolder, thumbnailPrefix, 0);
        m_runWatch->bound(thumbnailPrefix, thumbnailMaxBytes, 0);
        break;
    case Run_Video:
        m_runWatch->start(getDownloadTempFolder(), tempBaseName(QString()), stallSeconds);
        break;
    case Run_Audio:
        m_runWatch->start(getDownloadTempFolder(), tempBaseName("audio"), stallSeconds);
        break;
    default:
        m_runWatch->stop();
        break;
    }
}

// The downloader writes one subtitle after the other, before the video.
void DrovitzObj::boundSubtitleWrite(const QString &suffix)
{
    m_boundSubtitle = suffix;
    m_runWatch->bound(tempBaseName(QString()) + "." + suffix, subtitleMaxBytes, subtitleMaxSeconds);
}

// True when a download cut short in a subtitle runs again without it.
bool DrovitzObj::dropCutInput()
{
    const QString input = std::exchange(m_cutInput, QString());
    if (input.isEmpty())
        return false;
    RunWatch::removeFilesStartingWith(input);
    // A thumbnail run goes on to the subtitle list.
    if (m_runType != Run_Video)
        return false;
    dropSubtitle(m_boundSubtitle);
    // The subtitle-only run was the last step before the save.
    if (m_subtitleOnlyDone)
        return false;
    scheduleStep(0, &DrovitzObj::redownload_slots);
    return true;
}

void DrovitzObj::dropSubtitle(const QString &suffix)
{
    const QString lang = suffix.left(suffix.lastIndexOf('.'));
    qWarning("the subtitle %s passed its bound and is not saved", qUtf8Printable(suffix));
    // Only the list of all languages leaves one out; a language it left out
    // that came again, or one the list cannot name, ends the subtitles.
    if (m_subtitleLang == "All" && !lang.contains(',') && !m_droppedSubtitleLangs.contains(lang))
        m_droppedSubtitleLangs.append(lang);
    else
        m_withSubtitles = false;
}

void DrovitzObj::noteFullDisk(const QString &folder)
{
    holdRetryForSpace(folder);
    m_errorText = tr("The disk holding %1 is full.").arg(QDir::toNativeSeparators(folder));
}

void DrovitzObj::holdRetryForSpace(const QString &folder)
{
    m_fullDiskFolder = folder;
    m_freeSpaceAtFailure = QStorageInfo(folder).bytesAvailable();
}

// ---- starting a tool ----

void DrovitzObj::startDownloader(const QString &program, const QStringList &arguments, int watchdogSeconds,
                                 const QString &workingFolder)
{
    m_toolFailureCause.clear();
    m_runFilledDisk = false;
    m_cutInput.clear();
    downLoadThread->setProcessEnvironment(toolEnvironment());
    // Paths in the arguments are relative to it (DownloaderOutput).
    downLoadThread->setWorkingDirectory(workingFolder);
    startTimeoutTimer(watchdogSeconds);
    if (!m_proxyRefusal.isEmpty()) {
        qDebug("%s", qUtf8Printable(m_proxyRefusal));
        m_errorText = m_proxyRefusal;
        // No retry can mend a setting: the run is the last one.
        m_tries = 1;
    } else if (program.isEmpty()) {
        qDebug("Downloader not found");
    } else if (downLoadThread->startTool(program, arguments)) {
        watchRun();
        return;
    }
    // Fails like a run that produced nothing, once the caller has set up its state.
    QTimer::singleShot(0, this, [this] { downLoadThread_Finished(-1); });
}

QProcessEnvironment DrovitzObj::toolEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (m_credentialProxy.isEmpty())
        return environment;
    // Credentials stay out of the argument list, which other users can read.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        environment.insert(QString::fromLatin1(name), m_credentialProxy);
    return environment;
}

QSettings DrovitzObj::itemConfig() const
{
    return QSettings(m_itemFolder + "/config.ini", QSettings::IniFormat);
}
