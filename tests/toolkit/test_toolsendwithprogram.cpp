// A tool the program started never outlives it: tool_page_runner, a program
// of the toolkit's own, is killed with SIGKILL while a tool runs, and the
// tool's whole group ends within moments, a tool started from a thread that
// has ended too. What the page's ffmpeg left unfinished is removed by the
// next start's clean-up, and not before.
#include "download/claimrecords.h"
#include "tests/support/clipmaker.h"
#include "tests/support/processinspector.h"
#include "tests/support/standinffmpeg.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace {
const int kWaitMs = 60000;

// The first line the runner prints with prefix, its number; 0 when none came.
qint64 waitForNumber(QProcess &runner, const QByteArray &prefix)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kWaitMs) {
        if (runner.canReadLine()) {
            const QByteArray line = runner.readLine().trimmed();
            if (line.startsWith(prefix + ' '))
                return line.mid(prefix.size() + 1).toLongLong();
        } else if (!runner.waitForReadyRead(200) && runner.state() == QProcess::NotRunning) {
            return 0;
        }
    }
    return 0;
}

void startRunner(QProcess &runner, const QStringList &arguments)
{
    runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runner.start(QCoreApplication::applicationDirPath() + "/tool_page_runner", arguments);
    QVERIFY(runner.waitForStarted(kWaitMs));
}

void killRunner(QProcess &runner)
{
    ::kill(pid_t(runner.processId()), SIGKILL);
    QVERIFY(runner.waitForFinished(kWaitMs));
}

QStringList hiddenOutputsIn(const QString &folder)
{
    return QDir(folder).entryList({".*.pomarel-*"}, QDir::Files | QDir::Hidden);
}
}

class TestToolsEndWithProgram : public QObject
{
    Q_OBJECT

private slots:
    void groupStartedFromAnEndedThreadEndsWithTheProgram();
    void pagesFfmpegEndsWithTheProgramAndItsFileGoesAtTheNextStart();
};

void TestToolsEndWithProgram::groupStartedFromAnEndedThreadEndsWithTheProgram()
{
    QProcess runner;
    // The tool and a helper of its own, as the downloader starts ffmpeg.
    startRunner(runner, {"thread", "sleep 300 & sleep 300"});
    const qint64 group = waitForNumber(runner, "group");
    QVERIFY(group > 1);
    // The thread that started it is over; the shell and its two sleeps run
    // on with the program.
    QVERIFY(QTest::qWaitFor([&] { return ProcessInspector::processGroupMembers(group).size() == 3; }, kWaitMs));

    killRunner(runner);

    QVERIFY(ProcessInspector::waitForGroupGone(group, kWaitMs));
}

void TestToolsEndWithProgram::pagesFfmpegEndsWithTheProgramAndItsFileGoesAtTheNextStart()
{
    const QString folder = TestSandbox::makeFolder("film");
    const QString clip = folder + "/film.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 2;
    QString error;
    QVERIFY2(ClipMaker::make(clip, options, &error), qPrintable(error));
    // The probe is the real one; the conversion (the run with -map) writes
    // part of its hidden output and works on until it is ended.
    const StandInFfmpeg ffmpeg("#!/bin/bash\n[[ \" $* \" == *\" -map \"* ]] || exec '"
                               + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n"
                               "for a; do case \"$a\" in *.pomarel-*) out=\"$a\";; esac; done\n"
                               "head -c 50000 /dev/zero > \"$out\"\nexec sleep 300\n");
    QProcess runner;
    startRunner(runner, {"page", clip});
    const qint64 tool = waitForNumber(runner, "ffmpeg");
    QVERIFY(tool > 1);
    QCOMPARE(hiddenOutputsIn(folder).size(), 1);

    killRunner(runner);

    QVERIFY(ProcessInspector::waitForGroupGone(tool, kWaitMs));
    QVERIFY(!ProcessInspector::isAlive(tool));
    const QStringList left = hiddenOutputsIn(folder);
    QCOMPARE(left.size(), 1);
    // The next start removes it, and nothing else of the folder.
    QCOMPARE(ClaimRecords::removeLeftovers(), QStringList{folder + "/" + left.first()});
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"film.mp4"});
    QCOMPARE(QDir(ClaimRecords::recordFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

POMAREL_TEST_MAIN(TestToolsEndWithProgram)
#include "test_toolsendwithprogram.moc"
