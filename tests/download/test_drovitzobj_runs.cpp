#include "download/dlformatitem.h"
#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/support/clipmaker.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediapages.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/mediasite.h"
#include "tests/support/processinspector.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

// Whole runs of the driver with the real yt-dlp and aria2c against the local server.
class TestDrovitzObjRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void analysisChainEndsOnce();
    void thumbnailOfAnotherTypeEndsAsJpeg();
    void cachedAnalysisStartsNoProcess();
    void staleInfoIsFetchedAndKept();
    void downloadLandsInSaveFolder();
    void filesOfTheUserBesideTheNameAreKept_data();
    void filesOfTheUserBesideTheNameAreKept();
    void unreachableLinkGivesUpAfterFiveRuns();
    void killStopsAria2cWithTheDownloader();
    void ogVideoOnlyPageSavesPlayableMp4_data();
    void ogVideoOnlyPageSavesPlayableMp4();
    void pageWithoutSubtitlesMakesOneListRun();
    void malformedProgramProxyFailsWithoutAnyRequest();

private:
    // Analyses url with a fresh driver and returns it once getInfoFinished came.
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr);
    // The analysed record with the tool's default format chosen, or null.
    DLJsonData *chooseDefaultFormat(DrovitzObj *driver, const QString &saveFolderName);

    LocalHttpServer m_server;
    MediaSite m_site;
    QString m_slowPageUrl;
};

void TestDrovitzObjRuns::initTestCase()
{
    TestSandbox::createDocuments();
    QVERIFY(m_server.start());
    QString error;
    QVERIFY2(m_site.build(m_server, TestSandbox::makeFolder("site"), &error), qPrintable(error));

    // The same clip behind a slow link, for a download that is still running when stopped.
    m_server.serveFile("/slow.mp4", m_site.clipPath(), "video/mp4");
    m_server.throttle("/slow.mp4", 4 * 1024);
    MediaPages::PageInfo page;
    page.title = "Slow Clip";
    page.videoUrl = m_server.url("/slow.mp4");
    m_server.serveData("/slow.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    m_slowPageUrl = m_server.url("/slow.html");
    m_server.serveStatus("/missing.html", 404);

    // A page whose thumbnail is a png.
    const QString png = TestSandbox::makeFolder("png") + "/thumb.png";
    QVERIFY2(ClipMaker::extractFrame(m_site.clipPath(), png, 0.5, &error), qPrintable(error));
    m_server.serveFile("/thumb.png", png, "image/png");
    page.title = "Png Thumb";
    page.videoUrl = m_site.clipUrl();
    page.imageUrl = m_server.url("/thumb.png");
    m_server.serveData("/pngthumb.html", MediaPages::videoPage(page), "text/html; charset=utf-8");

    // Pages that name their video by og:video alone.
    page.imageUrl = m_site.thumbUrl();
    page.videoElement = false;
    page.title = "OG video only";
    m_server.serveData("/og.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    page.title = "../";
    m_server.serveData("/ogdots.html", MediaPages::videoPage(page), "text/html; charset=utf-8");

    // A page without subtitles.
    page.videoElement = true;
    page.title = "No Subtitles";
    m_server.serveData("/nosubs.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
}

void TestDrovitzObjRuns::cleanup()
{
    downloadSpeedLimit = "1M";
    programProxy().userProxy.clear();
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy"})
        qunsetenv(name);
    DriverFixture::removeStandIn();
}

DrovitzObj *TestDrovitzObjRuns::analyse(const QString &url, QSignalSpy **startedSpy)
{
    auto *driver = new DrovitzObj(this);
    auto *started = new QSignalSpy(driver->downLoadThread, &QProcess::started);
    QSignalSpy finished(driver, &DrovitzObj::getInfoFinished);
    driver->getInfo(url, false);
    if (!finished.wait(120000))
        qWarning("analysis did not end");
    if (startedSpy)
        *startedSpy = started;
    else
        delete started;
    return driver;
}

void TestDrovitzObjRuns::analysisChainEndsOnce()
{
    auto *driver = new DrovitzObj(this);
    QSignalSpy started(driver->downLoadThread, &QProcess::started);
    QSignalSpy finished(driver, &DrovitzObj::getInfoFinished);
    driver->getInfo(m_site.pageUrl(), false);
    QVERIFY(finished.wait(120000));
    // Nothing of the chain is left to report a second time: no run goes on,
    // and no step of it is still to come.
    DriverFixture::waitPastScheduledSteps();
    QCOMPARE(driver->downLoadThread->state(), QProcess::NotRunning);
    QCOMPARE(finished.count(), 1);

    QVERIFY(driver->m_stepOk);
    QVERIFY(driver->m_infoJson);
    QVERIFY(!driver->m_infoJson->m_formats.isEmpty());
    QVERIFY(driver->m_infoJson->m_title.startsWith(MediaSite::pageTitle));
    QVERIFY(QFileInfo(driver->m_itemFolder + "/thumb.jpg").size() > 0);
    QVERIFY2(driver->m_subtitleLangs.contains("en"), qPrintable(driver->m_subtitleLangs.join(',')));
    QCOMPARE(started.count(), 3); // info, thumbnail, subtitle list

    QSettings config(driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    QCOMPARE(config.value("isLoadLang").toString(), QString("YES"));
    QVERIFY(QFileInfo::exists(config.value("LoadJsonName").toString()));
}

void TestDrovitzObjRuns::thumbnailOfAnotherTypeEndsAsJpeg()
{
    DrovitzObj *driver = analyse(m_server.url("/pngthumb.html"));
    QVERIFY(driver->m_stepOk);
    // The conversion may finish after the analysis on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(driver->m_itemFolder + "/thumb.jpg").startsWith("\xff\xd8"), 30000);
}

void TestDrovitzObjRuns::cachedAnalysisStartsNoProcess()
{
    delete analyse(m_site.pageUrl());
    const int pageHits = m_server.hits("/watch.html");

    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_site.pageUrl(), &started);
    QVERIFY(driver->m_stepOk);
    QVERIFY(driver->m_infoJson);
    QVERIFY(driver->m_subtitleLangs.contains("en"));
    QCOMPARE(started->count(), 0);
    QCOMPARE(m_server.hits("/watch.html"), pageHits);
    delete started;
}

void TestDrovitzObjRuns::staleInfoIsFetchedAndKept()
{
    delete analyse(m_site.pageUrl());
    TestClock clock(QDateTime::currentDateTime().addDays(10));

    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_site.pageUrl(), &started);
    // One info run; thumbnail and subtitle lists still come from the folder.
    QCOMPARE(started->count(), 1);
    QVERIFY(driver->m_stepOk);
    QVERIFY(driver->m_infoJson);
    QSettings config(driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    QCOMPARE(config.value("LoadJsonDate").toString(), Clock::today().toString("yyyy-MM-dd"));
    // The file just fetched is the one the cache now names.
    QVERIFY(QFileInfo::exists(config.value("LoadJsonName").toString()));
    delete started;
}

void TestDrovitzObjRuns::downloadLandsInSaveFolder()
{
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_site.pageUrl());
    DLJsonData *record = chooseDefaultFormat(driver, "download-save");
    QVERIFY(record);

    QList<double> progress;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] { progress.append(record->m_progress); });
    sampler.start(5);
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(120000));
    sampler.stop();

    QCOMPARE(finished.first().first().value<void *>(), static_cast<void *>(record));
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_progress, 10000.0);
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i) >= progress.at(i - 1));
    QCOMPARE(QFileInfo(record->m_outputPath).absolutePath(), driver->m_saveFolder);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_site.clipPath()));
    QVERIFY(!QFileInfo::exists(record->m_workPath));
}

