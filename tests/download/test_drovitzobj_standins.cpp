#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "services/folders.h"
#include "tests/download/driverfixture.h"
#include "tests/support/clipmaker.h"
#include "tests/support/processinspector.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>

// Runs of the driver against stand-ins of the downloader that hang, fail or
// report in ways the real tool cannot be made to.
class TestDrovitzObjStandIns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void watchdogStopsHangingTool();
    void ageGatedAnalysisGivesUpAfterOneRun();
    void failedDownloadKeepsForeignFileAtOutputPath();
    void failedRunSaysTheToolsCause_data();
    void failedRunSaysTheToolsCause();
    void failedMoveIntoPlaceIsAFailure();
    void killedRunReadsNoClosedPipe();
    void stepsBeforeAKillAreDropped();
    void runStartedAfterTheWatchdogKeepsGoing();
    void stopOfAToolIgnoringTermReturnsWithin400Ms();

private:
    DrovitzObj *driverWithRecord(const QString &saveFolder);
    QByteArray fakeDownloaderBody() const;

    QString m_clipPath;
};

void TestDrovitzObjStandIns::initTestCase()
{
    TestSandbox::createDocuments();
    m_clipPath = TestSandbox::makeFolder("clip") + "/clip.mp4";
    QString error;
    QVERIFY2(ClipMaker::make(m_clipPath, ClipMaker::Options(), &error), qPrintable(error));
}

void TestDrovitzObjStandIns::cleanup()
{
    DriverFixture::removeStandIn();
}

void TestDrovitzObjStandIns::watchdogStopsHangingTool()
{
    DriverFixture::installStandIn("#!/bin/sh\nsleep 600 &\nwait\n");
    TestClock clock;
    clock.setIntervalScale(0.0005); // 120 s -> 60 ms
    auto *driver = new DrovitzObj(this);
    QSignalSpy started(driver->downLoadThread, &QProcess::started);
    QList<qint64> groups;
    connect(driver->downLoadThread, &QProcess::started,
            [&] { groups.append(driver->downLoadThread->processGroupId()); });
    QSignalSpy finished(driver, &DrovitzObj::getInfoFinished);
    driver->getInfo(DriverFixture::closedPortUrl("/hang"), false);

    QVERIFY(finished.wait(120000));
    QVERIFY(!driver->m_stepOk);
    QCOMPARE(started.count(), 5);
    for (qint64 group : groups)
        QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
}

void TestDrovitzObjStandIns::ageGatedAnalysisGivesUpAfterOneRun()
{
    // The line comes last, on standard error, right before the tool ends.
    DriverFixture::installStandIn("#!/bin/sh\necho '[youtube] x: Refetching age-gated info webpage' >&2\nexit 1\n");
    auto *driver = new DrovitzObj(this);
    QSignalSpy started(driver->downLoadThread, &QProcess::started);
    QSignalSpy finished(driver, &DrovitzObj::getInfoFinished);
    driver->getInfo(DriverFixture::closedPortUrl("/adult"), false);

    QVERIFY(finished.wait(60000));
    QVERIFY(!driver->m_stepOk);
    QCOMPARE(started.count(), 1);
}

DrovitzObj *TestDrovitzObjStandIns::driverWithRecord(const QString &saveFolder)
{
    auto *driver = new DrovitzObj(this);
    driver->m_url = DriverFixture::closedPortUrl("/standin" + saveFolder.section('/', -1));
    driver->m_formatId = "18";
    driver->m_saveFolder = saveFolder;
    driver->m_infoJson = DriverFixture::makeRecord(false);
    return driver;
}

QByteArray TestDrovitzObjStandIns::fakeDownloaderBody() const
{
    // Copies the clip to the "-o" path and reports it complete, like the real tool.
    return "#!/bin/sh\nout=\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
           "cp '" + m_clipPath.toUtf8() + "' \"$out\"\n"
           "echo '[download] 100% of 10.00KiB in 00:01'\n";
}

void TestDrovitzObjStandIns::failedDownloadKeepsForeignFileAtOutputPath()
{
    DriverFixture::installStandIn("#!/bin/sh\necho 'ERROR: unable to download video data'\nexit 1\n");
    DrovitzObj *driver = driverWithRecord(TestSandbox::makeFolder("foreign"));
    DLJsonData *record = driver->m_infoJson;
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    driver->m_tries = 2;
    // Another item finishes into the same name meanwhile.
    const QString foreign = record->m_outputPath;
    QVERIFY(TestFiles::write(foreign, "someone else's video"));

    QVERIFY(finished.wait(60000));
    QCOMPARE(int(record->m_status), 4);
    QCOMPARE(TestFiles::read(foreign), QByteArray("someone else's video"));
}

