#include "launcher/watchedplayer.h"

#include "launcher/desktoplayerfinder.h"

#include <X11/Xlib.h>

#include <sys/syscall.h>
#include <unistd.h>

WatchedPlayer::~WatchedPlayer()
{
    forget();
}

void WatchedPlayer::follow(Display *display, unsigned long layer)
{
    const qint64 named = DesktopLayerFinder::layerPlayer(display, layer);
    if (named == pid)
        return;
    forget();
    pid = named;
    if (pid > 0)
        fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

void WatchedPlayer::takeLayerIfEnded(Display *display, unsigned long layer)
{
    // The layer belongs to a retained client: killing that client removes the
    // layer and frees the client's place on the server.
    if (pid > 0 && DesktopLayerFinder::layerPlayer(display, layer) == pid) {
        XKillClient(display, layer);
        XSync(display, False);
    }
    forget();
}

int WatchedPlayer::descriptor() const
{
    return fd;
}

bool WatchedPlayer::endedBeforeWatched() const
{
    return pid > 0 && fd < 0;
}

void WatchedPlayer::forget()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    pid = 0;
}