// The user's own subtitle, or a link planted where the video would go: the
// download takes the next free name for the video and all its subtitles.
void TestDrovitzObjRuns::filesOfTheUserBesideTheNameAreKept_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("own srt") << ".en.srt";
    QTest::newRow("dangling link at the video's name") << ".mp4";
}

void TestDrovitzObjRuns::filesOfTheUserBesideTheNameAreKept()
{
    QFETCH(QString, planted);
    downloadSpeedLimit = "";
    // A link of its own, so no earlier download of the page is taken as done.
    DrovitzObj *driver = analyse(m_site.pageUrl() + "?kept=" + QString::number(QTest::currentDataTag()[0]));
    DLJsonData *record = chooseDefaultFormat(driver, QStringLiteral("kept-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);
    driver->m_withSubtitles = true;
    driver->m_subtitleLang = "en";
    const QString stem = driver->m_saveFolder + "/" + driver->outputBaseName();
    const QString elsewhere = TestSandbox::makeFolder("elsewhere") + "/landed" + planted;
    if (planted == ".mp4")
        QVERIFY(QFile::link(elsewhere, stem + planted));
    else
        QVERIFY(TestFiles::write(stem + planted, "the user's own"));

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(120000));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_outputPath, stem + " (0).mp4");
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_site.clipPath()));
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(stem + " (0).en.srt").contains("-->"), 30000);
    QVERIFY(!QFileInfo::exists(elsewhere));
    if (planted == ".mp4")
        QCOMPARE(QFile::symLinkTarget(stem + planted), elsewhere);
    else
        QCOMPARE(TestFiles::read(stem + planted), QByteArray("the user's own"));
}

