#include "download/dlformatitem.h"
#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "tests/download/formatsite.h"
#include "tests/download/itemfixture.h"
#include "platform/movefaults.h"
#include "tests/support/mediapages.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// Answers the quality question as a person would: the first format of the
// wanted kind and extension, with subtitles in the wanted language.
class ChoosingHost : public RecordingHost
{
public:
    int kind = -1;              // any
    QString ext;                // any when empty
    QString subtitleLang;       // no subtitles when empty

    QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                const QStringList &autoCaptionLangs) override
    {
        QualityChoice choice = RecordingHost::chooseQuality(title, record, subtitleLangs, autoCaptionLangs);
        for (const DLFormatItem *format : record->m_formats) {
            if ((kind < 0 || format->kind == kind) && (ext.isEmpty() || format->ext == ext)) {
                choice.formatId = format->format_id;
                break;
            }
        }
        choice.subtitle = !subtitleLang.isEmpty();
        choice.subtitleLang = subtitleLang;
        return choice;
    }
};

// A stream that loses a stretch (a skipped fragment) falls short by at least
// its second; encoders pad or trim far less.
constexpr double gapToleranceSeconds = 0.25;

QStringList savedFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

} // namespace

// What a download item saves with the settings a person chose: analysis, the
// quality choice, download, merge and conversion with the real yt-dlp and
// ffmpeg against the local server.
class TestDLItemSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedFilesHoldWhatWasChosen_data();
    void savedFilesHoldWhatWasChosen();
    void sameTitleTwiceKeepsEachVideoWithItsSubtitles();
    void saveFolderFailureSaysWhyAndKeepsTheDownload_data();
    void saveFolderFailureSaysWhyAndKeepsTheDownload();

private:
    // Runs item through analysis and download; true once it left the
    // downloading state.
    bool analyseAndDownload(DLItemData &item, const QString &url);
    // The download failed and counts down to another attempt; nothing
    // reached the save folder and the fetched pieces stay for that attempt.
    void verifyFailedWithPiecesKept(DLItemData &item);
    int videoFragmentRequests() const;

    ItemFixture m_fx;
    FormatSite m_formats;
    ChoosingHost m_host;
};

void TestDLItemSaves::initTestCase()
{
    QString error;
    QVERIFY2(m_fx.startSite(&error), qPrintable(error));
    QVERIFY2(m_formats.build(m_fx.server, TestSandbox::makeFolder("formats"), &error), qPrintable(error));
}

void TestDLItemSaves::cleanup()
{
    setMoveFaults(MoveFaults());
    m_fx.endRound();
}

void TestDLItemSaves::init()
{
    m_fx.beginRound();
    m_host.setHistory(m_fx.operations.get());
    DLItemHost::install(&m_host);
}

