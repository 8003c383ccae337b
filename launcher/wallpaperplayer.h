#pragma once

#include <QStringList>

class WallpaperSettings;

// The wallpaper player (mpv) that halvery starts into the desktop layer. Only
// the player that halvery itself recorded is ever stopped.
class WallpaperPlayer
{
public:
    // The player's arguments for a host window: the options, then "--" and
    // the video path as the last argument, so no path can act as an option.
    static QStringList playerArguments(unsigned long hostWindow, const WallpaperSettings &settings);

    // Stops the recorded player and waits for its end. 0 when nothing of ours
    // runs any more, -1 when it would not end.
    static int killPlayer();
    // Starts the player in its own session and records it; returns once the
    // player reads as ours, without waiting for its end. 0 when it started.
    static int startPlayer(const QStringList &arguments);

    static const char *const program;
    static const char *const nameOption;
    // The player's record in the runtime folder (see ProcessRecord), one per display.
    static QString recordFileName();
};
