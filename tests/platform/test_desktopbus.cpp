/*
 * Checks KeepAwake, showInFolder and openLocalPath against a private session bus on which fakes of
 * the screen saver and file manager services are registered part way through. Test slots run in
 * declaration order, and registrations persist: the first two tests run with no service on the
 * bus, and the later ones after the fakes are registered. OpenedUrls is a member, so every file
 * URL opened during the whole run is recorded rather than opened.
 */
#include "platform/filemanager.h"
#include "platform/keepawake.h"
#include "fakefilemanager.h"
#include "openedurls.h"
#include "privatebus.h"
#include "tests/support/guitestmain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

// Stands in for the desktop's screen saver service.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Each Inhibit call is recorded as "application|reason".
    QStringList inhibitCalls;
    QList<uint> releasedCookies;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        inhibitCalls << application + QLatin1Char('|') + reason;
        // The returned cookie is the one the test later expects UnInhibit to receive.
        return 4242;
    }
    void UnInhibit(uint cookie) { releasedCookies << cookie; }
};

class TestDesktopBus : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    FakeScreenSaver m_screenSaver;
    FakeFileManager m_fileManager;
    OpenedUrls m_opened;

    static bool registerFake(QObject *object, const QString &service, const QString &path)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The service name is registered first, and every public slot of the fake is exported at
        // the given path.
        return bus.registerService(service) && bus.registerObject(path, object, QDBusConnection::ExportAllSlots);
    }

private slots:
    void initTestCase()
    {
        // The private bus must be running before the first use of QDBusConnection::sessionBus().
        QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void init()
    {
        // Cleared per test, since the handler lives as long as the test object.
        m_opened.urls.clear();
    }

    void keepAwakeWithoutTheServiceGoesOn()
    {
        KeepAwake awake(QStringLiteral("downloading"));
        // With no screen saver service on the bus, KeepAwake is inactive rather than failing.
        QVERIFY(!awake.isActive());
    }

    void showInFolderWithoutAFileManagerOpensTheParent()
    {
        // With no file manager on the bus, the parent folder is opened through QDesktopServices
        // instead.
        QVERIFY(showInFolder(QStringLiteral("/srv/videos/clip one.mp4")));
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/videos"))});
    }

    void keepAwakeInhibitsUntilDestroyed()
    {
        QVERIFY(registerFake(&m_screenSaver, QStringLiteral("org.freedesktop.ScreenSaver"),
                             QStringLiteral("/org/freedesktop/ScreenSaver")));
        {
            KeepAwake awake(QStringLiteral("downloading"));
            QVERIFY(awake.isActive());
            QCOMPARE(m_screenSaver.inhibitCalls.size(), 1);
            QVERIFY(m_screenSaver.inhibitCalls.first().endsWith(QStringLiteral("|downloading")));
            QVERIFY(m_screenSaver.releasedCookies.isEmpty());
        }
        // Leaving the scope must release the inhibition with the returned cookie. The check
        // retries while the event loop runs, so the call can arrive after the destructor.
        QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.releasedCookies, QList<uint>{4242}, 10000);
    }

    void showInFolderAsksTheFileManager()
    {
        QVERIFY(registerFake(&m_fileManager, QStringLiteral("org.freedesktop.FileManager1"),
                             QStringLiteral("/org/freedesktop/FileManager1")));
        QVERIFY(showInFolder(QStringLiteral("/srv/videos/clip one.mp4")));
        // The file manager gets a file URI with the space percent-encoded, and nothing falls back
        // to QDesktopServices.
        QCOMPARE(m_fileManager.shownUris, QStringList{QStringLiteral("file:///srv/videos/clip%20one.mp4")});
        QVERIFY(m_opened.urls.isEmpty());
    }

    void openLocalPathOpensTheFileUrl()
    {
        QVERIFY(openLocalPath(QStringLiteral("/srv/videos")));
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/srv/videos"))});
        // An empty path opens nothing and returns false.
        QVERIFY(!openLocalPath(QString()));
        QVERIFY(!showInFolder(QString()));
    }
};

POMAREL_TEST_GUI_MAIN(TestDesktopBus)
#include "test_desktopbus.moc"