// One row per case: the link, the format chosen, the conversion and subtitle
// settings, and what the save folder must then hold. A row whose fragment is
// missing must fail first, keep what it fetched, and save the whole file once
// the fragment is served again.
void TestDLItemSaves::savedFilesHoldWhatWasChosen_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("convert");        // the setting on: "mp4", "mp3" or none
    QTest::addColumn<QString>("subtitleLang");
    QTest::addColumn<bool>("missingFragment");
    QTest::addColumn<QString>("fileName");       // the video, beside it only its subtitles
    QTest::addColumn<int>("videoStreams");
    QTest::addColumn<int>("audioStreams");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QString>("cue");

    const int videoOnly = DL_FormatVideoOnly;
    const int audioOnly = DL_FormatAudioOnly;
    const auto subtitlesOf = [](const QString &stem, const QString &lang) {
        return QStringList{stem + "." + lang + ".srt", stem + "." + lang + ".vtt"};
    };
    // The sound of a video comes separately as opus in webm.
    QTest::newRow("vp9 + opus DASH") << "/vp9opus/manifest.mpd" << videoOnly << "" << "" << "" << false
                                     << "manifest.webm" << 1 << 1 << QStringList() << "";
    QTest::newRow("vp9 + opus DASH, mp4 setting") << "/vp9opus/manifest.mpd" << videoOnly << "" << "mp4" << ""
                                                  << false << "manifest.mp4" << 1 << 1 << QStringList() << "";
    // The downloader names no video codec for a page's sources.
    QTest::newRow("page source without a video codec, mp3 setting")
        << "/codecs.html" << -1 << "webm" << "mp3" << "" << false << "Codecs clip (1).webm" << 1 << 1
        << QStringList() << "";
    QTest::newRow("page source without a video codec, mp4 setting")
        << "/codecs.html" << -1 << "webm" << "mp4" << "" << false << "Codecs clip (1).mp4" << 1 << 1
        << QStringList() << "";
    // A converted file and its subtitles share one name.
    QTest::newRow("webm with subtitles, mp4 setting")
        << "/websubs.html" << -1 << "webm" << "mp4" << "en" << false << "Websubs clip (1).mp4" << 1 << 1
        << subtitlesOf("Websubs clip (1)", "en") << FormatSite::englishCue;
    QTest::newRow("sound with subtitles, mp3 setting")
        << "/audsubs.html" << audioOnly << "" << "mp3" << "de" << false << "Audsubs clip (1).mp3" << 0 << 1
        << subtitlesOf("Audsubs clip (1)", "de") << FormatSite::germanCue;
    // "English" chosen where en-GB is listed first.
    QTest::newRow("en chosen beside en-GB") << "/tracks.html" << -1 << "" << "" << "en" << false
                                            << "Tracks clip (1).mp4" << 1 << 1 << subtitlesOf("Tracks clip (1)", "en")
                                            << FormatSite::englishCue;
    QTest::newRow("DASH with a missing audio fragment") << "/gap/manifest.mpd" << videoOnly << "" << "" << ""
                                                        << true << "manifest.mp4" << 1 << 1 << QStringList() << "";
    // Merges and conversions that worked before.
    QTest::newRow("DASH h264 + aac") << "/dash/manifest.mpd" << videoOnly << "" << "" << "" << false
                                     << "manifest.mp4" << 1 << 1 << QStringList() << "";
    QTest::newRow("DASH vp9 + m4a") << "/vp9m4a/manifest.mpd" << videoOnly << "" << "" << "" << false
                                    << "manifest.webm" << 1 << 1 << QStringList() << "";
    QTest::newRow("webm to mp4") << "/webm.html" << -1 << "webm" << "mp4" << "" << false << "Webm clip (1).mp4" << 1
                                 << 1 << QStringList() << "";
    QTest::newRow("sound to mp3") << "/audio.html" << audioOnly << "" << "mp3" << "" << false << "Audio clip (1).mp3"
                                  << 0 << 1 << QStringList() << "";
}