// yt-dlp's own error lines; the cause the row shows after "Download Failed.".
// A full disk is said with the folder the run wrote to.
void TestDrovitzObjStandIns::failedRunSaysTheToolsCause_data()
{
    QTest::addColumn<QByteArray>("errorLine");
    QTest::addColumn<QString>("cause");
    QTest::newRow("full disk")
        << QByteArray("ERROR: unable to write data: [Errno 28] No space left on device")
        << QStringLiteral("The disk holding %1 is full.").arg(QDir::toNativeSeparators(getDownloadTempFolder()));
    QTest::newRow("proxy login kept out")
        << QByteArray("ERROR: [generic] None: Unable to download webpage: <urlopen error Tunnel connection failed: "
                      "407 Proxy Authentication Required> http://bob:hunter2@127.0.0.1:3128 (caused by "
                      "ProxyError('http://bob:hunter2@127.0.0.1:3128')); please report this issue on  "
                      "https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the appropriate issue template.")
        << "Unable to download webpage: <urlopen error Tunnel connection failed: 407 Proxy Authentication "
           "Required> http://***@127.0.0.1:3128";
}

void TestDrovitzObjStandIns::failedRunSaysTheToolsCause()
{
    QFETCH(QByteArray, errorLine);
    QFETCH(QString, cause);
    // Progress first, then the error on standard error, as the real tool writes them.
    DriverFixture::installStandIn("#!/bin/sh\necho '[download]  12.0% of 10.00MiB at  1.00MiB/s ETA 00:05'\n"
                                  "echo '" + errorLine + "' >&2\nexit 1\n");
    DrovitzObj *driver = driverWithRecord(TestSandbox::makeFolder("fulldisk"));
    DLJsonData *record = driver->m_infoJson;
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    driver->m_tries = 2;

    QVERIFY(finished.wait(60000));
    QCOMPARE(int(record->m_status), 4);
    QCOMPARE(driver->m_errorText, cause);
}

void TestDrovitzObjStandIns::failedMoveIntoPlaceIsAFailure()
{
    DriverFixture::installStandIn(fakeDownloaderBody());
    // A save folder that went away (an unplugged disk) makes the final rename fail.
    const QString save = TestSandbox::makeFolder("unplugged");
    DrovitzObj *driver = driverWithRecord(save);
    DLJsonData *record = driver->m_infoJson;
    QVERIFY(QDir(save).removeRecursively());
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);

    QVERIFY(finished.wait(60000));
    QCOMPARE(int(record->m_status), 4);
    QVERIFY(!QFileInfo::exists(record->m_outputPath));
    // The downloaded working file is not lost.
    QVERIFY(QFileInfo::exists(record->m_workPath));
}

namespace {
// Collects the warnings logged while it lives.
class WarningRecorder
{
public:
    WarningRecorder() { s_previous = qInstallMessageHandler(record); }
    ~WarningRecorder() { qInstallMessageHandler(s_previous); }
    QStringList warnings() const { return s_warnings; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg)
            s_warnings << message;
        s_previous(type, context, message);
    }
    static QtMessageHandler s_previous;
    static QStringList s_warnings;
};
QtMessageHandler WarningRecorder::s_previous = nullptr;
QStringList WarningRecorder::s_warnings;
}

