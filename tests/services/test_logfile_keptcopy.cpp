#include "services/logfile.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFile>

// A copy kept by an earlier run is never replaced: every line of this run
// stays in the log.
class TestLogFileKeptCopy : public QObject
{
    Q_OBJECT

private slots:
    void earlierCopyStaysAndTheLogKeepsEveryLine()
    {
        removePreviousLog();
        QVERIFY(TestFiles::write(logFirstCopyPath(), "earlier run\r\n"));

        for (const char *message : {"one", "two", "three"})
            logMessageHandler(QtWarningMsg, QMessageLogContext(), QString::fromLatin1(message));

        QCOMPARE(TestFiles::read(logFirstCopyPath()), QByteArray("earlier run\r\n"));
        const QByteArray log = TestFiles::read(logFilePath());
        QCOMPARE(log.count("\r\n"), 3);
        QVERIFY(log.contains(" : one\r\n") && log.contains(" : two\r\n") && log.contains(" : three\r\n"));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestLogFileKeptCopy)
#include "test_logfile_keptcopy.moc"
