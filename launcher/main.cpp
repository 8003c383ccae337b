#include "launcher/desktoplayerfinder.h"
#include "launcher/layerkeeper.h"
#include "launcher/wallpaperplayer.h"
#include "launcher/wallpapersettings.h"

#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

void printNotSupported()
{
    std::printf("Error: Not Support\n");
}

bool isStopRun(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "stop") == 0)
            return true;
    return false;
}

// Reads the stored choice and starts the player in the host window.
int runWallpaper(unsigned long hostWindow)
{
    WallpaperSettings settings;
    if (!settings.readWallpaperSettings() || settings.videoPath.isEmpty()
        || !QFileInfo(settings.videoPath).isFile()) {
        std::printf("Error: Not find the input video\n");
        return -1;
    }
    if (settings.enabled == 0)
        return 0;
    WallpaperPlayer::startPlayer(WallpaperPlayer::playerArguments(hostWindow, settings));
    return 0;
}

void stopRun()
{
    DesktopLayerFinder finder;
    if (!finder.hasDisplay()) {
        printNotSupported();
        return;
    }
    finder.hideWallpaperWindow();
}

void startRun()
{
    DesktopLayerFinder finder;
    const unsigned long host = finder.getWallpaperWindow();
    if (host == 0) {
        printNotSupported();
        return;
    }
    if (finder.layerWindow() != 0)
        LayerKeeper::ensure(finder.displayName(), finder.layerWindow(), finder.connectionNumber());
    runWallpaper(host);
}

} // namespace

int main(int argc, char *argv[])
{
    // All of halvery's diagnostics are its own texts on standard output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    WallpaperPlayer::killPlayer();
    if (isStopRun(argc, argv))
        stopRun();
    else
        startRun();
    std::fflush(stdout);
    return 0;
}
