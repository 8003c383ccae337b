/*
 * Builds the command lines for the downloader tool and for youget, and starts each kind of run:
 * info lookup, thumbnail, subtitle list, channel list, video, subtitles only and audio. Each
 * starter resets the per-run state it owns and sets m_runType. It then either calls
 * downLoadThread_Finished(0) when the result is already on disk or in memory, or hands the
 * arguments, a timeout and sometimes a working folder to startDownloader. Proxy choice is shared:
 * the Settings proxy comes first, and the system proxy is used only when Settings holds nothing
 * and the retry count or caller allows it. A proxy carrying user info is kept in m_credentialProxy
 * and left off the command line. Subtitle options use the language lists that a subtitle-list run
 * filled.
 */
#include "download/drovitzobj.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloaderoutput.h"
#include "download/downloadoptions.h"
#include "download/partfilenames.h"
#include "platform/toolprocess.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "services/proxyaddress.h"
#include "services/proxydetection.h"
#include "services/toolpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The downloader starts aria2c with its summary turned off; through a pipe
// aria2c's readout then stays in its buffer until it ends. A summary every
// second (ours come after the downloader's own) flushes the progress lines.
const char *const aria2Connections = " -c -x 16 -k 1M --summary-interval=1";

bool containsFromSecond(const QString &text, const QString &part)
{
    return text.indexOf(part) >= 1;
}

bool hasUserInfo(const QString &proxy)
{
    const int schemeEnd = proxy.indexOf("://");
    return schemeEnd >= 0 && proxy.indexOf('@', schemeEnd) >= 0;
}

QString systemProxyCandidate(int tries)
{
    autoReadIEProxyConfig();
    const QString system = programProxy().systemProxy;
    if (system.length() <= 9)
        return QString();
    if (system.contains("://"))
        return system;
    return (tries <= 2 ? QStringLiteral("socks5://") : QStringLiteral("http://")) + system;
}

// The downloader reads each language of the list as a pattern; "-" leaves it out.
QString allLanguagesExcept(const QStringList &languages)
{
    // escape() also escapes "-", so {"en","zh-Hans"} gives "all,-en,-zh\-Hans", and an empty list
    // gives just "all".
    QString list = QStringLiteral("all");
    for (const QString &language : languages)
        list += ",-" + QRegularExpression::escape(language);
    return list;
}

} // namespace

bool isYoutubeChannelUrl(const QString &url)
{
    static const QStringList hosts = {QStringLiteral("m.youtube.com/"), QStringLiteral("youtu.be/"),
                                      QStringLiteral("www.youtube.com/")};
    bool onYoutube = false;
    for (const QString &host : hosts)
        onYoutube = onYoutube || containsFromSecond(url, host);
    if (!onYoutube)
        return false;
    if (containsFromSecond(url, "/channel/"))
        return true;
    if (containsFromSecond(url, "/user/") && containsFromSecond(url, "/videos"))
        return true;
    // Any watch URL carrying a list query item, such as "...watch?v=x&list=PL1", counts as a list.
    return QUrlQuery(QUrl(url)).hasQueryItem("list");
}

bool isBilibiliUrl(const QString &url)
{
    return containsFromSecond(url, "www.bilibili.com/");
}

QString yougetPath()
{
    return appDirPath + "/youget";
}

bool DrovitzObj::isBilibiliListUrl(const QString &url) const
{
    return m_isList && isBilibiliUrl(url);
}

// ---- common options ----

QString DrovitzObj::usableProxy(const QString &text) const
{
    // Only one trailing slash is dropped. Empty input comes back empty without a log line. A
    // rejected value is logged with its credentials redacted and becomes empty.
    QString proxy = text.trimmed();
    if (proxy.endsWith('/'))
        proxy.chop(1);
    if (proxy.isEmpty())
        return proxy;
    // A bare host:port is read as http, the way the tools read it.
    if (ProxyAddress::isWellFormed(proxy.contains("://") ? proxy : "http://" + proxy))
        return proxy;
    qDebug("Proxy ignored, not scheme://host:port: %s", qUtf8Printable(redactProxyCredentials(text)));
    return QString();
}

