#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

// The driver's command lines: exact argument lists, checked on what the
// starters hand to a recording stand-in, then run through the real yt-dlp.
class TestDrovitzObjCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void commonArguments_data();
    void commonArguments();
    void starterArguments_data();
    void starterArguments();
    void yougetStarterArguments_data();
    void yougetStarterArguments();
    void yougetProxyArguments_data();
    void yougetProxyArguments();
    void proxyCredentialsGoThroughTheEnvironment();
    void linkTests_data();
    void linkTests();
    void subtitleLanguage_data();
    void subtitleLanguage();

private:
    QString m_recordFile;
};

void TestDrovitzObjCommands::initTestCase()
{
    TestSandbox::createDocuments();
    m_recordFile = TestSandbox::makeFolder("records") + "/args";
}

void TestDrovitzObjCommands::cleanup()
{
    programProxy().userProxy.clear();
    programProxy().systemProxy.clear();
    downloadSpeedLimit = "1M";
    qunsetenv("https_proxy");
    DriverFixture::removeStandIn();
    downloadOptions() = DownloadOptions();
    QFile::remove(m_recordFile);
}

void TestDrovitzObjCommands::commonArguments_data()
{
    QTest::addColumn<QString>("userProxy");
    QTest::addColumn<QString>("systemProxy");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("runType");
    QTest::addColumn<int>("tries");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("expectedAutoProxy");

    const QStringList aria2Global = {"--external-downloader", "aria2c", "--external-downloader-args",
                                     " -c -x 16 -k 1M --summary-interval=1"};
    // Downloads fail on a fragment they cannot fetch instead of leaving a gap.
    const QString gapFails = "--abort-on-unavailable-fragment";

    QTest::newRow("http proxy, several connections, download")
        << "http://127.0.0.1:9" << "" << "speedl" << 3 << 5
        << QStringList{"--proxy", "http://127.0.0.1:9", "--external-downloader", "aria2c",
                       "--external-downloader-args", "--all-proxy=127.0.0.1:9 -c -x 16 -k 1M --summary-interval=1", "--no-warnings",
                       gapFails}
        << "";
    QTest::newRow("socks5 proxy, several connections, download")
        << "socks5://127.0.0.1:9" << "" << "speedl" << 3 << 5
        << QStringList{"--proxy", "socks5://127.0.0.1:9", "--no-warnings", gapFails} << "";
    QTest::newRow("no proxy, several connections, audio")
        << "" << "" << "speedl" << 5 << 5 << aria2Global + QStringList{"--no-warnings", gapFails} << "";
    QTest::newRow("no proxy, several connections, info run")
        << "" << "" << "speedl" << 1 << 5 << QStringList{"--no-warnings"} << "";
    QTest::newRow("no proxy, rate, download")
        << "" << "" << "2M" << 3 << 5 << QStringList{"--no-warnings", "--limit-rate", "2M", gapFails} << "";
    QTest::newRow("no proxy, rate, info run")
        << "" << "" << "2M" << 1 << 5 << QStringList{"--no-warnings"} << "";
    QTest::newRow("system host:port, third attempt")
        << "" << "127.0.0.1:3128" << "" << 3 << 3
        << QStringList{"--proxy", "http://127.0.0.1:3128", "--no-warnings", gapFails} << "http://127.0.0.1:3128";
    QTest::newRow("system host:port, fourth attempt")
        << "" << "127.0.0.1:3128" << "" << 3 << 2
        << QStringList{"--proxy", "socks5://127.0.0.1:3128", "--no-warnings", gapFails} << "socks5://127.0.0.1:3128";
    QTest::newRow("system proxy, first download attempt")
        << "" << "127.0.0.1:3128" << "" << 3 << 5 << QStringList{"--no-warnings", gapFails} << "";
    QTest::newRow("system proxy, first info attempt")
        << "" << "http://127.0.0.1:3128/" << "" << 1 << 5
        << QStringList{"--proxy", "http://127.0.0.1:3128", "--no-warnings"} << "http://127.0.0.1:3128";
    QTest::newRow("system proxy of 9 characters")
        << "" << "1.2.3.4:5" << "" << 1 << 5 << QStringList{"--no-warnings"} << "";
    QTest::newRow("malformed program proxy is not embedded")
        << "http://127.0.0.1:9 --on-download-error" << "" << "speedl" << 3 << 5
        << aria2Global + QStringList{"--no-warnings", gapFails} << "";
    QTest::newRow("program proxy with credentials")
        << "http://user:secret@127.0.0.1:9" << "" << "speedl" << 3 << 5
        << aria2Global + QStringList{"--no-warnings", gapFails} << "";
}

