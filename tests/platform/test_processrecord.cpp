/*
 * Tests ProcessRecord, which saves a process id with an optional note to a file named in a folder
 * and later gives back that pid only while the same process still runs. Each test starts a
 * sleeping sh child, saves its pid, then ends the process, rewrites or clears the file, and checks
 * livePid. livePid must return 0 whenever the file is missing, malformed or names a process whose
 * start time differs. The static isRunning and commandLineOf are checked against a zombie child
 * and a command line with awkward arguments.
 */
#include "platform/processrecord.h"
#include "tests/support/testmain.h"

#include <QFile>
#include <QProcess>

#include <sys/wait.h>
#include <unistd.h>

class TestProcessRecord : public QObject
{
    Q_OBJECT

private:
    // The test's own folder: the user's runtime folder is shared with every
    // program of the user.
    static QString recordFolder()
    {
        return TestSandbox::root() + QStringLiteral("/records");
    }

    static QString recordPath(const QString &fileName)
    {
        return recordFolder() + QLatin1Char('/') + fileName;
    }

    static void startShell(QProcess &process, const QStringList &extraArguments = {})
    {
        // The trailing ":" keeps sleep from being the last command, so the pid stays an sh process
        // with these arguments. Extra arguments become the script's positional parameters and are
        // ignored.
        process.start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QStringLiteral("sleep 100; :")}
                                                << extraArguments);
        QVERIFY(process.waitForStarted(10000));
    }

    static void stop(QProcess &process)
    {
        process.kill();
        // Waiting after the kill reaps the child, so its pid no longer runs when the record is
        // checked.
        process.waitForFinished(10000);
    }

private slots:
    void savedProcessIsFoundWithItsNoteInALaterRun()
    {
        QProcess process;
        startShell(process);
        // A second object with the same name and folder reads the file as a later run of the
        // program would.
        QVERIFY(ProcessRecord(QStringLiteral("saved.pid"), recordFolder()).save(process.processId(), "display :5"));

        const ProcessRecord later(QStringLiteral("saved.pid"), recordFolder());
        QCOMPARE(later.livePid(), process.processId());
        QCOMPARE(later.note(), QByteArray("display :5"));
        stop(process);
    }

    void endedProcessIsNoLongerLive()
    {
        QProcess process;
        startShell(process);
        const ProcessRecord record(QStringLiteral("ended.pid"), recordFolder());
        QVERIFY(record.save(process.processId()));

        stop(process);

        QCOMPARE(record.livePid(), 0);
        // save also refuses a pid that no longer runs.
        QVERIFY(!record.save(process.processId()));
    }

    // A pid reused by another process has another start time.
    void pidWithAnotherStartTimeIsNotOurs()
    {
        QProcess process;
        startShell(process);
        const ProcessRecord record(QStringLiteral("reused.pid"), recordFolder());
        QVERIFY(record.save(process.processId()));
        QFile file(recordPath(QStringLiteral("reused.pid")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Opening for WriteOnly truncates the file. The live pid is kept but its second field
        // becomes 1, so it no longer matches this process.
        file.write(QByteArray::number(process.processId()) + " 1 note\n");
        file.close();

        QCOMPARE(record.livePid(), 0);
        stop(process);
    }

    void clearedOrBrokenRecordHoldsNoPid_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("abc def\n");
        // %PID is replaced with the running child's pid, so even these rows name a live process
        // and must still give 0.
        QTest::newRow("pid only") << QByteArray("%PID\n");
        QTest::newRow("negative pid") << QByteArray("-%PID 1\n");
        QTest::newRow("cleared") << QByteArray("cleared");
    }

    void clearedOrBrokenRecordHoldsNoPid()
    {
        QFETCH(QByteArray, content);
        QProcess process;
        startShell(process);
        const ProcessRecord record(QStringLiteral("broken.pid"), recordFolder());
        QVERIFY(record.save(process.processId()));
        if (content == "cleared") {
            record.clear();
            QVERIFY(!QFile::exists(recordPath(QStringLiteral("broken.pid"))));
        } else {
            QFile file(recordPath(QStringLiteral("broken.pid")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.replace("%PID", QByteArray::number(process.processId())));
        }

        QCOMPARE(record.livePid(), 0);
        stop(process);
    }

    void exitedButUnreapedProcessIsNotRunning()
    {
        const pid_t child = ::fork();
        if (child == 0)
            _exit(0);
        QVERIFY(child > 0);
        // The test's own process must count as running, so the negative checks below mean
        // something.
        QVERIFY(ProcessRecord::isRunning(::getpid()));
        // Waits for the exit but leaves the child a zombie.
        siginfo_t info;
        // WNOWAIT reports the exit but leaves the child unreaped. It therefore stays a zombie,
        // which must not count as running.
        QCOMPARE(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);

        QVERIFY(!ProcessRecord::isRunning(child));
        ::waitpid(child, nullptr, 0);
        QVERIFY(!ProcessRecord::isRunning(child));
    }

    void commandLineKeepsEveryArgument()
    {
        QProcess process;
        // An argument with a space and an empty argument must both come back as separate entries.
        const QStringList extra{QStringLiteral("x"), QStringLiteral("a b"), QString()};
        startShell(process, extra);

        const QStringList commandLine = ProcessRecord::commandLineOf(process.processId());
        // The first entry may be a full path to sh, so only its ending is checked.
        QVERIFY(!commandLine.isEmpty() && commandLine.first().endsWith(QLatin1String("sh")));
        QCOMPARE(commandLine.mid(1), QStringList({QStringLiteral("-c"), QStringLiteral("sleep 100; :")}) + extra);
        stop(process);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestProcessRecord)
#include "test_processrecord.moc"
