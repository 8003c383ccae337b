/*
 * Exercises ProcessInspector and TestFiles against real processes: a setsid shell with two
 * background sleeps for group and child lookups, a script blocked on input for lookup by path, a
 * delayed shell write for file waiting, and an unused id for empty results. Each test ends the
 * processes it starts before it returns.
 */
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QProcess>
#include <csignal>

class TestProcessInspector : public QObject
{
    Q_OBJECT
private slots:
    void groupAndChildren();
    void scriptIsFoundByItsPath();
    void waitForFileSeesLateWrite();
    void missingProcess();
};

void TestProcessInspector::groupAndChildren()
{
    // setsid makes the shell a group leader: pgid == its pid.
    QProcess shell;
    shell.start("setsid", {"sh", "-c", "sleep 60 & sleep 61 & echo started; wait"});
    QVERIFY(shell.waitForReadyRead(10000));
    const qint64 leader = shell.processId();
    // Both sleeps are forked in the background before the echo, so ready-read alone does not prove
    // both are listed yet; retrying for up to 10 s covers the gap.
    QTRY_COMPARE_WITH_TIMEOUT(ProcessInspector::childrenOf(leader).size(), 2, 10000);

    QCOMPARE(ProcessInspector::processGroupOf(leader), leader);
    // The group holds the shell and its two sleeps: 1 + 2 = 3.
    QCOMPARE(ProcessInspector::processGroupMembers(leader).size(), 3);
    QVERIFY(ProcessInspector::childrenOf(QCoreApplication::applicationPid(), true).contains(leader));
    // From this test's own pid, the shell is found with true, but a sleep one level further down
    // is not among the results for false.
    QVERIFY(!ProcessInspector::childrenOf(QCoreApplication::applicationPid(), false).contains(
        ProcessInspector::childrenOf(leader).first()));
    // A child is listed from its fork, before it has run sleep.
    const qint64 child = ProcessInspector::childrenOf(leader).first();
    QTRY_COMPARE_WITH_TIMEOUT(ProcessInspector::commandLine(child).value(0), QString("sleep"), 10000);

    ::kill(-pid_t(leader), SIGTERM);
    // The kill above used a negative pid, which signals every member of the group, so the shell
    // and both sleeps must be gone.
    QVERIFY(ProcessInspector::waitForGroupGone(leader, 10000));
    QVERIFY(!ProcessInspector::isAlive(leader));
    QTRY_COMPARE_WITH_TIMEOUT(shell.state(), QProcess::NotRunning, 10000);
}

void TestProcessInspector::scriptIsFoundByItsPath()
{
    const QString script = TestSandbox::makeFolder("script") + "/wait.sh";
    // Waits on its standard input, with no child to outlive it.
    QVERIFY(TestFiles::writeScript(script, "read line\n"));
    QProcess process;
    process.start(script, {"now"});
    QVERIFY(process.waitForStarted(10000));
    QCOMPARE(ProcessInspector::processesRunning(script), QList<qint64>{process.processId()});
    // A longer path that only begins with the script's path must not match it.
    QVERIFY(ProcessInspector::processesRunning(script + ".other").isEmpty());

    process.kill();
    QVERIFY(process.waitForFinished(10000));
    QVERIFY(ProcessInspector::processesRunning(script).isEmpty());
}

void TestProcessInspector::waitForFileSeesLateWrite()
{
    const QString path = TestSandbox::makeFolder("late") + "/out.txt";
    QProcess writer;
    // The path arrives as $1 after "sh" fills $0, so it is never spliced into the script text. The
    // write comes only after 0.3 s, so waitForFile has to keep polling.
    writer.start("sh", {"-c", "sleep 0.3; printf 12345 > \"$1\"", "sh", path});
    QVERIFY(TestFiles::waitForFile(path, 10000, 5));
    QCOMPARE(TestFiles::read(path), QByteArray("12345"));
    QVERIFY(writer.waitForFinished(10000));
    QVERIFY(!TestFiles::waitForFile(path + ".never", 100));
}

void TestProcessInspector::missingProcess()
{
    // These checks assume no process has this id, so each query must give its empty or -1 result.
    const qint64 unused = 0x3ffffff;
    QVERIFY(!ProcessInspector::isAlive(unused));
    QCOMPARE(ProcessInspector::processGroupOf(unused), -1);
    QVERIFY(ProcessInspector::commandLine(unused).isEmpty());
    QVERIFY(ProcessInspector::processGroupMembers(unused).isEmpty());
}

POMAREL_TEST_GUILESS_MAIN(TestProcessInspector)
#include "test_processinspector.moc"
