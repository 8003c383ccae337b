/*
 * Starts the real halvery player through the wallpaper page's Using action, then checks that a
 * second Using with the wallpaper off stops it. initTestCase starts a private 640×480 Xvfb and
 * points DISPLAY at it before any page is made, so the player launched later inherits that
 * display. Players are found by reading each /proc process's command line and looking for the
 * halvery-player X11 name together with the video's path.
 */
#include "resources/pomarelresources.h"
#include "tests/launcher/xvfbserver.h"
#include "tests/support/processinspector.h"
#include "tests/support/widgettestmain.h"
#include "tests/wallpaper/wallpaperfixture.h"
#include "wallpaper/wallpapermanagerwidget.h"
#include "wallpaper/wallpapervideowidget.h"

#include <QDir>
#include <memory>

// Using with the real halvery, on an Xvfb of the test's own so that the
// desktop layer halvery keeps never reaches another test.
class TestWallpaperHalvery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usingStartsAndStopsThePlayer();

private:
    QList<qint64> playersOf(const QString &video) const;

    std::unique_ptr<XvfbServer> m_server;
};

void TestWallpaperHalvery::initTestCase()
{
    initPomarelResources();
    m_server = std::make_unique<XvfbServer>();
    QString error;
    QVERIFY2(m_server->start(640, 480, &error), qPrintable(error));
    // halvery inherits the display; the page itself stays offscreen.
    qputenv("DISPLAY", m_server->displayName().toLatin1());
}

QList<qint64> TestWallpaperHalvery::playersOf(const QString &video) const
{
    QList<qint64> players;
    // Every entry under /proc is tried, whatever its name.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        // Names that are not numbers, such as self, give 0 from toLongLong and are skipped.
        const QStringList command = pid > 0 ? ProcessInspector::commandLine(pid) : QStringList();
        if (command.contains(QStringLiteral("--x11-name=halvery-player")) && command.contains(video))
            players << pid;
    }
    return players;
}

void TestWallpaperHalvery::usingStartsAndStopsThePlayer()
{
    const QString program = WallpaperFixture::makeProgramFolder(QStringLiteral("program"));
    // The built player is linked into the program folder under the name halvery.
    QVERIFY(QFile::link(QStringLiteral(HALVERY_PATH), program + "/halvery"));
    const QString video = program + "/data/sunrise.mp4";
    QVERIFY(WallpaperFixture::placeClip(video));
    std::unique_ptr<WallpaperManagerWidget> manager(WallpaperFixture::makePage());
    WallpaperVideoWidget *page = manager->wallpaperVideoWidget;
    QCOMPARE(WallpaperFixture::rowPaths(page), QStringList{video});

    page->pendingChoice.videoPath = video;
    page->pendingChoice.enabled = 1;
    page->usingButton_slots();
    // Waits up to 30 s until exactly one matching process exists; a second player for the same
    // video fails the count.
    QTRY_COMPARE_WITH_TIMEOUT(playersOf(video).size(), 1, 30000);
    // The pid is kept so the process itself can be checked once it has been stopped.
    const qint64 player = playersOf(video).first();

    page->pendingChoice.enabled = 0;
    page->usingButton_slots();
    // The stop run has ended when Using returns: the player is gone with it.
    QVERIFY(!ProcessInspector::isAlive(player));
    QVERIFY(playersOf(video).isEmpty());
}

POMAREL_TEST_MAIN(TestWallpaperHalvery)
#include "test_wallpaperhalvery.moc"
