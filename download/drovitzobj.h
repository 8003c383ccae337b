#pragma once

#include "download/ffmpegcommandline.h"
#include "download/savedextension.h"

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class QSettings;
class QTimer;
class FfmpegJobRunner;
class RunWatch;
class FileComparison;
class ToolProcess;
class SaveFolderMove;
class WorkFileListing;
class DLJsonData;
class DLFormatItem;
class DownloaderOutput;
struct PlaylistReading;
struct ProgressReading;

// Drives the outside tools (youtube-dl, you-get, and ffmpeg for merges) for one
// download item: one downloader run at a time, of the kind m_runType says.
class DrovitzObj : public QObject
{
    Q_OBJECT

public:
    // The downloader run under way; the numbers are those of the log and of
    // the progress parsers.
    enum DriverRun {
        Run_None = 0,
        Run_Info = 1,           // the link's info json
        Run_Thumbnail = 2,
        Run_Video = 3,
        Run_SubtitleList = 4,
        Run_Audio = 5,          // the separate audio of a video-only format
        Run_List = 6,           // the entries of a playlist or channel
    };

    explicit DrovitzObj(QObject *parent = nullptr);
    ~DrovitzObj() override;

    // ===== driver =====
    ToolProcess *downLoadThread;
    DLJsonData *m_runJson;
    QTimer *dlThread_Timer;
    bool m_processFinished;
    // Runs the merges and joins; convertProcess is its process.
    FfmpegJobRunner *convertJob;
    ToolProcess *convertProcess;
    QString m_audioFile;
    QString m_convertOutput;
    int m_ffmpegJob;
    QString m_url;
    bool m_withSubtitles;
    QString m_formatId;
    QString m_subtitleLang;
    QString m_saveFolder;
    // m_saveFolder is a list's subfolder of the save folder, made as the
    // first file is placed there.
    bool m_makesSaveFolder = false;
    QString m_convertFormat;
    bool m_isList;
    QString m_listTitle;
    QStringList m_entryNames;
    QStringList m_entryUrls;
    QString m_output;
    bool m_entriesWithoutTitle;
    bool m_subListState;
    QStringList m_subtitleLangs;
    QStringList m_autoCaptionLangs;
    QString m_subListOutput;
    DLJsonData *m_infoJson;
    QString m_itemFolder;
    DriverRun m_runType;
    bool m_stepOk;
    bool m_completeSeen;
    bool m_subListParsed;
    bool m_subtitleOnlyDone;
    bool m_reusedTempFile;
    bool m_noSubtitles;
    int m_partIndex;
    int m_partCount;
    QList<DLJsonData *> m_partRecords;
    int m_tries;
    bool m_killed;
    bool m_formatUnavailable;
    QString m_autoProxy;
    qint64 m_convertInputBytes;
    bool m_ageGated;
    int m_listIndex;
    // The title a list gave this entry; it names the file.
    QString m_listEntryTitle;
    int m_retryDelay;
    // Why the item's runs failed: a proxy setting the runs refuse (translated)
    // or the cause the tool printed; empty otherwise. Free of secrets.
    QString m_errorText;
    // The languages of the subtitles the downloader said it writes that could
    // not be placed beside the video (one no file name can hold, one whose
    // name there is taken); the finished row names them.
    QStringList m_unsavedSubtitles;
    // The folder whose disk was full when the download failed, and the bytes
    // free there then; empty when the disk was not the cause.
    QString m_fullDiskFolder;
    qint64 m_freeSpaceAtFailure;

    // Entry points of the item.
    void getInfo(const QString &url, bool isList);
    void startDownload(DLJsonData *djson);
    bool killProcess();
    // Ends every tool of the item now, also an ffmpeg job that a stop lets
    // run on, and returns their process groups, so that the caller can see
    // them gone before it removes what they wrote.
    QList<qint64> endAllTools();

