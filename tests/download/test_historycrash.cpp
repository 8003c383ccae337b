/*
 * Runs a separate history_writer process against a fresh sandbox folder, then opens the history
 * file it left with HistoryInspector. The writer prints one line per row it has committed, so the
 * count of newlines on its standard output is the number of committed rows. The first test kills
 * the writer with SIGKILL mid-burst; the second lets it write 40 rows and exit. Each then checks
 * that the file passes SQLite's integrity check and holds the expected md5-N rows.
 */
#include "download/history/dbmanagerthread.h"
#include "services/settingsstore.h"
#include "tests/download/historyinspector.h"
#include "tests/support/testmain.h"

#include <QProcess>

#include <csignal>

// A writer killed in the middle of a burst of history statements must leave
// a whole file holding every row it had committed.
class TestHistoryCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLeavesAWholeHistory()
    {
        // A fresh folder per test keeps one test's history file from leaking into the other's.
        setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("crash"));
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QCoreApplication::applicationDirPath() + "/history_writer", QStringList());
        QVERIFY(writer.waitForStarted(10000));

        QByteArray output;
        int committed = 0;
        // The comma expression appends whatever output is new and recounts the lines on each
        // retry, until at least 100 rows are reported or 60 seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT((output += writer.readAllStandardOutput(),
                                  committed = output.count('\n'), committed >= 100),
                                 60000);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        // Lines printed just before the kill may still be unread, so they are collected and
        // counted too.
        output += writer.readAllStandardOutput();
        committed = output.count('\n');

        HistoryInspector file;
        QCOMPARE(file.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const int stored = file.value("select count(*) from dldata where md5 like 'md5-%'").toInt();
        // Stored rows may exceed the count, since a row can commit before its line is printed.
        QVERIFY2(stored >= committed, qPrintable(QStringLiteral("%1 rows for %2 committed").arg(stored).arg(committed)));
        // With 120 lines reported, the row with md5 md5-120 must be named title '120'.
        QCOMPARE(file.value("select name from dldata where md5=?", {QStringLiteral("md5-%1").arg(committed)}).toString(),
                 QStringLiteral("title '%1'").arg(committed));
    }

    // A writer that ends right after its last statement, closing nothing,
    // leaves every row it wrote.
    void writerEndingAtOnceLeavesEveryRow()
    {
        setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("ending"));
        QProcess writer;
        // The argument 40 matches the row count checked below.
        writer.start(QCoreApplication::applicationDirPath() + "/history_writer", {"40"});
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);

        HistoryInspector file;
        QCOMPARE(file.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        QCOMPARE(file.value("select count(*) from dldata where md5 like 'md5-%'").toInt(), 40);
        QCOMPARE(file.value("select name from dldata where md5='md5-40'").toString(), QStringLiteral("title '40'"));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestHistoryCrash)
#include "test_historycrash.moc"