void TestDrovitzObjCommands::commonArguments()
{
    QFETCH(QString, userProxy);
    QFETCH(QString, systemProxy);
    QFETCH(QString, speed);
    QFETCH(int, runType);
    QFETCH(int, tries);
    QFETCH(QStringList, expected);
    QFETCH(QString, expectedAutoProxy);

    programProxy().userProxy = userProxy;
    qputenv("https_proxy", systemProxy.toUtf8());
    downloadSpeedLimit = speed;
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::DriverRun(runType);
    driver.m_tries = tries;

    QStringList args;
    driver.addCommonArguments(args, runType == 1 || runType == 6);
    QCOMPARE(args, expected);
    QCOMPARE(driver.m_autoProxy, expectedAutoProxy);

    qunsetenv("https_proxy");
    const auto run = DriverFixture::runYtdlp(args + QStringList{"--simulate", "--", DriverFixture::closedPortUrl("/v")});
    QVERIFY2(DriverFixture::acceptedByYtdlp(run), qPrintable(run.output));
}

void TestDrovitzObjCommands::starterArguments_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("watchdogSeconds");
    QTest::addColumn<QString>("workingFolder");

    // Placeholders: FOLDER item folder, CACHE download cache folder, WORK and
    // AUDIO the names of the working and audio files, URL link. The tool runs
    // in the folder it writes to and gets names relative to it; HERE is the
    // test's own folder, for runs that write nothing.
    const QStringList skip = {"--no-warnings", "--ignore-errors", "--skip-download"};
    // Downloads fail on a fragment they cannot fetch instead of leaving a gap.
    const QStringList limits = {"--no-warnings", "--limit-rate", "1M", "--abort-on-unavailable-fragment"};
    QTest::newRow("info") << "info"
        << skip + QStringList{"--write-info-json", "-o", "%(id)s", "--", "URL"} << 120 << "FOLDER";
    QTest::newRow("thumbnail") << "thumb"
        << skip + QStringList{"--write-thumbnail", "-o", "thumb.%(ext)s", "--", "URL"} << 120 << "FOLDER";
    QTest::newRow("subtitle list") << "sublist" << skip + QStringList{"--list-subs", "--", "URL"} << 120 << "HERE";
    QTest::newRow("list") << "list" << skip + QStringList{"--flat-playlist", "-J", "--", "URL"} << 600 << "HERE";
    QTest::newRow("download")
        << "video" << limits + QStringList{"-f", "18", "-o", "WORK", "--", "URL"}
        << 300 << "CACHE";
    QTest::newRow("download with subtitles, zh resolved")
        << "video-subs"
        << limits + QStringList{"--write-sub", "--sub-lang", "zh-Hant", "-f", "18", "-o", "WORK", "--", "URL"}
        << 300 << "CACHE";
    QTest::newRow("download in parts")
        << "video-parts" << limits + QStringList{"-o", "WORKBASE_part%(playlist_index)d.mp4", "--", "URL"}
        << 300 << "CACHE";
    // A run of type 3, so the rate limit applies.
    QTest::newRow("subtitles only") << "subonly"
        << limits + QStringList{"--ignore-errors", "--skip-download", "--write-auto-sub", "--sub-lang", "en", "-o",
                                "WORK", "--", "URL"} << 120 << "CACHE";
    QTest::newRow("separate audio")
        << "audio" << limits + QStringList{"-f", "140", "-o", "AUDIO", "--", "URL"}
        << 300 << "CACHE";
}