QString DrovitzObj::chosenProgramProxy()
{
    // Cleared on each call, so a refusal reflects only the current Settings value. Callers test it
    // to avoid falling back to the system proxy.
    m_proxyRefusal.clear();
    const QString written = programProxy().userProxy.trimmed();
    const QString proxy = usableProxy(written);
    // Going direct or through the system's proxy instead could reach the site
    // from an address the person meant to keep private.
    if (proxy.isEmpty() && !written.isEmpty())
        m_proxyRefusal = tr("The proxy in Settings (%1) is not a valid address with a port. "
                            "Correct the proxy setting or turn it off.")
                             .arg(redactProxyCredentials(written));
    return proxy;
}

void DrovitzObj::addProxyArgument(QStringList &args, const QString &option, const QString &value,
                                  const QString &proxy)
{
    // value can differ from proxy (youget passes it without its scheme). The user-info test always
    // runs on the full proxy, and the last such proxy seen wins.
    if (hasUserInfo(proxy)) {
        m_credentialProxy = proxy;
        return;
    }
    args << option << value;
}

void DrovitzObj::addCommonArguments(QStringList &args, bool alwaysSystemProxy)
{
    // Cleared so that a credential proxy from an earlier run is not carried into this one.
    m_credentialProxy.clear();
    QString proxy = chosenProgramProxy();
    // With m_tries at 5, as downloadVideo and autoSelectAudiotoDownload can set it, the system
    // proxy is tried only when alwaysSystemProxy is true.
    if (!proxy.isEmpty()) {
        qDebug("Set proxy: %s", qUtf8Printable(redactProxyCredentials(proxy)));
    } else if (m_proxyRefusal.isEmpty() && (alwaysSystemProxy || m_tries <= 3)) {
        proxy = usableProxy(systemProxyCandidate(m_tries));
        if (!proxy.isEmpty()) {
            m_autoProxy = proxy;
            qDebug("Auto proxy: %s", qUtf8Printable(redactProxyCredentials(proxy)));
        }
    }
    if (!proxy.isEmpty())
        addProxyArgument(args, "--proxy", proxy, proxy);
    const bool downloadRun = m_runType == Run_Video || m_runType == Run_Audio;
    // "speedl" is a marker for aria2c rather than a rate. Any other non-empty value is passed to
    // --limit-rate, and neither applies to info, thumbnail or list runs.
    if (downloadSpeedLimit == "speedl" && downloadRun)
        addExternalDownloader(args, proxy);
    args << "--no-warnings";
    if (!downloadSpeedLimit.isEmpty() && downloadSpeedLimit != "speedl" && downloadRun)
        args << "--limit-rate" << downloadSpeedLimit;
    // The tool skips a fragment it cannot fetch and still reports the file
    // whole; a gap must fail the run instead. The classic tool knows this
    // spelling, yt-dlp takes it as the start of its longer one.
    if (downloadRun)
        args << "--abort-on-unavailable-fragment";
}

void DrovitzObj::addExternalDownloader(QStringList &args, const QString &proxy)
{
    // Without a proxy, aria2c runs with no proxy option at all.
    if (proxy.isEmpty()) {
        qDebug("using external-downloader (global)");
        args << "--external-downloader" << "aria2c" << "--external-downloader-args" << aria2Connections;
        return;
    }
    const int schemeEnd = proxy.indexOf("://");
    // A proxy needs a scheme after index 0 and must contain "http" somewhere; otherwise, a socks
    // proxy for example, no external downloader is added and the tool fetches on its own.
    if (schemeEnd < 1 || !proxy.contains("http"))
        return;
    qDebug("using external-downloader (http)");
    args << "--external-downloader" << "aria2c" << "--external-downloader-args";
    // aria2c reads a proxy with credentials from the environment instead.
    if (hasUserInfo(proxy))
        args << aria2Connections;
    else
        args << "--all-proxy=" + proxy.mid(schemeEnd + 3) + aria2Connections;
}

void DrovitzObj::addYougetArguments(QStringList &args)
{
    m_credentialProxy.clear();
    QString proxy = chosenProgramProxy();
    // Unlike addCommonArguments, the system value is used here without the length check or an
    // added scheme, and only on tries up to 3.
    if (proxy.isEmpty() && m_proxyRefusal.isEmpty() && m_tries <= 3) {
        autoReadIEProxyConfig();
        proxy = usableProxy(programProxy().systemProxy);
    }
    if (proxy.isEmpty())
        return;
    // Set for the Settings proxy as well as for the system one.
    m_autoProxy = proxy;
    qDebug("Set proxy: %s", qUtf8Printable(redactProxyCredentials(proxy)));
    static const QList<QPair<QString, QString>> schemes = {
        {QStringLiteral("http://"), QStringLiteral("-x")}, {QStringLiteral("https://"), QStringLiteral("-x")},
        {QStringLiteral("socks5://"), QStringLiteral("-s")}, {QStringLiteral("socks://"), QStringLiteral("-s")}};
    for (const auto &scheme : schemes) {
        if (proxy.contains(scheme.first)) {
            addProxyArgument(args, scheme.second, QString(proxy).remove(scheme.first), proxy);
            return;
        }
    }
    addProxyArgument(args, "-x", proxy, proxy);
}

