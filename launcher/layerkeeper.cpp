/*
 * Keeps one background process per display that watches the desktop layer. ensure() keeps a
 * running keeper whose saved note names the same layer and icon window; otherwise it stops that
 * keeper and forks a new one. The child detaches and runs watch(), which loops until it exits: it
 * refits the layer to the root's size, restacks it after events that can change stacking, and
 * follows the player named on the layer through WatchedPlayer. It exits when the layer is
 * destroyed, when the display cannot be opened, or when the X connection is lost.
 */
#include "launcher/layerkeeper.h"

#include "launcher/displaykey.h"
#include "launcher/layerstack.h"
#include "launcher/watchedplayer.h"
#include "platform/processrecord.h"

#include <QFile>

#include <X11/Xlib.h>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Xlib ends the process if this handler returns, so the keeper exits quietly here once the display
// is gone.
int leaveOnLostDisplay(Display *)
{
    _exit(0);
}

// Errors, such as a request on a window that has since gone, are ignored rather than ending the
// keeper.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

void detachFromCaller()
{
    ::setsid();
    // Moves to the root directory so the keeper holds none of the caller's directories.
    if (::chdir("/") != 0)
        _exit(0);
    const int nullDevice = ::open("/dev/null", O_RDWR);
    // The standard descriptors point at /dev/null, so writes to them from the detached keeper go
    // nowhere.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(nullDevice, fd);
    // Nothing of the caller's stays open here: not its X connection, and not
    // its run lock, which would otherwise be held for as long as the layer lives.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
}

bool restacks(const XEvent &event)
{
    return event.type == ConfigureNotify || event.type == MapNotify || event.type == CirculateNotify
           || event.type == ReparentNotify;
}

void fitToScreen(Display *display, Window layer, int width, int height)
{
    XMoveResizeWindow(display, layer, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

} // namespace

void LayerKeeper::ensure(const QByteArray &displayName, unsigned long layer, unsigned long iconLayer)
{
    // The record is the display's already, however its name is spelt.
    const ProcessRecord record(QStringLiteral("halvery-keeper-%1.pid").arg(displayKey()));
    // The note is the two window ids in decimal, for example "41943041 0" for a layer with no icon
    // window.
    const QByteArray note = QByteArray::number(static_cast<qulonglong>(layer)) + ' '
                            + QByteArray::number(static_cast<qulonglong>(iconLayer));
    const qint64 running = record.livePid();
    // The live pid must also run this same executable, so a reused pid belonging to another
    // program is never killed.
    const bool keeperRuns = running != 0 && isKeeper(running);
    if (keeperRuns && record.note() == note)
        return;
    // One that keeps an older arrangement (a desktop window gone since)
    // would fight the new keeper.
    if (keeperRuns)
        ::kill(static_cast<pid_t>(running), SIGTERM);

    // Flushed before the fork, so buffered output is not written twice, once by each process.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        detachFromCaller();
        // watch() only ends by exiting, so the child never reaches the record save.
        watch(displayName, layer, iconLayer);
    }
    // A failed fork returns -1 and saves nothing.
    if (pid > 0)
        record.save(pid, note);
}

bool LayerKeeper::isKeeper(qint64 pid)
{
    const QString ownProgram = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == ownProgram;
}

void LayerKeeper::watch(const QByteArray &displayName, unsigned long layer, unsigned long iconLayer)
{
    Display *display = XOpenDisplay(displayName.constData());
    if (!display)
        _exit(0);
    XSetIOErrorHandler(&leaveOnLostDisplay);
    XSetErrorHandler(&ignoreError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
    // PropertyChangeMask reports changes to the player mark on the layer.
    XSelectInput(display, layer, StructureNotifyMask | PropertyChangeMask);
    // Checked after selecting, so a layer destroyed in between is not missed.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, layer, &attributes))
        _exit(0);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    // Fitted once at the start, then again on each ConfigureNotify of the root.
    fitToScreen(display, layer, screen.width, screen.height);
    LayerStack stack(display, layer, iconLayer);
    WatchedPlayer player;
    player.follow(display, layer);
    // Starts true so that the first pass restacks before anything is waited on.
    bool changed = true;
    for (;;) {
        // XPending also flushes the requests that the last pass made.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == DestroyNotify && event.xdestroywindow.window == layer)
                _exit(0);
            if (event.type == PropertyNotify)
                player.follow(display, layer);
            if (event.type == ConfigureNotify && event.xconfigure.window == root)
                fitToScreen(display, layer, event.xconfigure.width, event.xconfigure.height);
            changed = changed || restacks(event);
        }
        // Its own restack comes back as events, drained before it waits.
        if (changed) {
            changed = false;
            stack.keepInPlace();
            continue;
        }
        // A player already ended before it was watched is handled here, without waiting on its
        // descriptor.
        if (player.endedBeforeWatched()) {
            player.takeLayerIfEnded(display, layer);
            continue;
        }
        // Waits with no timeout on both the X connection and the player's descriptor.
        pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {player.descriptor(), POLLIN, 0}};
        // Only the player's descriptor leads to a layer check; a readable X connection just sends
        // the loop back to draining events.
        if (::poll(watched, 2, -1) > 0 && (watched[1].revents & POLLIN))
            player.takeLayerIfEnded(display, layer);
    }
}