void TestDrovitzObjCommands::starterArguments()
{
    QFETCH(QString, run);
    QFETCH(QStringList, expected);
    QFETCH(int, watchdogSeconds);
    QFETCH(QString, workingFolder);

    DriverFixture::installStandIn(DriverFixture::recorderBody(m_recordFile));
    const QString url = DriverFixture::closedPortUrl("/watch.html?v=" + run);
    DrovitzObj driver;
    driver.m_url = url;
    driver.m_formatId = "18";
    driver.m_saveFolder = TestSandbox::makeFolder("save-" + run);
    driver.m_tries = 5;
    DLJsonData *record = DriverFixture::makeRecord(true);
    driver.m_infoJson = record;
    driver.m_itemFolder = getDownloadTempFolder() + "/" + DrovitzObj::md5Hex(url);

    if (run == "info") {
        driver.downloadJson();
    } else if (run == "thumb") {
        // The info run before it made the folder.
        QVERIFY(QDir().mkpath(driver.m_itemFolder));
        driver.downloadThumb();
    } else if (run == "sublist") {
        driver.downloadSubtitlesList();
    } else if (run == "list") {
        driver.downloadChannelList();
    } else if (run.startsWith("video")) {
        if (run == "video-subs") {
            driver.m_withSubtitles = true;
            driver.m_subtitleLang = "zh";
            driver.m_subtitleLangs = QStringList{"en", "zh-Hant"};
        }
        if (run == "video-parts")
            driver.m_partIndex = 0;
        driver.startDownload(record);
    } else if (run == "subonly") {
        driver.m_withSubtitles = true;
        driver.m_subtitleLang = "en";
        driver.m_autoCaptionLangs = QStringList{"en"};
        driver.downloadSubtitlesOnly(record);
    } else if (run == "audio") {
        driver.m_runType = DrovitzObj::Run_Video;
        QVERIFY(driver.autoSelectAudiotoDownload(record));
    }
    QCOMPARE(driver.dlThread_Timer->interval(), watchdogSeconds * 1000);
    QVERIFY(TestFiles::waitForFile(m_recordFile, 30000));
    driver.killProcess();

    const QFileInfo work(driver.tempFilePath(record, QString()));
    QStringList resolved;
    for (QString arg : expected) {
        arg.replace("WORKBASE", work.completeBaseName());
        arg.replace("WORK", work.fileName());
        arg.replace("AUDIO", QFileInfo(driver.m_audioFile).fileName());
        resolved << (arg == "URL" ? url : arg);
    }
    QCOMPARE(DriverFixture::readRecordedArguments(m_recordFile), resolved);
    workingFolder.replace("FOLDER", driver.m_itemFolder);
    workingFolder.replace("CACHE", getDownloadTempFolder());
    workingFolder.replace("HERE", QDir::currentPath());
    QCOMPARE(QString::fromUtf8(TestFiles::read(m_recordFile + ".cwd")).trimmed(),
             QDir(workingFolder).canonicalPath());
    if (run == "audio")
        QCOMPARE(QFileInfo(driver.m_audioFile).fileName(), driver.tempBaseName("audio") + ".m4a");

    const auto ytdlp = DriverFixture::runYtdlp(resolved);
    QVERIFY2(DriverFixture::acceptedByYtdlp(ytdlp), qPrintable(ytdlp.output));
}

void TestDrovitzObjCommands::yougetStarterArguments_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QStringList>("expected");

    // WORKBASE: the working file without its extension.
    QTest::newRow("info") << "info" << QStringList{"--json", "--", "URL"};
    QTest::newRow("list") << "list" << QStringList{"--json", "--playlist", "--", "URL"};
    QTest::newRow("download")
        << "video" << QStringList{"-F", "18", "--no-caption", "--output-filename", "WORKBASE", "--", "URL"};
}

void TestDrovitzObjCommands::yougetStarterArguments()
{
    QFETCH(QString, run);
    QFETCH(QStringList, expected);

    DriverFixture::installStandIn(DriverFixture::recorderBody(m_recordFile), "youget");
    downloadOptions().useYouget = true;
    const QString url = DriverFixture::closedPortUrl("/youget?v=" + run);
    DrovitzObj driver;
    driver.m_url = url;
    driver.m_formatId = "18";
    driver.m_saveFolder = TestSandbox::makeFolder("youget-" + run);
    DLJsonData *record = DriverFixture::makeRecord(false);
    driver.m_infoJson = record;
    if (run == "info")
        driver.downloadJson();
    else if (run == "list")
        driver.downloadChannelList();
    else
        driver.startDownload(record);
    QVERIFY(TestFiles::waitForFile(m_recordFile, 30000));
    driver.killProcess();

    QString workBase = driver.tempFilePath(record, QString());
    workBase.chop(QString(".mp4").size());
    QStringList resolved;
    for (const QString &arg : expected)
        resolved << (arg == "URL" ? url : arg == "WORKBASE" ? workBase : arg);
    QCOMPARE(DriverFixture::readRecordedArguments(m_recordFile), resolved);
}

void TestDrovitzObjCommands::yougetProxyArguments_data()
{
    QTest::addColumn<QString>("userProxy");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("http") << "http://127.0.0.1:8080" << QStringList{"-x", "127.0.0.1:8080"};
    QTest::newRow("https") << "https://127.0.0.1:8443" << QStringList{"-x", "127.0.0.1:8443"};
    QTest::newRow("socks5") << "socks5://127.0.0.1:1080" << QStringList{"-s", "127.0.0.1:1080"};
    QTest::newRow("socks") << "socks://127.0.0.1:1080" << QStringList{"-s", "127.0.0.1:1080"};
    QTest::newRow("bare host and port") << "127.0.0.1:8080" << QStringList{"-x", "127.0.0.1:8080"};
    QTest::newRow("credentials") << "http://user:secret@127.0.0.1:8080" << QStringList{};
    QTest::newRow("none") << "" << QStringList{};
}