void DrovitzObj::addSubtitleArguments(QStringList &args)
{
    if (!m_withSubtitles)
        return;
    // No language chosen: the tool's default subtitle is written, and no --sub-lang is passed.
    if (m_subtitleLang.isEmpty()) {
        args << "--write-sub";
        return;
    }
    if (m_subtitleLang == "All") {
        if (m_droppedSubtitleLangs.isEmpty())
            args << "--all-subs";
        else
            args << "--write-sub" << "--sub-lang" << allLanguagesExcept(m_droppedSubtitleLangs);
        return;
    }
    // May rewrite m_subtitleLang, so both the manual-or-auto choice and --sub-lang use the
    // resolved code.
    subtitleLangCodes();
    // A code found in neither list still gets --write-sub with the requested code.
    if (m_subtitleLangs.contains(m_subtitleLang))
        args << "--write-sub";
    else if (m_autoCaptionLangs.contains(m_subtitleLang))
        args << "--write-auto-sub";
    else
        args << "--write-sub";
    args << "--sub-lang" << m_subtitleLang;
}

void DrovitzObj::subtitleLangCodes()
{
    // The preferred list starts with the user's own spelling, and the whole manual list is
    // searched before the auto-caption list. If nothing matches, the code stays as typed.
    if (m_subtitleLang.compare("zh", Qt::CaseInsensitive) == 0) {
        const QStringList preferred = {m_subtitleLang, "zh-Hans", "zh-CN", "zh-Hant", "zh-HK", "zh-TW"};
        for (const QStringList *langs : {&m_subtitleLangs, &m_autoCaptionLangs}) {
            for (const QString &code : preferred) {
                if (langs->contains(code)) {
                    m_subtitleLang = code;
                    return;
                }
            }
        }
        return;
    }
    // Manual subtitles are searched fully before auto captions. With manual {} and auto {"en"},
    // "en" stays "en"; with manual {"en-GB"}, "en" becomes "en-GB".
    for (const QStringList *langs : {&m_subtitleLangs, &m_autoCaptionLangs}) {
        // The exact code comes before a regional variant that contains it:
        // "en" before "en-GB".
        if (langs->contains(m_subtitleLang))
            return;
        for (const QString &code : *langs) {
            if (code.contains(m_subtitleLang)) {
                m_subtitleLang = code;
                return;
            }
        }
    }
}

// ---- starters ----

void DrovitzObj::prepareItemFolder()
{
    // The same URL maps to the same folder each time, which lets downloadThumb find a thumb.jpg
    // left from before.
    m_itemFolder = makeItemFolder(md5Hex(m_url));
}

void DrovitzObj::downloadJson()
{
    m_subtitleOnlyDone = false;
    m_formatUnavailable = false;
    m_ageGated = false;
    m_subListOutput.clear();
    m_autoProxy.clear();
    m_output.clear();
    m_runType = Run_Info;
    m_listIndex = -1;
    m_listEntryTitle.clear();
    prepareItemFolder();
    m_runJson = nullptr;
    m_killed = false;
    // When info is already loaded, the finish handler runs at once with exit code 0 and no process
    // starts.
    m_infoWasCached = isJsonLoaded();
    if (m_infoWasCached) {
        downLoadThread_Finished(0);
        return;
    }
    if (isUseYouget()) {
        QStringList args;
        addYougetArguments(args);
        args << "--json" << "--" << m_url;
        startDownloader(yougetPath(), args, 120);
        return;
    }
    // Removes earlier .json files from the item folder before a new info file is written.
    if (isBilibiliUrl(m_url))
        removeJsonFiles();
    // "%(id)s" names the info file after the item id inside m_itemFolder. Info lookups always
    // allow the system proxy.
    startDownloader(getYoutubedlPath(), lookupArguments(true, {"--write-info-json", "-o", "%(id)s"}), 120,
                    m_itemFolder);
}

