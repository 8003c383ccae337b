#pragma once

#include <QtGlobal>

struct _XDisplay;

// The player that the desktop layer names, watched through a pidfd, which
// turns readable once the player ends.
class WatchedPlayer
{
public:
    WatchedPlayer() = default;
    ~WatchedPlayer();
    WatchedPlayer(const WatchedPlayer &) = delete;
    WatchedPlayer &operator=(const WatchedPlayer &) = delete;

    // Watches the player the layer names now, if it names another one.
    void follow(_XDisplay *display, unsigned long layer);
    // The player has ended: while the layer still names it, this was no stop
    // (a stop drops the name first), and the layer goes too.
    void takeLayerIfEnded(_XDisplay *display, unsigned long layer);

    // For poll(); -1, which poll skips, when nothing is watched.
    int descriptor() const;
    // A named player whose pidfd could not be opened had already ended.
    bool endedBeforeWatched() const;

private:
    void forget();

    qint64 pid = 0;
    int fd = -1;
};
