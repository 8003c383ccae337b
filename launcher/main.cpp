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

// Given up between starting the keeper or the player and recording it, a run
// would leave a process that no later run knows of, so the deadline waits.
bool startKeeperAndPlayer(const DesktopLayerFinder &finder, unsigned long host, const WallpaperSettings &settings)
{
    const XDeadline::Hold hold;
    if (finder.layerWindow() != 0)
        LayerKeeper::ensure(finder.displayName(), finder.layerWindow());
    return WallpaperPlayer::startPlayer(WallpaperPlayer::playerArguments(host, settings)) == 0;
}

// Whenever nothing plays, the layer goes too: no black layer stays on the desktop.
void startRun(DesktopLayerFinder &finder)
{
    WallpaperSettings settings;
    if (!readPlayableChoice(settings)) {
        finder.hideWallpaperWindow();
        return;
    }
    const unsigned long host = finder.getWallpaperWindow();
    if (!startKeeperAndPlayer(finder, host, settings)) {
        std::printf("Error: the wallpaper player %s could not be started\n", WallpaperPlayer::program);
        finder.hideWallpaperWindow();
    }
}

void run(bool stop)
{
    if (WallpaperPlayer::killPlayer() != 0)
        std::printf("Error: the previous wallpaper player would not stop\n");
    const XDeadline deadline(XDeadline::defaultSeconds);
    DesktopLayerFinder finder;
    if (!finder.hasDisplay()) {
        std::printf("Error: Not Support\n");
        return;
    }
    if (stop)
        finder.hideWallpaperWindow();
    else
        startRun(finder);
}

} // namespace

int main(int argc, char *argv[])
{
    // All of halvery's diagnostics are its own texts on standard output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // One run at a time per user and display: stopping the old player, finding
    // the layer, starting and recording the new player belong together.
    SingleInstance runLock(QStringLiteral("halvery-%1").arg(displayKey()));
    if (runLock.lock())
        run(isStopRun(argc, argv));
    else
        std::printf("Error: halvery has no private folder for its lock and records\n");
    std::fflush(stdout);
    return 0;
}
