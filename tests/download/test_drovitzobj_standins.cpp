#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "tests/download/driverfixture.h"
#include "tests/support/clipmaker.h"
#include "tests/support/processinspector.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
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
    void failedMoveIntoPlaceIsAFailure();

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

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjStandIns)
#include "test_drovitzobj_standins.moc"
