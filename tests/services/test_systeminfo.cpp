/*
 * Checks that getOSInfo fills its argument with the same text osDescription returns, and that it
 * reports this text once through Qt's message output. init installs captureMessage so that every
 * message is appended to capturedMessages, and cleanup restores the default handler, so each test
 * sees only its own log lines.
 */
#include "platform/osdescription.h"
#include "services/systeminfo.h"
#include "tests/support/testmain.h"

#include <QSysInfo>

namespace {
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages << message;
}
}

class TestSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        capturedMessages.clear();
        qInstallMessageHandler(captureMessage);
    }

    void cleanup()
    {
        qInstallMessageHandler(nullptr);
    }

    void descriptionNamesTheSystemKernelAndWidth()
    {
        QString info;
        QCOMPARE(getOSInfo(info), 1);
        QCOMPARE(info, osDescription());
        QVERIFY(info.startsWith(QSysInfo::prettyProductName()));
        QVERIFY(info.contains(QSysInfo::kernelVersion()));
        // The expected suffix is ", 64-bit" only when the word size is 64 and the CPU architecture
        // name contains "64"; any other mix, such as a 32-bit build on a 64-bit CPU, expects ",
        // 32-bit".
        const QString width = QSysInfo::WordSize == 64 && QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"))
                                  ? QStringLiteral(", 64-bit")
                                  : QStringLiteral(", 32-bit");
        QVERIFY(info.endsWith(width));
        QCOMPARE(capturedMessages, QStringList{QStringLiteral("\nOS Info:\n") + info + QStringLiteral("\n")});
    }

    void neverCountsAsOld()
    {
        QVERIFY(!isOldWindows());
        // Even a query that answers false still logs the OS block exactly once.
        QCOMPARE(capturedMessages.size(), 1);
        QVERIFY(capturedMessages.first().startsWith(QStringLiteral("\nOS Info:\n")));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestSystemInfo)
#include "test_systeminfo.moc"
