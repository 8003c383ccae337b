#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/processinspector.h"
#include "tests/support/testmain.h"

#include <QSignalSpy>

// Runs of the driver with the real tools that end early: a link that stays
// unreachable, a proxy setting no run can use, a download stopped by the user.
class TestDrovitzObjStops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void unreachableLinkGivesUpAfterFiveRuns();
    void malformedProgramProxyFailsWithoutAnyRequest();
    void killStopsAria2cWithTheDownloader();

private:
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr)
    {
        return DriverRunSite::analyse(this, url, startedSpy);
    }

    DriverRunSite m_run;
};

void TestDrovitzObjStops::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestDrovitzObjStops::cleanup()
{
    DriverRunSite::resetSettings();
}

void TestDrovitzObjStops::unreachableLinkGivesUpAfterFiveRuns()
{
    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_run.server.url("/missing.html"), &started);
    QVERIFY(!driver->m_stepOk);
    QCOMPARE(started->count(), 5);
    QCOMPARE(m_run.server.hits("/missing.html"), 5);
    // The row says why, in the tool's words.
    QVERIFY2(driver->m_errorText.contains("HTTP Error 404: Not Found"), qPrintable(driver->m_errorText));
    delete started;
}

// Traffic goes only where the person said: a program proxy without a port
// is neither dropped for the system's proxy nor for a direct connection.
void TestDrovitzObjStops::malformedProgramProxyFailsWithoutAnyRequest()
{
    programProxy().userProxy = "http://bob:hunter2@127.0.0.1:";
    // A working proxy in the environment, which the old fallback would have taken.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy"})
        qputenv(name, m_run.server.url("/").toUtf8());
    m_run.server.clearRequests();

    DLItemData item;
    item.setUrl(m_run.server.url("/proxied.html"), false);
    item.startAnalysis();
    QSignalSpy started(item.m_dlObj->downLoadThread, &QProcess::started);
    QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_ParseFailed), DriverFixture::runGuardMs);

    QCOMPARE(started.count(), 0);
    QVERIFY(m_run.server.requests().isEmpty());
    const QString error = item.errorText();
    QVERIFY2(error.contains("proxy") && error.contains("Settings"), qPrintable(error));
    QVERIFY(!error.contains("hunter2"));
}

void TestDrovitzObjStops::killStopsAria2cWithTheDownloader()
{
    downloadSpeedLimit = "speedl";
    DrovitzObj *driver = analyse(m_run.slowPageUrl);
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, "killed-save");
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
    QTRY_VERIFY_WITH_TIMEOUT(aria2cGroup() > 1, DriverFixture::runGuardMs);
    const qint64 group = aria2cGroup();
    QVERIFY(driver->killProcess());
    QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
    QVERIFY(ProcessInspector::processGroupMembers(group).isEmpty());
    // The kill is not a finish: not when the downloader ended (the kill waited
    // for that), nor from a step still to come.
    DriverFixture::waitPastScheduledSteps();
    QCOMPARE(finished.count(), 0);
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjStops)
#include "test_drovitzobj_stops.moc"