void TestDrovitzObjCommands::yougetProxyArguments()
{
    QFETCH(QString, userProxy);
    QFETCH(QStringList, expected);

    programProxy().userProxy = userProxy;
    DrovitzObj driver;
    driver.m_tries = 5;
    QStringList args;
    driver.addYougetArguments(args);
    QCOMPARE(args, expected);
    QCOMPARE(driver.m_autoProxy, userProxy);
}

void TestDrovitzObjCommands::proxyCredentialsGoThroughTheEnvironment()
{
    DriverFixture::installStandIn(DriverFixture::recorderBody(m_recordFile));
    programProxy().userProxy = "http://user:secret@127.0.0.1:9";
    DrovitzObj driver;
    driver.m_url = DriverFixture::closedPortUrl("/watch.html?v=proxy");
    driver.m_itemFolder = getDownloadTempFolder() + "/" + DrovitzObj::md5Hex(driver.m_url);
    driver.downloadJson();
    QVERIFY(TestFiles::waitForFile(m_recordFile, 30000));
    driver.killProcess();

    const QStringList args = DriverFixture::readRecordedArguments(m_recordFile);
    QVERIFY2(!args.join(' ').contains("secret"), qPrintable(args.join(' ')));
    QVERIFY(!args.contains("--proxy"));
    QCOMPARE(QString::fromUtf8(TestFiles::read(m_recordFile + ".env")), programProxy().userProxy);
}

void TestDrovitzObjCommands::linkTests_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("youtubeList");
    QTest::addColumn<bool>("bilibili");

    QTest::newRow("watch link with list") << "https://www.youtube.com/watch?v=abc&list=PL1" << true << false;
    QTest::newRow("watch link") << "https://www.youtube.com/watch?v=abc" << false << false;
    QTest::newRow("channel") << "https://m.youtube.com/channel/UC1" << true << false;
    QTest::newRow("user videos") << "https://www.youtube.com/user/someone/videos" << true << false;
    QTest::newRow("user without videos") << "https://www.youtube.com/user/someone" << false << false;
    QTest::newRow("short link with list") << "https://youtu.be/abc?list=PL1" << true << false;
    QTest::newRow("host at the very start") << "www.youtube.com/channel/UC1" << false << false;
    QTest::newRow("other site with list") << "https://example.com/channel/x?list=1" << false << false;
    QTest::newRow("bilibili") << "https://www.bilibili.com/video/BV1" << false << true;
    QTest::newRow("bilibili host at start") << "www.bilibili.com/video/BV1" << false << false;
}

void TestDrovitzObjCommands::linkTests()
{
    QFETCH(QString, url);
    QFETCH(bool, youtubeList);
    QFETCH(bool, bilibili);

    QCOMPARE(isYoutubeChannelUrl(url), youtubeList);
    QCOMPARE(isBilibiliUrl(url), bilibili);
    DrovitzObj driver;
    driver.m_isList = true;
    QCOMPARE(driver.isBilibiliListUrl(url), bilibili);
    driver.m_isList = false;
    QVERIFY(!driver.isBilibiliListUrl(url));
}

void TestDrovitzObjCommands::subtitleLanguage_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("zh takes zh-Hant") << "zh" << QStringList{"en", "zh-Hant"} << QStringList{} << "zh-Hant";
    QTest::newRow("ZH prefers zh-Hans") << "ZH" << QStringList{"zh-TW", "zh-Hans"} << QStringList{} << "zh-Hans";
    QTest::newRow("zh from captions") << "zh" << QStringList{"en"} << QStringList{"zh-CN"} << "zh-CN";
    QTest::newRow("zh not offered") << "zh" << QStringList{"en"} << QStringList{"fr"} << "zh";
    QTest::newRow("substring") << "en" << QStringList{"de", "en-GB"} << QStringList{"en"} << "en-GB";
    QTest::newRow("exact before a variant listed first") << "en" << QStringList{"en-GB", "en"} << QStringList{}
                                                          << "en";
    QTest::newRow("exact caption before a caption variant") << "pt" << QStringList{"de"}
                                                             << QStringList{"pt-BR", "pt"} << "pt";
    QTest::newRow("caption substring") << "pt" << QStringList{"de"} << QStringList{"pt-BR"} << "pt-BR";
    QTest::newRow("nothing matches") << "ja" << QStringList{"de"} << QStringList{"en"} << "ja";
}

void TestDrovitzObjCommands::subtitleLanguage()
{
    QFETCH(QString, wanted);
    QFETCH(QStringList, subtitles);
    QFETCH(QStringList, captions);
    QFETCH(QString, resolved);

    DrovitzObj driver;
    driver.m_subtitleLang = wanted;
    driver.m_subtitleLangs = subtitles;
    driver.m_autoCaptionLangs = captions;
    driver.subtitleLangCodes();
    QCOMPARE(driver.m_subtitleLang, resolved);
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjCommands)
#include "test_drovitzobj_commands.moc"