// A run that only looks the item up and writes what the options ask for.
QStringList DrovitzObj::lookupArguments(bool alwaysSystemProxy, const QStringList &options)
{
    QStringList args;
    addCommonArguments(args, alwaysSystemProxy);
    // "--" stops option parsing, so a URL beginning with "-" is still read as the URL.
    args << "--ignore-errors" << "--skip-download" << options << "--" << m_url;
    return args;
}

void DrovitzObj::removeJsonFiles()
{
    // Only regular files, hidden ones included; symbolic links are skipped. The sort order does
    // not affect which files are removed.
    const QFileInfoList files = QDir(m_itemFolder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Size | QDir::Reversed);
    for (const QFileInfo &file : files) {
        if (file.suffix() == "json")
            QFile::remove(file.absoluteFilePath());
    }
}

void DrovitzObj::downloadThumb()
{
    m_runType = Run_Thumbnail;
    m_runJson = nullptr;
    m_killed = false;
    // Only the exact name thumb.jpg counts as cached, and with youget no run is started.
    if (QFileInfo::exists(m_itemFolder + "/thumb.jpg")) {
        downLoadThread_Finished(0);
        return;
    }
    // The tool adds the image's own extension; the finish makes thumb.jpg of it.
    if (!isUseYouget())
        startDownloader(getYoutubedlPath(), lookupArguments(false, {"--write-thumbnail", "-o", "thumb.%(ext)s"}),
                        120, m_itemFolder);
}

void DrovitzObj::downloadSubtitlesList()
{
    m_runType = Run_SubtitleList;
    m_subListState = false;
    m_subListParsed = false;
    // These lists and names are filled while the run's output is read, so they are emptied before
    // it starts.
    m_subListOutput.clear();
    m_subtitleLangs.clear();
    m_autoCaptionLangs.clear();
    m_listTitle.clear();
    m_entryNames.clear();
    m_entryUrls.clear();
    m_runJson = nullptr;
    m_killed = false;
    if (isSubtitlesLoaded()) {
        downLoadThread_Finished(0);
        return;
    }
    if (!isUseYouget())
        startDownloader(getYoutubedlPath(), lookupArguments(false, {"--list-subs"}), 120);
}

void DrovitzObj::downloadChannelList()
{
    prepareItemFolder();
    m_runType = Run_List;
    m_runJson = nullptr;
    m_entriesWithoutTitle = false;
    m_killed = false;
    m_output.clear();
    if (isChannelListLoaded()) {
        downLoadThread_Finished(0);
        return;
    }
    QStringList args;
    if (isUseYouget()) {
        addYougetArguments(args);
        args << "--json" << "--playlist" << "--" << m_url;
        startDownloader(yougetPath(), args, 600);
        return;
    }
    addCommonArguments(args, true);
    // --flat-playlist with -J asks for one JSON document of the entries, without resolving each
    // one. The timeout is 600 against 120 for single lookups.
    args << "--ignore-errors" << "--skip-download" << "--flat-playlist" << "-J" << "--" << m_url;
    startDownloader(getYoutubedlPath(), args, 600);
}

void DrovitzObj::downloadVideo(DLJsonData *djson)
{
    if (!djson)
        return;
    m_completeSeen = false;
    m_subtitleOnlyDone = false;
    m_reusedTempFile = false;
    m_convertInputBytes = 0;
    djson->m_outputPath = uniqueOutputPath(djson, QString());
    djson->m_workPath = tempFilePath(djson, QString());
    // The retry count is reset only when coming from an info or thumbnail run, so a repeated video
    // run keeps its count.
    if (m_runType == Run_Info || m_runType == Run_Thumbnail)
        m_tries = 5;
    m_runType = Run_Video;
    m_runJson = djson;
    m_killed = false;
    // Status 2 marks the item as running; endFfmpegJob later sets 3 or 4.
    djson->m_status = 2;
    if (isUseYouget())
        startYougetDownload(djson);
    else
        startYoutubedlDownload(djson);
}

void DrovitzObj::startYougetDownload(DLJsonData *djson)
{
    QStringList args;
    addYougetArguments(args);
    if (QFileInfo::exists(djson->m_workPath))
        QFile::remove(djson->m_workPath);
    // youget appends the extension itself, so "/tmp/abc.mp4" with ext "mp4" is passed as
    // "/tmp/abc".
    QString outputBase = djson->m_workPath;
    if (djson->m_selected)
        outputBase.remove("." + djson->m_selected->ext);
    if (!m_formatId.isEmpty())
        args << "-F" << m_formatId;
    args << "--no-caption" << "--output-filename" << outputBase << "--" << m_url;
    // The arguments are built first, but nothing starts when the item is already completed.
    if (isCompleted())
        return;
    startDownloader(yougetPath(), args, 300);
}

