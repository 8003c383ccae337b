#include "launcher/desktoplayerfinder.h"
#include "launcher/wallpaperplayer.h"
#include "tests/launcher/xvfbserver.h"
#include "tests/support/processinspector.h"
#include "tests/support/testmain.h"

#include <csignal>
#include <sys/wait.h>

namespace {

// Enough handovers to meet a player whose start the kernel has not finished.
const int handovers = 40;

QStringList idlePlayer(unsigned long layer)
{
    return {QStringLiteral("--wid=%1").arg(layer), QStringLiteral("--no-config"), QStringLiteral("--idle=yes"),
            QStringLiteral("--vo=null"), QStringLiteral("--no-audio"), QLatin1String(WallpaperPlayer::nameOption),
            QStringLiteral("--really-quiet")};
}

// The players are children of this test: whatever became of one, it is ended and reaped.
void endAndReap(qint64 player)
{
    ::kill(static_cast<pid_t>(-player), SIGKILL);
    ::waitpid(static_cast<pid_t>(player), nullptr, 0);
}

} // namespace

class TestWallpaperPlayer : public QObject
{
    Q_OBJECT

private slots:
    void nextRunStopsThePlayerJustStarted();
};

void TestWallpaperPlayer::nextRunStopsThePlayerJustStarted()
{
    XvfbServer server;
    QString error;
    QVERIFY2(server.start(320, 240, &error), qPrintable(error));
    qputenv("DISPLAY", server.displayName().toLocal8Bit());
    DesktopLayerFinder finder;
    const unsigned long layer = finder.getWallpaperWindow();
    QVERIFY(layer != 0);
    for (int handover = 0; handover < handovers; ++handover) {
        const qint64 player = WallpaperPlayer::startPlayer(idlePlayer(layer), finder);
        QVERIFY(player != 0);
        QCOMPARE(finder.layerPlayer(layer), player);
        // What the next run does first, the moment this one has ended.
        const int stopped = WallpaperPlayer::killPlayer(finder);
        const bool survived = ProcessInspector::isAlive(player);
        endAndReap(player);
        QCOMPARE(stopped, 0);
        QVERIFY2(!survived, qPrintable(QStringLiteral("player %1 of start %2 was left running").arg(player).arg(handover)));
        QCOMPARE(finder.layerPlayer(layer), 0);
    }
    finder.hideWallpaperWindow();
}

POMAREL_TEST_GUILESS_MAIN(TestWallpaperPlayer)
#include "test_wallpaperplayer.moc"
