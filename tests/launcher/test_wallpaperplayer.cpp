#include "launcher/wallpaperplayer.h"
#include "platform/processrecord.h"
#include "tests/support/processinspector.h"
#include "tests/support/testmain.h"

#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>

namespace {

// Enough handovers to meet a player whose start the kernel has not finished.
const int handovers = 40;

QStringList idlePlayer()
{
    return {QStringLiteral("--no-config"), QStringLiteral("--idle=yes"), QStringLiteral("--vo=null"),
            QStringLiteral("--no-audio"), QLatin1String(WallpaperPlayer::nameOption), QStringLiteral("--really-quiet")};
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
    void initTestCase();
    void nextRunStopsThePlayerJustStarted();

private:
    // A session's runtime folder is in memory: the record is written at once,
    // and the next run can look before the new player has fully started.
    QTemporaryDir memoryRuntime{QStringLiteral("/dev/shm/pomarel-runtime-XXXXXX")};
};

void TestWallpaperPlayer::initTestCase()
{
    if (memoryRuntime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(memoryRuntime.path()));
}

void TestWallpaperPlayer::nextRunStopsThePlayerJustStarted()
{
    for (int handover = 0; handover < handovers; ++handover) {
        QCOMPARE(WallpaperPlayer::startPlayer(idlePlayer()), 0);
        const qint64 player = ProcessRecord(WallpaperPlayer::recordFileName()).livePid();
        QVERIFY(player != 0);
        // What the next run does first, the moment this one has ended.
        const int stopped = WallpaperPlayer::killPlayer();
        const bool survived = ProcessInspector::isAlive(player);
        endAndReap(player);
        QCOMPARE(stopped, 0);
        QVERIFY2(!survived, qPrintable(QStringLiteral("player %1 of start %2 was left running").arg(player).arg(handover)));
        QCOMPARE(ProcessRecord(WallpaperPlayer::recordFileName()).livePid(), 0);
    }
}

POMAREL_TEST_GUILESS_MAIN(TestWallpaperPlayer)
#include "test_wallpaperplayer.moc"
