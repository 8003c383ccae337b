#include "download/dbmanagerthread.h"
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
        setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("crash"));
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QCoreApplication::applicationDirPath() + "/history_writer", QStringList());
        QVERIFY(writer.waitForStarted(10000));

        QByteArray output;
        int committed = 0;
        QTRY_VERIFY_WITH_TIMEOUT((output += writer.readAllStandardOutput(),
                                  committed = output.count('\n'), committed >= 100),
                                 60000);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        output += writer.readAllStandardOutput();
        committed = output.count('\n');

        HistoryInspector file;
        QCOMPARE(file.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const int stored = file.value("select count(*) from dldata where md5 like 'md5-%'").toInt();
        QVERIFY2(stored >= committed, qPrintable(QStringLiteral("%1 rows for %2 committed").arg(stored).arg(committed)));
        QCOMPARE(file.value("select name from dldata where md5=?", {QStringLiteral("md5-%1").arg(committed)}).toString(),
                 QStringLiteral("title '%1'").arg(committed));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestHistoryCrash)
#include "test_historycrash.moc"
