/*
 * Checks KeepAwake and showInFolder with no session bus address and no display set. The message
 * handler is swapped in around two KeepAwake objects so the number of log messages can be counted.
 */
#include "platform/filemanager.h"
#include "platform/keepawake.h"
#include "openedurls.h"
#include "tests/support/guitestmain.h"

namespace {
// Holds every message logged while captureMessage is installed.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages << message;
}
}

// Without any session bus the desktop services fall back or log once.
class TestNoDesktopBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Unset before anything connects, so no session bus can be found.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");
    }

    void keepAwakeLogsOnceAndGoesOn()
    {
        // Every message is captured while the two KeepAwake objects live, and the old handler is
        // restored before the checks report.
        QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        {
            KeepAwake first(QStringLiteral("a"));
            KeepAwake second(QStringLiteral("b"));
            QVERIFY(!first.isActive());
            QVERIFY(!second.isActive());
        }
        qInstallMessageHandler(previous);
        // Two failed KeepAwake objects produce a single "keep-awake" message, not one each.
        QCOMPARE(capturedMessages.size(), 1);
        QVERIFY(capturedMessages.first().contains(QStringLiteral("keep-awake")));
    }

    void showInFolderOpensTheParentFolder()
    {
        // Created inside the test, so the fallback's file URL is recorded only for this check.
        OpenedUrls opened;
        QVERIFY(showInFolder(QStringLiteral("/srv/videos/clip.mp4")));
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/videos"))});
    }
};

POMAREL_TEST_GUI_MAIN(TestNoDesktopBus)
#include "test_nodesktopbus.moc"
