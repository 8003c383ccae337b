#include "platform/toolprocess.h"
#include "tests/support/processinspector.h"
#include "tests/support/testmain.h"

#include <QSignalSpy>

#include <unistd.h>

// A tool whose child is slow to come to its own group, as on a busy machine
// where the parent runs on before the child is scheduled.
class SlowToGroupProcess : public ToolProcess
{
    Q_OBJECT

public:
    qint64 nextLeader = 0;

public slots:
    // Starts the next run from the finish of the one before, as the
    // downloader does from its finished(int) slot.
    void startNextRun()
    {
        disconnect(this, SIGNAL(finished(int)), this, SLOT(startNextRun()));
        startTool(QStringLiteral("sleep"), {QStringLiteral("100")});
        nextLeader = processId();
    }

protected:
    void setupChildProcess() override
    {
        ::usleep(300 * 1000);
        ToolProcess::setupChildProcess();
    }
};

// The next run started from the finish of the one before owns the group id
// a stop reaches, even before its child has come to its own group.
class TestToolProcessChainedRun : public QObject
{
    Q_OBJECT

private slots:
    void runStartedFromTheFinishBeforeKeepsItsGroup()
    {
        SlowToGroupProcess process;
        // finished(int) comes before finished(int, ExitStatus).
        connect(&process, SIGNAL(finished(int)), &process, SLOT(startNextRun()));
        process.startTool(QStringLiteral("true"), {});
        QTRY_VERIFY_WITH_TIMEOUT(process.nextLeader > 1, 10000);
        const qint64 leader = process.nextLeader;
        QTRY_COMPARE_WITH_TIMEOUT(ProcessInspector::processGroupOf(leader), leader, 10000);

        QCOMPARE(process.processGroupId(), leader);
        process.stopGroup(0);
        QVERIFY(ProcessInspector::waitForGroupGone(leader, 10000));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestToolProcessChainedRun)
#include "test_toolprocesschainedrun.moc"