void TestDLItemSaves::savedFilesHoldWhatWasChosen()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(QString, ext);
    QFETCH(QString, convert);
    QFETCH(QString, subtitleLang);
    QFETCH(bool, missingFragment);
    QFETCH(QString, fileName);
    QFETCH(QStringList, subtitles);
    QFETCH(QString, cue);
    m_host.kind = kind;
    m_host.ext = ext;
    m_host.subtitleLang = subtitleLang;
    downloadOptions().DL_ConvertVideo2mp4 = convert == "mp4";
    downloadOptions().DL_ConvertAudio2mp3 = convert == "mp3";
    downloadOptions().AutoReDownload = true;
    const QString saveFolder = downloadOptions().saveFolder;

    DLItemData item;
    QVERIFY(analyseAndDownload(item, m_fx.server.url(path)));
    if (missingFragment) {
        verifyFailedWithPiecesKept(item);
        if (QTest::currentTestFailed())
            return;
        // The next attempt, as the countdown or the row's button starts it.
        m_formats.serveMissingFragment(m_fx.server);
        const int videoRequests = videoFragmentRequests();
        item.retryNow();
        QCOMPARE(item.m_state, int(DL_WaitDownload));
        item.startDownloadAndShow();
        QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);
        QCOMPARE(videoFragmentRequests(), videoRequests);
    }

    QCOMPARE(item.m_state, int(DL_Finished));
    const QString saved = item.takeFileInfo()->finishfilename;
    QCOMPARE(saved, saveFolder + "/" + fileName);
    for (const QString &subtitle : qAsConst(subtitles))
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(saveFolder + "/" + subtitle).contains(cue.toUtf8()), 30000);
    QStringList expectedFiles = subtitles + QStringList{fileName};
    expectedFiles.sort();
    QCOMPARE(savedFiles(saveFolder), expectedFiles);

    const MediaProbe probe = MediaProbe::probe(saved);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QTEST(probe.count("video"), "videoStreams");
    QTEST(probe.count("audio"), "audioStreams");
    const double sourceSeconds = MediaProbe::packetSeconds(m_formats.clipPath(), "audio");
    const double savedSeconds = MediaProbe::packetSeconds(saved, "audio");
    QVERIFY2(qAbs(savedSeconds - sourceSeconds) < gapToleranceSeconds,
             qPrintable(QStringLiteral("sound of %1 s, source %2 s").arg(savedSeconds).arg(sourceSeconds)));
}

// Two pages of one title pasted together, subtitles on: both downloads run
// at once, and each video arrives with its own subtitles under its name.
void TestDLItemSaves::sameTitleTwiceKeepsEachVideoWithItsSubtitles()
{
    m_host.ext = "webm";
    m_host.subtitleLang = "en";
    const QString saveFolder = downloadOptions().saveFolder;
    m_fx.server.serveData("/websubs-again.html",
                          MediaPages::mediaElementPage({"Websubs clip", "video",
                                                        {{m_fx.server.url("/formats/clip.webm"), "video/webm"}},
                                                        {{m_fx.server.url("/formats/en.vtt"), "en"}}}),
                          "text/html; charset=utf-8");
    DLItemData first;
    DLItemData second;
    for (DLItemData *item : {&first, &second}) {
        const QString url = m_fx.server.url(item == &first ? "/websubs.html" : "/websubs-again.html");
        item->setUrl(url, false);
        item->m_info->rowid = m_fx.history->addUrl(url);
        item->startAnalysis();
    }
    QTRY_VERIFY_WITH_TIMEOUT(first.m_state == DL_WaitDownload && second.m_state == DL_WaitDownload,
                             ItemFixture::toolTimeoutMs);
    first.startDownloadAndShow();
    second.startDownloadAndShow();
    QTRY_VERIFY_WITH_TIMEOUT(first.m_state != DL_Downloading && second.m_state != DL_Downloading,
                             ItemFixture::toolTimeoutMs);
    QCOMPARE(first.m_state, int(DL_Finished));
    QCOMPARE(second.m_state, int(DL_Finished));

    QStringList expected;
    for (const QString &stem : {QStringLiteral("Websubs clip (1)"), QStringLiteral("Websubs clip (1) (0)")})
        expected << stem + ".en.srt" << stem + ".en.vtt" << stem + ".webm";
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(savedFiles(saveFolder), expected, 30000);
    QStringList videos{first.takeFileInfo()->finishfilename, second.takeFileInfo()->finishfilename};
    videos.sort();
    QCOMPARE(videos, QStringList({saveFolder + "/Websubs clip (1) (0).webm", saveFolder + "/Websubs clip (1).webm"}));
    for (const QString &name : expected)
        if (name.endsWith(".vtt"))
            QVERIFY(TestFiles::read(saveFolder + "/" + name).contains(FormatSite::englishCue));
}

// A save folder that cannot take the video: the row says why, nothing of the
// download reaches the folder, and the next attempt saves video and subtitles.
void TestDLItemSaves::saveFolderFailureSaysWhyAndKeepsTheDownload_data()
{
    QTest::addColumn<bool>("folderRemoved");
    QTest::addColumn<QString>("cause");
    QTest::newRow("save folder removed during the download") << true << qt_error_string(ENOENT);
    QTest::newRow("save folder full, on another file system") << false << qt_error_string(ENOSPC);
}