    void startTimeoutTimer(int seconds);
    bool isUseYouget() const;
    QString outputBaseName() const;
    QString uniqueOutputPath(DLJsonData *djson, const QString &ext) const;
    static QString md5Hex(const QString &text);
    QString tempBaseName(const QString &suffix) const;
    // What the names of the working files of url's download in formatId
    // start with in the cache: the video's and its separate sound's; none
    // before a format is chosen.
    static QStringList workFileStems(const QString &url, const QString &formatId);
    QStringList workFileStems() const;
    QString tempFilePath(DLJsonData *djson, const QString &suffix) const;

    // Command lines (drovitzobj_commands.cpp).
    void addCommonArguments(QStringList &args, bool alwaysSystemProxy);
    void addYougetArguments(QStringList &args);
    void downloadJson();
    void downloadThumb();
    void downloadSubtitlesList();
    void downloadVideo(DLJsonData *djson);
    void downloadSubtitlesOnly(DLJsonData *djson);
    bool autoSelectAudiotoDownload(DLJsonData *djson);
    void downloadChannelList();
    bool isBilibiliListUrl(const QString &url) const;
    void subtitleLangCodes();

    // Item folder and its cache (drovitzobj_folder.cpp).
    bool isJsonLoaded();
    bool isSubtitlesLoaded();
    bool isChannelListLoaded();
    bool isCompleted();
    // Records the final file of the finished download for isCompleted().
    bool recordCompletedFile(DLJsonData *djson);
    // Records, before the move, the name the finished file is moved to.
    bool recordPlacement(const QString &source, const QString &target);
    // Writes the item's record now; false, with the reason kept in
    // m_recordFailure, when it could not be written.
    bool syncItemConfig(QSettings &config);
    bool isTempFileReady(bool video);
    void yougetInfoFinished();
    void yougetChannelFinished();
    bool hasSavedVttFile(DLJsonData *djson) const;
    void moveSubtitleFiles();
    // Keeps the subtitle files the downloader's output says it writes.
    void noteSubtitleWrites(const QString &text);

    // ===== parsing =====
    // Called by the driver; each hands the text to its parser (progresslineparser.h,
    // playlistparser.h, ...) and copies the result into the fields.
    void loadInfoJson(const QString &folder);
    bool infoFolderHoldsList() const;
    void parseYougetStreams(const QString &text);
    void parseSubtitlesList(const QString &text);
    void parseBiliPages(const QString &text);
    void parsePlaylistEntries(const QString &text);
    void parsePlaylistTitles(const QString &text);
    QString chooseFallbackFormat(DLJsonData *djson, const QString &failedId);
    void parseBiliEpList(const QString &text);
    void parseBiliData(const QString &text);
    void parseDownloadLine(DLJsonData *djson, const QString &text);
    void parseDownloadProgress(DLJsonData *djson, const QString &piece);
    void parseAria2Progress(DLJsonData *djson, const QString &line);
    void checkErrorString(const QString &text);
    void dispatchYougetOutput(const QString &standardOutput, const QString &standardError);
    void parseYougetProgress(DLJsonData *djson, const QString &text);
    static qint64 sizeStringToBytes(const QString &text);

    // ===== ffmpeg jobs =====
    // The driver's ffmpeg steps after a download: merge, join, conversion.
    void convertVideoAndAudio(DLJsonData *djson);
    void concatParts(DLJsonData *djson);
    bool checkVideoHadAudioString(DLJsonData *djson);
    void parseFfmpegProgress(const QString &text);
    // The join finds the parts by PartFileNames, which also gives the
    // downloader's multi-part output template.

signals:
    void getInfoFinished();
    void downloadFinished(void *djson);
    void getChannelListFinished();

public slots:
    // ===== driver =====
    void downLoadThread_Finished(int index);
    void downLoadThread_Finished_Type1();
    void downLoadThread_Finished_Type2();
    void downLoadThread_Finished_Type3();
    void downLoadThread_Finished_Type4();
    void downLoadThread_Finished_Type5();
    void downLoadThread_Finished_Type6();
    void redownload_slots();
    void downloadThumb_slots();
    void downloadSubtitlesList_slots();
    void checkisDLFinished_slots();
    void dlThread_Timer_slots();

