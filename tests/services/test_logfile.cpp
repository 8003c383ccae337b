#include "services/logfile.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {
const QString kStamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (Mon|Tue|Wed|Thu|Fri|Sat|Sun)");

QByteArray stripStamps(const QByteArray &log)
{
    return QString::fromUtf8(log).replace(QRegularExpression(QStringLiteral("(^|\\n)") + kStamp), QStringLiteral("\\1")).toUtf8();
}

void logLine(const QString &message)
{
    logMessageHandler(QtDebugMsg, QMessageLogContext(), message);
}
}

class TestLogFile : public QObject
{
    Q_OBJECT

private:
    static void clearLog()
    {
        QFile::remove(logFilePath());
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        removePreviousLog();
        QVERIFY(!QFile::exists(logFilePath()));
        QVERIFY(!QFile::exists(logFirstCopyPath()));
    }

    // Runs first: the copy is made once per process.
    void firstLineOfTheRunIsKeptAside()
    {
        logLine(QStringLiteral("first"));
        logLine(QStringLiteral("second"));
        logLine(QStringLiteral("third"));
        QCOMPARE(stripStamps(TestFiles::read(logFirstCopyPath())), QByteArray(" : first\r\n"));
        QCOMPARE(stripStamps(TestFiles::read(logFilePath())), QByteArray(" : second\r\n : third\r\n"));
    }

    void logLivesInThePrivateFolder()
    {
        QCOMPARE(logFilePath(), TestSandbox::cacheHome() + QStringLiteral("/Tovanix/pomarel.log"));
        QCOMPARE(logFirstCopyPath(), TestSandbox::cacheHome() + QStringLiteral("/Tovanix/pomarel1.1og"));
        QCOMPARE(QFile(logFilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void lineHasTheExactForm()
    {
        clearLog();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        logLine(QStringLiteral("abc"));
        const QByteArray line = TestFiles::read(logFilePath());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^(") + kStamp + QStringLiteral(") : abc\r\n$")).match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        const QDateTime stamped =
            QLocale().toDateTime(match.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss ddd"));
        QVERIFY(stamped.isValid());
        QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(match.captured(2), QLocale().dayName(stamped.date().dayOfWeek(), QLocale::ShortFormat));
    }

    void messageIsWrittenAsIs()
    {
        clearLog();
        logLine(QStringLiteral("\nOS Info:\nline two\n"));
        logLine(QString::fromUtf8("caf\u00e9 \u65e5\u672c"));
        QCOMPARE(stripStamps(TestFiles::read(logFilePath())),
                 QByteArray(" : \nOS Info:\nline two\n\r\n : caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\r\n"));
    }

    void everyMessageTypeGivesTheSameLine()
    {
        clearLog();
        QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
        qDebug("same");
        qInfo("same");
        qWarning("same");
        qCritical("same");
        qInstallMessageHandler(previous);
        QCOMPARE(stripStamps(TestFiles::read(logFilePath())), QByteArray(" : same\r\n").repeated(4));
    }

    void proxyCredentialsNeverReachTheLog()
    {
        clearLog();
        logLine(QStringLiteral("--proxy socks5://alice:s3cret@127.0.0.1:1080 -- https://example.com/@chan"));
        const QByteArray log = TestFiles::read(logFilePath());
        QVERIFY(!log.contains("alice"));
        QVERIFY(!log.contains("s3cret"));
        QVERIFY(log.contains("socks5://***@127.0.0.1:1080 -- https://example.com/@chan"));
    }

    void linesOfManyThreadsNeverInterleave()
    {
        clearLog();
        const int threadCount = 6;
        const int perThread = 300;
        QList<QThread *> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads << QThread::create([t] {
                for (int n = 0; n < perThread; ++n)
                    logLine(QStringLiteral("thread %1 message %2 http://u:p@h %3").arg(t).arg(n).arg(QString(40, QLatin1Char('x'))));
            });
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        const QList<QByteArray> lines = TestFiles::read(logFilePath()).split('\n');
        QCOMPARE(lines.size(), threadCount * perThread + 1);
        const QRegularExpression form(QStringLiteral("^") + kStamp
                                      + QStringLiteral(" : thread \\d message \\d+ http://\\*\\*\\*@h x{40}\r$"));
        for (int i = 0; i < lines.size() - 1; ++i)
            QVERIFY2(form.match(QString::fromUtf8(lines.at(i))).hasMatch(), lines.at(i).constData());
    }

    void plantedLinkIsNotFollowed()
    {
        clearLog();
        const QString target = TestSandbox::makeFolder(QStringLiteral("victim")) + QStringLiteral("/file");
        QVERIFY(TestFiles::write(target, "precious"));
        QVERIFY(QFile::link(target, logFilePath()));

        logLine(QStringLiteral("must not land"));

        QCOMPARE(TestFiles::read(target), QByteArray("precious"));
        QVERIFY(QFile::remove(logFilePath()));
        logLine(QStringLiteral("back"));
        QCOMPARE(stripStamps(TestFiles::read(logFilePath())), QByteArray(" : back\r\n"));
    }

    void unusableLogFolderLosesTheMessageQuietly()
    {
        const QString folder = QFileInfo(logFilePath()).absolutePath();
        const QString aside = folder + QStringLiteral(".aside");
        QVERIFY(QDir().rename(folder, aside));
        QVERIFY(TestFiles::write(folder, "a file where the folder belongs"));

        QCOMPARE(logFilePath(), QString());
        logLine(QStringLiteral("lost"));

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(aside, folder));
        QVERIFY(!TestFiles::read(logFilePath()).contains("lost"));
    }

    void removePreviousLogDeletesOnlyTheLog()
    {
        logLine(QStringLiteral("something"));
        removePreviousLog();
        QVERIFY(!QFile::exists(logFilePath()));
        QVERIFY(QFile::exists(logFirstCopyPath()));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestLogFile)
#include "test_logfile.moc"