void TestDLItemSaves::saveFolderFailureSaysWhyAndKeepsTheDownload()
{
    QFETCH(bool, folderRemoved);
    QFETCH(QString, cause);
    m_host.ext = "webm";
    m_host.subtitleLang = "en";
    const QString saveFolder = downloadOptions().saveFolder;
    DLItemData item;
    item.setUrl(m_fx.server.url("/websubs.html"), false);
    item.m_info->rowid = m_fx.history->addUrl(item.m_info->url);
    item.startAnalysis();
    QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
    if (!folderRemoved) {
        MoveFaults faults;
        faults.otherFileSystem = true;
        faults.copyWrite = ENOSPC;
        setMoveFaults(faults);
    }
    item.startDownloadAndShow();
    if (folderRemoved)
        QVERIFY(QDir(saveFolder).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);

    QCOMPARE(item.m_state, int(DL_DownloadFailed));
    const QString error = item.errorText();
    QVERIFY2(error.contains(cause) && error.contains(saveFolder), qPrintable(error));
    if (folderRemoved)
        QVERIFY(QDir().mkpath(saveFolder));
    QCOMPARE(savedFiles(saveFolder), QStringList());
    const DrovitzObj *driver = item.m_dlObj;
    QVERIFY(QFileInfo::exists(driver->m_infoJson->m_workPath));
    const QString cachedSubtitle = driver->tempFilePath(nullptr, QString()).chopped(1) + ".en.vtt";
    QVERIFY2(QFileInfo::exists(cachedSubtitle), qPrintable(cachedSubtitle));

    setMoveFaults(MoveFaults());
    item.retryNow();
    item.startDownloadAndShow();
    QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);
    QCOMPARE(item.m_state, int(DL_Finished));
    QVERIFY(item.errorText().isEmpty());
    const QStringList expected{"Websubs clip (1).en.srt", "Websubs clip (1).en.vtt", "Websubs clip (1).webm"};
    QTRY_COMPARE_WITH_TIMEOUT(savedFiles(saveFolder), expected, 30000);
    QVERIFY(!QFileInfo::exists(driver->m_infoJson->m_workPath));
    QVERIFY(!QFileInfo::exists(cachedSubtitle));
}

bool TestDLItemSaves::analyseAndDownload(DLItemData &item, const QString &url)
{
    item.setUrl(url, false);
    item.m_info->rowid = m_fx.history->addUrl(url);
    item.startAnalysis();
    if (!QTest::qWaitFor([&] { return item.m_state == DL_WaitDownload; }, ItemFixture::toolTimeoutMs))
        return false;
    item.startDownloadAndShow();
    return QTest::qWaitFor([&] { return item.m_state != DL_Downloading; }, ItemFixture::toolTimeoutMs);
}

void TestDLItemSaves::verifyFailedWithPiecesKept(DLItemData &item)
{
    QCOMPARE(item.m_state, int(DL_DownloadFailed));
    QVERIFY(item.m_timer_autoredl->isActive());
    QCOMPARE(savedFiles(downloadOptions().saveFolder), QStringList());
    const DrovitzObj *driver = item.m_dlObj;
    QVERIFY2(driver->m_errorText.contains("fragment"), qPrintable(driver->m_errorText));
    QVERIFY(QFileInfo::exists(driver->m_infoJson->m_workPath));
    QVERIFY(QFileInfo::exists(driver->m_audioFile + ".part"));
}

int TestDLItemSaves::videoFragmentRequests() const
{
    int count = 0;
    for (const LocalHttpServer::Request &request : m_fx.server.requests())
        count += request.path.startsWith("/gap/chunk-stream0") ? 1 : 0;
    return count;
}

POMAREL_TEST_GUILESS_MAIN(TestDLItemSaves)
#include "test_dlitemsaves.moc"