    // ===== parsing (slots) =====
    // Connected by the driver to both output channels of downLoadThread.
    void downLoadThread_StandardOutput();

    // ===== ffmpeg jobs (slots) =====
    // Connected by the driver to convertProcess.
    void convertProcess_StandardOutput_slots();
    void convertProcess_Finished(int index);
    void conncatProcess_Finished(int index);

private:
    // ===== parsing (private) =====
    static bool isSizeWanted(const DLJsonData *djson);
    ProgressReading progressReading(const DLJsonData *djson) const;
    void applyProgressReading(DLJsonData *djson, const ProgressReading &reading);
    PlaylistReading playlistReading() const;
    void applyPlaylistReading(const PlaylistReading &list);
    void releaseInfoRecords();

    // ===== ffmpeg jobs (private) =====
    // The merge or conversion of the record's working file, without the audio.
    FfmpegCommandLine::MergeRequest mergeRequest(DLJsonData *djson) const;
    // The converted file keeps the name chosen at the start, which its
    // subtitles share, unless a file has taken it since.
    QString convertedOutputPath(DLJsonData *djson, const QString &extension) const;
    void startFfmpegJob(const QStringList &arguments);
    void abandonFfmpegJob();
    bool ffmpegFinishIgnored();
    bool ffmpegJobSucceeded(int exitCode) const;
    void moveConvertOutputIntoPlace();
    void convertOutputMoved(const QString &target, int error);
    void endFfmpegJob(bool succeeded);
    QString concatListPath() const;
    QString partExtension(int index, DLJsonData *djson) const;
    void discardFfmpegJobFiles();
    void keepSegmentsBesideOutput(DLJsonData *djson);
    // Lists the work file (WorkFileListing); workFileListed() goes on.
    void listWorkFile();
    void workFileListed(bool answered);
    // The listing did not come, or shows no stream to save: the download
    // fails with the reason.
    void refuseWorkFile();
    // The container the listing read in the work file: the extension it is
    // saved with, and whether it is a transport stream under another name
    // (what the downloader leaves when stopped before it remuxes an HLS
    // download).
    SavedExtension::Choice workFileContainer() const;
    // Copies the work file's streams into the container of extension; the
    // result is saved as a merge's is.
    void remuxWorkFile(DLJsonData *djson, const QString &extension);
    void dropUnremuxableWorkFile();
    // Files the running ffmpeg job reads; deleted only once its output is in place.
    QStringList m_ffmpegInputs;
    // Copies of the parts beside the join's list file.
    QStringList m_joinSegments;
    // The item was stopped while this job ran; its output and finish are ignored
    // even after a new run has cleared m_killed.
    bool m_ffmpegJobAbandoned = false;

