#include "launcher/desktoplayerfinder.h"
#include "launcher/displaykey.h"
#include "launcher/layerkeeper.h"
#include "launcher/wallpaperplayer.h"
#include "launcher/wallpapersettings.h"
#include "launcher/xdeadline.h"
#include "platform/singleinstance.h"

#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

bool isStopRun(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "stop") == 0)
            return true;
    return false;
}

bool readPlayableChoice(WallpaperSettings &settings)
{
    if (!settings.readWallpaperSettings() || settings.videoPath.isEmpty()
        || !QFileInfo(settings.videoPath).isFile()) {
        std::printf("Error: Not find the input video\n");
        return false;
    }
    if (settings.enabled == 0) {
        std::printf("the wallpaper is turned off\n");
        return false;
    }
    return true;
}

// Given up between starting the keeper or the player and naming it on the
// layer, a run would leave a process that no later run knows of, so the
// deadline waits.
qint64 startKeeperAndPlayer(DesktopLayerFinder &finder, unsigned long host, const WallpaperSettings &settings)
{
    const XDeadline::Hold hold;
    if (finder.layerWindow() != 0)
        LayerKeeper::ensure(finder.displayName(), finder.layerWindow(), finder.iconLayerWindow());
    return WallpaperPlayer::startPlayer(WallpaperPlayer::playerArguments(host, settings), finder);
}

// A player that cannot show the video must not leave a black layer behind.
int playerFailure(DesktopLayerFinder &finder, const QString &how)
{
    std::printf("Error: the wallpaper player %s ended before playing (%s)\n", WallpaperPlayer::program,
                qPrintable(how));
    finder.hideWallpaperWindow();
    return 1;
}

// Whenever nothing plays, the layer goes too: no black layer stays on the desktop.
int startRun(DesktopLayerFinder &finder)
{
    WallpaperSettings settings;
    if (!readPlayableChoice(settings)) {
        finder.hideWallpaperWindow();
        return 0;
    }
    const unsigned long host = finder.getWallpaperWindow();
    const qint64 player = startKeeperAndPlayer(finder, host, settings);
    if (player == 0) {
        std::printf("Error: the wallpaper player %s could not be started\n", WallpaperPlayer::program);
        finder.hideWallpaperWindow();
        return 1;
    }
    if (finder.layerWindow() == 0)
        return 0;
    XDeadline::extend(WallpaperPlayer::playingGraceSeconds + XDeadline::defaultSeconds);
    const QString how = WallpaperPlayer::waitUntilPlaying(player, finder);
    return how.isEmpty() ? 0 : playerFailure(finder, how);
}

// The player is found from the display, so it is stopped only once the
// display is open.
int run(bool stop)
{
    const XDeadline deadline(XDeadline::defaultSeconds);
    DesktopLayerFinder finder;
    if (!finder.hasDisplay()) {
        std::printf("Error: Not Support\n");
        return 0;
    }
    if (WallpaperPlayer::killPlayer(finder) != 0)
        std::printf("Error: the previous wallpaper player would not stop\n");
    // Waiting for the old player's end was no time spent on the X server.
    XDeadline::extend(XDeadline::defaultSeconds);
    if (!stop)
        return startRun(finder);
    finder.hideWallpaperWindow();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // All of halvery's diagnostics are its own texts on standard output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // One run at a time per user and display: stopping the old player, finding
    // the layer, starting and recording the new player belong together.
    SingleInstance runLock(QStringLiteral("halvery-%1").arg(displayKey()));
    int exitCode = 0;
    if (runLock.lock())
        exitCode = run(isStopRun(argc, argv));
    else if (runLock.failure() == SingleInstance::Failure::FolderUnusable)
        std::printf("Error: halvery has no private folder for its lock and records\n");
    else
        std::printf("Error: halvery cannot use its lock %s: %s\n", qPrintable(runLock.lockFilePath()),
                    qPrintable(runLock.failureReason()));
    std::fflush(stdout);
    return exitCode;
}
