// How the ffmpeg job runner reports a job that never ran: once, and only to
// the way it was started.
#include "download/ffmpegjobrunner.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

namespace {

// An "ffmpeg" on PATH that is found but cannot be run: its interpreter is missing.
class UnrunnableFfmpeg
{
public:
    UnrunnableFfmpeg()
        : m_path(qgetenv("PATH"))
    {
        const QString folder = TestSandbox::makeFolder("unrunnable-ffmpeg");
        QFile script(folder + "/ffmpeg");
        script.open(QIODevice::WriteOnly);
        script.write("#!/nonexistent/interpreter\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", folder.toUtf8());
    }
    ~UnrunnableFfmpeg() { qputenv("PATH", m_path); }

private:
    QByteArray m_path;
};

// Runs the events queued so far, the runner's report of a failed start among them.
void runQueuedEvents()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestFfmpegJobRunner : public QObject
{
    Q_OBJECT

private slots:
    void failedStartIsReportedOnce();
    void failedWaitedStartIsNotReportedLater();
    void newJobDropsTheReportOfTheLastOne();
};

void TestFfmpegJobRunner::failedStartIsReportedOnce()
{
    UnrunnableFfmpeg ffmpeg;
    FfmpegJobRunner runner;
    QSignalSpy finished(&runner, &FfmpegJobRunner::finished);
    runner.start({"-version"}, QString());
    QVERIFY(finished.wait(10000));
    runQueuedEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), -1);
    QVERIFY(runner.failedToStart());
    QVERIFY(!runner.exitedCleanly());
}

void TestFfmpegJobRunner::failedWaitedStartIsNotReportedLater()
{
    // The download ends its item at once when the start fails; a later
    // report would end it a second time.
    UnrunnableFfmpeg ffmpeg;
    FfmpegJobRunner runner;
    QSignalSpy finished(&runner, &FfmpegJobRunner::finished);
    QVERIFY(!runner.startAndWait({"-version"}, QString(), 10000));
    runQueuedEvents();
    QCOMPARE(finished.count(), 0);
}

void TestFfmpegJobRunner::newJobDropsTheReportOfTheLastOne()
{
    FfmpegJobRunner runner;
    QSignalSpy finished(&runner, &FfmpegJobRunner::finished);
    // Without ffmpeg on PATH the start fails at once; its report waits for
    // the event loop, which the next job starts before.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", TestSandbox::makeFolder("no-ffmpeg").toUtf8());
    runner.start({"-version"}, QString());
    qputenv("PATH", path);
    QVERIFY(runner.failedToStart());
    runner.start({"-version"}, QString());
    QVERIFY(finished.wait(30000));
    runQueuedEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), 0);
    QVERIFY(!runner.failedToStart());
    QVERIFY(runner.exitedCleanly());
}

POMAREL_TEST_GUILESS_MAIN(TestFfmpegJobRunner)
#include "test_ffmpegjobrunner.moc"