    // ===== driver (private) =====
    static QString workFileStem(const QString &url, const QString &formatId, const QString &suffix);
    QStringList outputExtensions(DLJsonData *djson, const QString &extension) const;
    void startDownloader(const QString &program, const QStringList &arguments, int watchdogSeconds,
                         const QString &workingFolder = QString());
    QProcessEnvironment toolEnvironment() const;
    void drainToolOutput();
    QSettings itemConfig() const;
    void retryOrGiveUpAnalysis();
    void retryOrGiveUpDownload();
    void retryOrGiveUpList();
    // Gives m_errorText the tool's cause once the runs are given up.
    void keepToolFailureCause();
    bool downloadRunCompleted(DriverRun runType);
    void failDownload();
    QString largestJsonFile() const;
    void applyBiliPageTitle();
    void adoptSystemProxy();
    void storeChannelList();
    static QString joinWithCommas(const QStringList &items);
    bool startSubtitleFallback();
    void finishSingleFile();
    // Saves the work file under the extension of its container, or its remux
    // when it is a transport stream under another name.
    void saveWorkFile();
    void workFileMoved(const QString &target, int error);
    // The file is in place under target: subtitles, the record, the finish.
    void finishPlacedFile(const QString &target, const QStringList &cachedFiles);
    // A file a stop left in place before its finish was recorded (isCompleted()).
    // True too while a copy is compared with its source; the comparison then
    // restores the finish or starts the download after all.
    bool isPlacedBeforeStop();
    void placedCopyCompared(const QString &source, const QString &target, bool same);
    void restorePlacedFile(const QString &source, const QString &target);
    FileComparison *m_placedCopyComparison;
    // A placed name that a comparison found holding another file.
    QString m_foreignPlacement;
    // The work files of a finished download that a stop may have left in the
    // cache: the video, its separate sound and the output of their merge.
    QStringList leftWorkFiles(const QString &outputPath) const;
    void placedFileRestored();
    // Moves source into the save folder under a name free for the file and
    // its subtitles, chosen when it arrives; then calls done.
    void moveIntoSaveFolder(const QString &source, const QString &extension,
                            void (DrovitzObj::*done)(const QString &target, int error));
    // The video is in place under target: its subtitles follow under its
    // name. False when its finish could not be recorded.
    bool finishMoveIntoPlace(const QString &target);
    void emitDownloadFinished();
    // The move of the finished file failed: the row says why.
    void keepSaveFolderFailure(int error);
    // Why the item's record could not be written, for the row; empty otherwise.
    QString m_recordFailure;
    SaveFolderMove *m_saveMove;
    WorkFileListing *m_workFileListing;
    QString usableProxy(const QString &proxy) const;
    // The program proxy ready for a command line; sets m_proxyRefusal when
    // the setting is not a proxy address.
    QString chosenProgramProxy();
    void addProxyArgument(QStringList &args, const QString &option, const QString &value, const QString &proxy);
    void addExternalDownloader(QStringList &args, const QString &proxy);
    void addSubtitleArguments(QStringList &args);
    QStringList lookupArguments(bool alwaysSystemProxy, const QStringList &options);
    void prepareItemFolder();
    void removeJsonFiles();
    void startYougetDownload(DLJsonData *djson);
    void startYoutubedlDownload(DLJsonData *djson);
    // Where a run writes the file at path in the download cache folder.
    DownloaderOutput cacheFileOutput(const QString &path) const;
    void ensureThumbJpg();

    void scheduleStep(int delayMs, void (DrovitzObj::*step)());
    // Counts kills; see scheduleStep().
    int m_killGeneration = 0;

    // The info run's cache answer, taken before the run replaces the file.
    bool m_infoWasCached = false;
    // A proxy with user info, handed to the tool through its environment.
    QString m_credentialProxy;
    // Set while the program proxy is malformed: no run starts then.
    QString m_proxyRefusal;
    // The cause in the last error line of the running tool.
    QString m_toolFailureCause;
    // The running tool said its disk is full.
    bool m_runFilledDisk = false;

    // What a site sends is bounded (RunWatch): a download run that stalls
    // and a thumbnail or subtitle past its bound are cut short.
    void watchRun();
    void boundSubtitleWrite(const QString &suffix);
    void cutRun();
    bool dropCutInput();
    void dropSubtitle(const QString &suffix);
    // Keeps the full disk of folder for the retry, and says it.
    void noteFullDisk(const QString &folder);
    void holdRetryForSpace(const QString &folder);
    RunWatch *m_runWatch;
    // The path prefix of the input a cut run was writing; it goes at the finish.
    QString m_cutInput;
    // What follows the temporary base name in the name of the subtitle being written.
    QString m_boundSubtitle;
    // Languages of "All" left out after they passed their bound.
    QStringList m_droppedSubtitleLangs;

private slots:
    void downLoadThread_StartFailed(QProcess::ProcessError error);
};

// Link tests and tool paths of the driver (drovitzobj_commands.cpp).
bool isYoutubeChannelUrl(const QString &url);
bool isBilibiliUrl(const QString &url);
QString yougetPath();