void TestDrovitzObjRuns::unreachableLinkGivesUpAfterFiveRuns()
{
    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_server.url("/missing.html"), &started);
    QVERIFY(!driver->m_stepOk);
    QCOMPARE(started->count(), 5);
    QCOMPARE(m_server.hits("/missing.html"), 5);
    // The row says why, in the tool's words.
    QVERIFY2(driver->m_errorText.contains("HTTP Error 404: Not Found"), qPrintable(driver->m_errorText));
    delete started;
}

void TestDrovitzObjRuns::killStopsAria2cWithTheDownloader()
{
    downloadSpeedLimit = "speedl";
    DrovitzObj *driver = analyse(m_slowPageUrl);
    DLJsonData *record = chooseDefaultFormat(driver, "killed-save");
    QVERIFY(record);
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);

    // The group of the running attempt, with aria2c started by the downloader in it.
    auto aria2cGroup = [driver]() -> qint64 {
        const qint64 group = driver->downLoadThread->processGroupId();
        for (qint64 pid : ProcessInspector::processGroupMembers(group)) {
            const QStringList command = ProcessInspector::commandLine(pid);
            // Not the short "aria2c --version" probe the downloader runs first.
            if (group > 1 && !command.isEmpty() && command.first().endsWith("aria2c")
                && command.join(' ').contains("slow.mp4"))
                return group;
        }
        return 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(aria2cGroup() > 1, 60000);
    const qint64 group = aria2cGroup();
    QVERIFY(driver->killProcess());
    QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
    QVERIFY(ProcessInspector::processGroupMembers(group).isEmpty());
    // The kill is not a finish: not when the downloader ended (the kill waited
    // for that), nor from a step still to come.
    DriverFixture::waitPastScheduledSteps();
    QCOMPARE(finished.count(), 0);
}

// The record has no format list: its one format is the record itself, with
// its extension; a title that cleaning empties gives way to the video's id.
void TestDrovitzObjRuns::ogVideoOnlyPageSavesPlayableMp4_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("titled") << "/og.html" << "OG video only.mp4";
    QTest::newRow("title of dots and slashes") << "/ogdots.html" << "clip.mp4";
}

void TestDrovitzObjRuns::ogVideoOnlyPageSavesPlayableMp4()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_server.url(path));
    QVERIFY(driver->m_infoJson);
    QCOMPARE(driver->m_infoJson->m_formats.size(), 1);
    QCOMPARE(driver->m_infoJson->m_formats.first()->ext, QString("mp4"));
    DLJsonData *record = chooseDefaultFormat(driver, QStringLiteral("og-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(120000));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_outputPath, driver->m_saveFolder + "/" + fileName);
    const MediaProbe probe = MediaProbe::probe(record->m_outputPath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
}

// yt-dlp says only "has no subtitles" when the site has no captions at all;
// with the record listing none, that answer is final.
void TestDrovitzObjRuns::pageWithoutSubtitlesMakesOneListRun()
{
    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_server.url("/nosubs.html"), &started);
    QVERIFY(driver->m_stepOk);
    QCOMPARE(started->count(), 3); // info, thumbnail, one subtitle list
    QVERIFY(driver->m_noSubtitles);
    QSettings config(driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    QCOMPARE(config.value("isLoadLang").toString(), QString("YES"));
    delete started;
}

// Traffic goes only where the person said: a program proxy without a port
// is neither dropped for the system's proxy nor for a direct connection.
void TestDrovitzObjRuns::malformedProgramProxyFailsWithoutAnyRequest()
{
    programProxy().userProxy = "http://bob:hunter2@127.0.0.1:";
    // A working proxy in the environment, which the old fallback would have taken.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy"})
        qputenv(name, m_server.url("/").toUtf8());
    m_server.clearRequests();

    DLItemData item;
    item.setUrl(m_server.url("/proxied.html"), false);
    item.startAnalysis();
    QSignalSpy started(item.m_dlObj->downLoadThread, &QProcess::started);
    QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_ParseFailed), 30000);

    QCOMPARE(started.count(), 0);
    QVERIFY(m_server.requests().isEmpty());
    const QString error = item.errorText();
    QVERIFY2(error.contains("proxy") && error.contains("Settings"), qPrintable(error));
    QVERIFY(!error.contains("hunter2"));
}

DLJsonData *TestDrovitzObjRuns::chooseDefaultFormat(DrovitzObj *driver, const QString &saveFolderName)
{
    DLJsonData *record = driver->m_infoJson;
    if (!driver->m_stepOk || !record)
        return nullptr;
    QString formatId = record->m_defaultFormatId;
    record->selectFormatById(formatId);
    if (!record->m_selected)
        return nullptr;
    driver->m_formatId = record->m_selected->format_id;
    driver->m_saveFolder = TestSandbox::makeFolder(saveFolderName);
    return record;
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjRuns)
#include "test_drovitzobj_runs.moc"
