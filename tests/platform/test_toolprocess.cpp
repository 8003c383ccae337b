/*
 * Checks ToolProcess, which starts a tool as the leader of its own process group and stops the
 * whole group. Tests start sh scripts that leave sleep children behind and read the group id from
 * the process. ProcessInspector counts the group's members and waits until the group is gone.
 * stopGroup holds the caller through a grace period and a reap, while terminateGroup returns at
 * once and reports finished later; both are timed. Further cases cover a helper outliving its
 * leader, a start while an earlier run is held or starting, the null stdin, untouched arguments, a
 * missing program and destruction.
 */
#include "platform/toolprocess.h"
#include "tests/support/processinspector.h"
#include "tests/support/testmain.h"

#include <QSignalSpy>

#include <csignal>

class TestToolProcess : public QObject
{
    Q_OBJECT

private:
    // Starts script under sh in a ToolProcess and waits until it runs.
    static void startShell(ToolProcess &process, const QString &script)
    {
        process.startTool(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        QVERIFY(process.waitForStarted(10000));
    }

    // A shell that ignores SIGTERM, with a sleep beside it; its group once both run.
    static qint64 startTermIgnoringTool(ToolProcess &process)
    {
        // The trap makes the shell ignore SIGTERM, and wait keeps it waiting on the background
        // sleep, so the group holds at least two members that only a SIGKILL ends. Returns 0 when
        // the start fails or the members never show; callers reject that with group > 1.
        process.startTool(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                 QStringLiteral("trap '' TERM; sleep 100 & wait; sleep 100")});
        if (!process.waitForStarted(10000))
            return 0;
        const qint64 group = process.processGroupId();
        return waitForMembers(group, 2) ? group : 0;
    }

