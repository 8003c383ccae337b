#include "platform/processgroup.h"
#include "tests/support/processinspector.h"
#include "tests/support/testmain.h"

#include <QProcess>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The shell scripts below say which signal reached them by their exit code.
class TestProcessGroup : public QObject
{
    Q_OBJECT

private:
    // Starts script under sh, leading a session and group of its own when ownGroup.
    static void startShell(QProcess &process, const QString &script, bool ownGroup = false)
    {
        QStringList arguments{QStringLiteral("-c"), script};
        if (ownGroup)
            arguments.prepend(QStringLiteral("sh"));
        process.start(ownGroup ? QStringLiteral("setsid") : QStringLiteral("sh"), arguments);
        QVERIFY(process.waitForStarted(10000));
    }

    // Starts the script that reports SIGUSR1 and waits until its traps are set.
    static void startUsr1Reporter(QProcess &process)
    {
        startShell(process, QStringLiteral("trap 'exit 3' USR1; trap 'exit 5' TERM; echo ready;"
                                           " while :; do sleep 0.05; done"));
        QVERIFY(process.waitForReadyRead(10000));
        QCOMPARE(process.readAllStandardOutput(), QByteArray("ready\n"));
    }

    static bool waitForGroupLeader(qint64 pid)
    {
        QElapsedTimer timer;
        timer.start();
        while (ProcessInspector::processGroupOf(pid) != pid) {
            if (timer.hasExpired(10000))
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // Ends the shell with SIGTERM after any signal sent before, and returns its exit code.
    static int exitCodeAfterTerm(QProcess &process)
    {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    void everyMemberOfTheGroupIsSignalled()
    {
        QProcess process;
        startShell(process, QStringLiteral("sleep 100 & sleep 100 & wait"), true);
        const qint64 leader = process.processId();
        QVERIFY(waitForGroupLeader(leader));

        QVERIFY(signalProcessGroup(leader, SIGKILL, false));

        QVERIFY(ProcessInspector::waitForGroupGone(leader, 10000));
    }

    void leaderWithoutAGroupIsSignalledAloneWhenOurs()
    {
        QProcess process;
        startUsr1Reporter(process);
        QVERIFY(ProcessInspector::processGroupOf(process.processId()) != process.processId());

        QVERIFY(signalProcessGroup(process.processId(), SIGUSR1, true));

        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 3);
    }

    void leaderWithoutAGroupIsLeftAloneWhenItMayNotBeOurs()
    {
        QProcess process;
        startUsr1Reporter(process);

        QVERIFY(!signalProcessGroup(process.processId(), SIGUSR1, false));

        // SIGTERM ends it; had SIGUSR1 gone out before, it would have ended with 3.
        QCOMPARE(exitCodeAfterTerm(process), 5);
    }

    void nothingIsThereOnceTheLeaderIsGone()
    {
        QProcess process;
        startShell(process, QStringLiteral("exit 0"), true);
        const qint64 leader = process.processId();
        QVERIFY(process.waitForFinished(10000));

        QVERIFY(!signalProcessGroup(leader, 0, true));
    }

    // A member that has ended waits for its parent to reap it and can write
    // nothing more, though its group's id stays taken until then.
    void groupWhoseMembersEndedRunsNoMore()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            for (;;)
                ::pause();
        }
        QVERIFY(child > 0);
        QVERIFY(waitForGroupLeader(child));
        QCOMPARE(runningProcessGroups({child}), QSet<qint64>{child});

        QVERIFY(signalProcessGroup(child, SIGKILL, true));
        QVERIFY(waitUntilProcessGroupsEnd({child}, 10000));
        QCOMPARE(::kill(-child, 0), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(runningProcessGroups({child}).isEmpty());
    }

    // One look at the processes tells which of many groups still run: a
    // group whose members ended and one never there are not among them.
    void runningGroupsAreTheOnesWithAMemberLeft()
    {
        QProcess running;
        startShell(running, QStringLiteral("sleep 100 & wait"), true);
        QVERIFY(waitForGroupLeader(running.processId()));
        QProcess ended;
        startShell(ended, QStringLiteral("exit 0"), true);
        QVERIFY(ended.waitForFinished(10000));

        const QSet<qint64> groups =
            runningProcessGroups({0, 1, ended.processId(), running.processId(), ::getpid() + 100000});

        QCOMPARE(groups, QSet<qint64>{running.processId()});
        QVERIFY(signalProcessGroup(running.processId(), SIGKILL, false));
        QVERIFY(waitUntilProcessGroupsEnd({running.processId(), ended.processId()}, 10000));
        QVERIFY(runningProcessGroups({running.processId()}).isEmpty());
    }

    // kill() reads 0 as the caller's own group and -1 as every process.
    void ownGroupAndEveryProcessAreNeverTargets_data()
    {
        QTest::addColumn<qint64>("leader");
        QTest::newRow("0") << qint64(0);
        QTest::newRow("1") << qint64(1);
        QTest::newRow("negative") << qint64(-1);
    }

    void ownGroupAndEveryProcessAreNeverTargets()
    {
        QFETCH(qint64, leader);
        QVERIFY(!signalProcessGroup(leader, 0, true));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestProcessGroup)
#include "test_processgroup.moc"