void TestDrovitzObjStandIns::killedRunReadsNoClosedPipe()
{
    DriverFixture::installStandIn("#!/bin/sh\nwhile true; do echo '[download]   5.0% of 10.00MiB at  1.00MiB/s ETA 00:10'; "
                                  "echo 'WARNING: slow' >&2; sleep 0.05; done\n");
    DrovitzObj *driver = driverWithRecord(TestSandbox::makeFolder("killed"));
    DLJsonData *record = driver->m_infoJson;
    WarningRecorder recorder;
    driver->startDownload(record);
    QTRY_VERIFY_WITH_TIMEOUT(record->m_progress > 0, 30000);
    // Each killed run is over once its tool has ended and the end came in.
    auto toolEnded = [driver] { return driver->downLoadThread->state() == QProcess::NotRunning; };
    driver->killProcess();
    QTRY_VERIFY_WITH_TIMEOUT(toolEnded(), 30000);
    // Started again, then killed while still starting.
    driver->startDownload(record);
    driver->killProcess();
    QTRY_VERIFY_WITH_TIMEOUT(toolEnded(), 30000);
    // A tool that ignores SIGTERM, killed once its trap is set (it reports after that).
    DriverFixture::installStandIn("#!/bin/sh\ntrap '' TERM\nwhile true; do echo '[download]   6.0% of 10.00MiB at  1.00MiB/s ETA 00:10'; "
                                  "echo 'WARNING: slow' >&2; sleep 0.05; done\n");
    const double progressBefore = record->m_progress;
    driver->startDownload(record);
    QTRY_VERIFY_WITH_TIMEOUT(record->m_progress > progressBefore, 30000);
    driver->killProcess();
    QTRY_VERIFY_WITH_TIMEOUT(toolEnded(), 30000);
    // Killed by the owner from inside the finish of a run.
    DriverFixture::installStandIn("#!/bin/sh\necho '[download] 100% of 10.00KiB'\n");
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    connect(driver, &DrovitzObj::downloadFinished, driver, [driver] { driver->killProcess(); });
    driver->startDownload(record);
    QVERIFY(finished.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(toolEnded(), 30000);
    QCOMPARE(recorder.warnings(), QStringList());
}

void TestDrovitzObjStandIns::stepsBeforeAKillAreDropped()
{
    const QString runs = TestSandbox::makeFolder("runs") + "/runs.txt";
    DriverFixture::installStandIn("#!/bin/sh\necho run >> '" + runs.toUtf8() + "'\nexec sleep 30\n");
    auto *driver = new DrovitzObj(this);
    WarningRecorder recorder;
    const QString url = DriverFixture::closedPortUrl("/paused");
    // Paused during the delay before the first run, then resumed at once.
    driver->getInfo(url, false);
    driver->killProcess();
    driver->getInfo(url, false);

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runs), 30000);
    // A step that was not dropped starts a second run, or warns that one runs.
    DriverFixture::waitPastScheduledSteps();
    QCOMPARE(TestFiles::read(runs), QByteArray("run\n"));
    QCOMPARE(recorder.warnings(), QStringList());
    driver->killProcess();
}

void TestDrovitzObjStandIns::runStartedAfterTheWatchdogKeepsGoing()
{
    const QString downloads = TestSandbox::makeFolder("watchdog-runs") + "/downloads.txt";
    // The subtitle list hangs; a download reports progress until it is stopped.
    DriverFixture::installStandIn("#!/bin/sh\ncase \"$*\" in *--list-subs*) exec sleep 600;; esac\n"
                                  "echo run >> '" + downloads.toUtf8() + "'\n"
                                  "while true; do echo '[download]   5.0% of 10.00MiB at  1.00MiB/s ETA 00:10'; sleep 0.05; done\n");
    DrovitzObj *driver = driverWithRecord(TestSandbox::makeFolder("watchdog"));
    DLJsonData *record = driver->m_infoJson;
    driver->m_itemFolder = TestSandbox::makeFolder("watchdog-item");
    TestClock clock;
    // 120 s -> 1.2 s; the download's 300 s -> 3 s, ample for its first line.
    clock.setIntervalScale(0.01);
    WarningRecorder recorder;
    // The owner starts the download as soon as the analysis ends, as the list's scheduler does.
    connect(driver, &DrovitzObj::getInfoFinished, driver, [driver, record] { driver->startDownload(record); });
    driver->downloadSubtitlesList_slots();

    QTRY_VERIFY_WITH_TIMEOUT(record->m_progress > 0, 60000);
    // Past the last watchdog's SIGKILL and any step left of the analysis.
    DriverFixture::waitPastScheduledSteps();
    QCOMPARE(TestFiles::read(downloads), QByteArray("run\n"));
    QCOMPARE(driver->downLoadThread->state(), QProcess::Running);
    QCOMPARE(recorder.warnings(), QStringList());
    driver->killProcess();
}

void TestDrovitzObjStandIns::stopOfAToolIgnoringTermReturnsWithin400Ms()
{
    DriverFixture::installStandIn("#!/bin/sh\ntrap '' TERM\nsleep 600 &\nwait\nsleep 600\n");
    auto *driver = new DrovitzObj(this);
    QSignalSpy started(driver->downLoadThread, &QProcess::started);
    driver->getInfo(DriverFixture::closedPortUrl("/stop"), false);
    QVERIFY(started.wait(30000));
    const qint64 group = driver->downLoadThread->processGroupId();
    // The trap is set once the shell has started its sleep.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessInspector::processGroupMembers(group).size() >= 2, DriverFixture::runGuardMs);
    QElapsedTimer timer;
    timer.start();

    driver->killProcess();

    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed < 400 + 100, qPrintable(QString::number(elapsed)));
    QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjStandIns)
#include "test_drovitzobj_standins.moc"
