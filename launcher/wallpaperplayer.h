#pragma once

#include <QStringList>

class DesktopLayerFinder;
class WallpaperSettings;

// The wallpaper player (mpv) that halvery starts into the desktop layer. The
// layer names its player, so the one player of a display is found from the
// display whatever the environment; only a process that reads as a player
// of that very layer (our player name and the layer, started on this display
// or named by the layer) is ever stopped.
class WallpaperPlayer
{
public:
    // The player's arguments for a host window: the options, then "--" and
    // the video path as the last argument, so no path can act as an option.
    static QStringList playerArguments(unsigned long hostWindow, const WallpaperSettings &settings);

    // Stops every player of ours in the shown layer, the one the layer names
    // and any it does not, and waits for their end. 0 when nothing of ours
    // runs there any more, -1 when a player would not end.
    static int killPlayer(DesktopLayerFinder &finder);
    // Starts the player in its own session and names it on the layer, if
    // there is one; returns once the player reads as ours. Its pid, 0 when it
    // could not be started.
    static qint64 startPlayer(const QStringList &arguments, DesktopLayerFinder &finder);
    // Waits, for a grace at most, until the player shows a window in the
    // layer or ends. Empty then, else how the player ended.
    static QString waitUntilPlaying(qint64 pid, const DesktopLayerFinder &finder);

    static const char *const program;
    static const char *const nameOption;
    // How long a player may take to show its first picture.
    static const unsigned playingGraceSeconds = 30;
};