DownloaderOutput DrovitzObj::cacheFileOutput(const QString &path) const
{
    // The run starts in the download cache folder, which a folder chosen since
    // the analysis may not have yet.
    makeDownloadTempFolder();
    return DownloaderOutput::file(path);
}

void DrovitzObj::startYoutubedlDownload(DLJsonData *djson)
{
    QStringList args;
    addCommonArguments(args, false);
    // An empty user agent is passed only for 360 VR items whose data came from an info file.
    if (downloadOptions().support360VR && djson->m_fromInfoJson)
        args << "--user-agent" << QString();
    addSubtitleArguments(args);
    const DownloaderOutput work = cacheFileOutput(djson->m_workPath);
    QString output = work.nameTemplate();
    // A part download uses the part-file template and no -f. After an unavailable format, a
    // fallback is chosen, and -f is left out when none remains.
    if (m_partIndex >= 0) {
        output = PartFileNames::downloaderTemplate(djson->m_workPath);
    } else if (m_formatUnavailable) {
        m_formatId = chooseFallbackFormat(djson, m_formatId);
        if (!m_formatId.isEmpty())
            args << "-f" << m_formatId;
    } else {
        args << "-f" << m_formatId;
    }
    // Cleared so the next run uses the normal format path unless the failure is seen again.
    m_formatUnavailable = false;
    args << "-o" << output << "--" << m_url;
    if (isCompleted())
        return;
    // A work file already present and ready ends the run at once as a success.
    if (QFileInfo::exists(djson->m_workPath) && isTempFileReady(true)) {
        downLoadThread_Finished(0);
        return;
    }
    startDownloader(getYoutubedlPath(), args, 300, work.folder());
}

void DrovitzObj::downloadSubtitlesOnly(DLJsonData *djson)
{
    m_runType = Run_Video;
    if (djson)
        djson->m_status = 2;
    m_runJson = djson;
    m_subtitleOnlyDone = true;
    m_killed = false;
    // The subtitle-only flag and status are set even for youget, which starts no run here.
    if (isUseYouget())
        return;
    QStringList args;
    addCommonArguments(args, false);
    args << "--ignore-errors" << "--skip-download";
    addSubtitleArguments(args);
    const DownloaderOutput work = cacheFileOutput(tempFilePath(djson, QString()));
    args << "-o" << work.nameTemplate() << "--" << m_url;
    startDownloader(getYoutubedlPath(), args, 120, work.folder());
}

bool DrovitzObj::autoSelectAudiotoDownload(DLJsonData *djson)
{
    qDebug("autoSelectAudiotoDownload 0\n");
    m_convertInputBytes = 0;
    // Returns false when there is no item or no audio format fits; nothing else changes then apart
    // from m_convertInputBytes.
    DLFormatItem *audio = djson ? djson->selectAudioFormat(m_formatUnavailable) : nullptr;
    if (!audio)
        return false;
    m_audioFile = getDownloadTempFolder() + "/" + tempBaseName("audio") + "." + audio->ext;
    qDebug("autoSelectAudiotoDownload 2\n");
    qDebug("autoSelectAudiotoDownload audioname: %s\n", qUtf8Printable(m_audioFile));
    qDebug("autoSelectAudiotoDownload audio formatid: %s\n", qUtf8Printable(audio->format_id));
    // Continuing an audio or list run keeps the retry count; any other run resets it to 5.
    if (m_runType != Run_Audio && m_runType != Run_List)
        m_tries = 5;
    m_runType = Run_Audio;
    QStringList args;
    addCommonArguments(args, false);
    const DownloaderOutput audioOutput = cacheFileOutput(m_audioFile);
    args << "-f" << audio->format_id << "-o" << audioOutput.nameTemplate() << "--" << m_url;
    m_killed = false;
    m_reusedTempFile = false;
    m_completeSeen = false;
    m_formatUnavailable = false;
    // A ready audio file from an earlier run is reused. Either way the method returns true.
    if (QFileInfo::exists(m_audioFile) && isTempFileReady(false))
        downLoadThread_Finished(0);
    else
        startDownloader(getYoutubedlPath(), args, 300, audioOutput.folder());
    qDebug("autoSelectAudiotoDownload 10\n");
    return true;
}