    // Runs a leader that leaves a background helper behind and exits at once;
    // the group the helper keeps, 0 when the leader did not end.
    static qint64 runLeavingAHelper(ToolProcess &process, QSignalSpy &finished)
    {
        // The shell exits right after echo, so finished comes while the background sleep still
        // keeps the group. The group id is read only after finished; 0 means finished did not come
        // within 10 s.
        process.startTool(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                 QStringLiteral("sleep 100 >/dev/null 2>&1 & echo started")});
        return finished.wait(10000) ? process.processGroupId() : 0;
    }

    // Children join the group some time after the start, so this polls every 20 ms for up to 10 s.
    // Returns true as soon as the group has at least count members.
    static bool waitForMembers(qint64 group, int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            if (ProcessInspector::processGroupMembers(group).size() >= count)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

private slots:
    void toolLeadsItsOwnGroup()
    {
        ToolProcess process;
        startShell(process, QStringLiteral("sleep 100"));
        // The group id equals the leader's pid and differs from the test's own group, so a signal
        // sent to the group cannot reach the test runner.
        QCOMPARE(process.processGroupId(), process.processId());
        QCOMPARE(ProcessInspector::processGroupOf(process.processId()), process.processId());
        QVERIFY(ProcessInspector::processGroupOf(process.processId()) != ::getpgrp());
        process.stopGroup();
    }

    void stoppingEndsEveryMemberOfTheGroup()
    {
        ToolProcess process;
        startShell(process, QStringLiteral("sleep 100 & sleep 100"));
        const qint64 group = process.processGroupId();
        // Waiting for three members makes the stop reach the children as well as the leader.
        QVERIFY(waitForMembers(group, 3));

        process.stopGroup();

        QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
        QCOMPARE(process.state(), QProcess::NotRunning);
    }

    void termIgnoringToolIsKilledAfterTheGrace()
    {
        ToolProcess process;
        const qint64 group = startTermIgnoringTool(process);
        QVERIFY(group > 1);
        QElapsedTimer timer;
        timer.start();

        // The grace is 300 ms. The shell ignores SIGTERM, so only the SIGKILL that follows the
        // grace can end it.
        process.stopGroup(300);

        // The caller is held for the grace and a short reap, however the tool behaves.
        const qint64 elapsed = timer.elapsed();
        // The lower bound, 250 ms, is the 300 ms grace less timer slack. The upper bound is the
        // grace plus killReapMs plus 100 ms of slack.
        QVERIFY2(elapsed >= 250 && elapsed < 300 + ToolProcess::killReapMs + 100,
                 qPrintable(QString::number(elapsed)));
        QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
    }

    void terminationReturnsAtOnceAndKillsAfterTheGrace()
    {
        ToolProcess process;
        QSignalSpy finished(&process, SIGNAL(finished(int, QProcess::ExitStatus)));
        const qint64 group = startTermIgnoringTool(process);
        QVERIFY(group > 1);
        QElapsedTimer timer;
        timer.start();

        // Unlike stopGroup this must return within 100 ms. finished comes only after the SIGKILL
        // that follows the 300 ms grace, hence the CrashExit.
        process.terminateGroup(300);
        QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed())));

        QVERIFY(finished.wait(10000));
        QVERIFY(timer.elapsed() >= 250);
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
    }

    void helperOutlivingTheLeaderIsStoppedToo()
    {
        ToolProcess process;
        QSignalSpy finished(&process, SIGNAL(finished(int, QProcess::ExitStatus)));
        const qint64 remembered = runLeavingAHelper(process, finished);
        QVERIFY(remembered > 1);
        // The leader has exited, so only the helper sleep is left in the remembered group.
        QCOMPARE(ProcessInspector::processGroupMembers(remembered).size(), 1);

        process.stopGroup(500);

        QVERIFY(ProcessInspector::waitForGroupGone(remembered, 10000));
        // After the stop the process reports 0 as its group id.
        QCOMPARE(process.processGroupId(), 0);
    }

    // A helper of the run before still holds that group: a stop asked while
    // the next tool is starting must reach the new run, and its SIGKILL too.
    void terminationWhileStartingReachesTheNewRun()
    {
        ToolProcess process;
        QSignalSpy finished(&process, SIGNAL(finished(int, QProcess::ExitStatus)));
        const qint64 earlier = runLeavingAHelper(process, finished);
        QVERIFY(earlier > 1);

        process.startTool(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                 QStringLiteral("trap '' TERM; sleep 100 & wait; sleep 100")});
        // The run is still Starting, so the stop is asked before the child has set up its group.
        // The leader pid is read now because it is the id of its group.
        QCOMPARE(process.state(), QProcess::Starting);
        const qint64 leader = process.processId();
        process.terminateGroup(300);

        QVERIFY(finished.wait(60000));
        // The earlier helper's group was never stopped, so it is killed by hand afterwards to
        // leave no sleep behind.
        QVERIFY(ProcessInspector::waitForGroupGone(leader, 10000));
        ::kill(-static_cast<pid_t>(earlier), SIGKILL);
    }

    // A leader still held when the next run starts (on a busy machine a
    // stopped one can outlast the stop's reap) is ended first: the new run
    // really starts, and the old finish never passes for the new one's.
    void runStillHeldIsEndedBeforeTheNextStart()
    {
        ToolProcess process;
        startShell(process, QStringLiteral("sleep 100 & wait"));
        const qint64 earlier = process.processGroupId();
        QVERIFY(waitForMembers(earlier, 2));
        QSignalSpy finished(&process, SIGNAL(finished(int, QProcess::ExitStatus)));

        QVERIFY(process.startTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo second")}));

        QVERIFY(process.processId() != earlier);
        QVERIFY(finished.wait(10000));
        QVERIFY(ProcessInspector::waitForGroupGone(earlier, 10000));
        // Exactly one finished is counted. The earlier run's end is not reported as the new run's,
        // and the exit code and output belong to the new run.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("second\n"));
    }

    void processesOutsideTheGroupSurvive()
    {
        QProcess bystander;
        bystander.start(QStringLiteral("sleep"), {QStringLiteral("100")});
        QVERIFY(bystander.waitForStarted(10000));
        ToolProcess process;
        startShell(process, QStringLiteral("sleep 100"));

        process.stopGroup();

        // The bystander is a separate QProcess outside the tool's group, so the stop must leave it
        // running.
        QVERIFY(ProcessInspector::isAlive(bystander.processId()));
        bystander.kill();
        bystander.waitForFinished(10000);
    }

    void standardInputIsTheNullDevice()
    {
        ToolProcess process;
        // cat with no arguments copies stdin to stdout. It ends at once with no output only when
        // stdin is the null device.
        process.startTool(QStringLiteral("cat"), {});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    void argumentsReachTheToolUnchanged()
    {
        // A shell would act on the blanks, ;, $( ), |, quotes and * in this string. printf %s
        // prints its argument as is, so an exact match shows that no shell took part.
        const QString tricky = QStringLiteral("a b;$(touch x)|'\"*");
        ToolProcess process;
        process.startTool(QStringLiteral("printf"), {QStringLiteral("%s"), tricky});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), tricky);
    }

    void missingProgramReportsFailure()
    {
        ToolProcess process;
        process.startTool(QStringLiteral("/nonexistent/tool"), {});
        QVERIFY(!process.waitForStarted(5000));
        QCOMPARE(process.error(), QProcess::FailedToStart);
        process.stopGroup();   // nothing to stop, nothing signalled
        QCOMPARE(process.processGroupId(), 0);
    }

    void destroyingARunningToolStopsItsGroup()
    {
        qint64 group = 0;
        {
            ToolProcess process;
            startShell(process, QStringLiteral("sleep 100 & sleep 100"));
            group = process.processGroupId();
            QVERIFY(waitForMembers(group, 3));
        }
        // Leaving the scope destroys the ToolProcess, which must stop the whole group without any
        // explicit call.
        QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestToolProcess)
#include "test_toolprocess.moc"
