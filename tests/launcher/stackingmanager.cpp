/*
 * Acts as a small window manager on an X connection of its own. It asks for structure events on
 * the root window's children, and a Qt socket notifier on the connection calls readEvents from the
 * event loop. Each batch that holds a configure or map event leads to a stacking check. When the
 * watched window is not the bottom viewable child, it is lowered again, at most bound times.
 * Destroy events are kept so a test can tell when its events have caught up with a window's end.
 */
#include "tests/launcher/stackingmanager.h"

#include "launcher/xwindowtree.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

StackingManager::StackingManager(const QString &displayName, unsigned long window, int bound)
    : display(XOpenDisplay(displayName.toLatin1().constData()))
    , window(window)
    , bound(bound)
{
    // With no display there is no notifier, so nothing is read and putBacks stays 0.
    if (!display)
        return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &StackingManager::readEvents);
}

StackingManager::~StackingManager()
{
    delete notifier;
    if (display)
        XCloseDisplay(display);
}

int StackingManager::putBacks() const
{
    return count;
}

bool StackingManager::sawDestroyed(unsigned long destroyedWindow) const
{
    return destroyed.contains(destroyedWindow);
}

// Replies read on the way can bring more events into Xlib's queue, which the
// socket notifier would never announce: it reads till the queue stays empty.
void StackingManager::readEvents()
{
    while (drainEvents()) {
        if (count < bound && !windowIsLowest()) {
            ++count;
            XLowerWindow(display, window);
            XSync(display, False);
        }
    }
}

bool StackingManager::drainEvents()
{
    bool restacked = false;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == DestroyNotify)
            destroyed << event.xdestroywindow.window;
        restacked = restacked || event.type == ConfigureNotify || event.type == MapNotify;
    }
    return restacked;
}

bool StackingManager::windowIsLowest() const
{
    // The first viewable child in the returned order counts as the lowest; unmapped or unreadable
    // children are passed over.
    for (unsigned long child : XWindowTree::childrenOf(display, DefaultRootWindow(display))) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable)
            return child == window;
    }
    return false;
}
