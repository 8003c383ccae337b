#include "tests/launcher/stackingmanager.h"

#include "launcher/xwindowtree.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

StackingManager::StackingManager(const QString &displayName, unsigned long window, int bound)
    : display(XOpenDisplay(displayName.toLatin1().constData()))
    , window(window)
    , bound(bound)
{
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

void StackingManager::readEvents()
{
    bool restacked = false;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == DestroyNotify)
            destroyed << event.xdestroywindow.window;
        restacked = restacked || event.type == ConfigureNotify || event.type == MapNotify;
    }
    if (restacked && count < bound && !windowIsLowest()) {
        ++count;
        XLowerWindow(display, window);
        XSync(display, False);
    }
}

bool StackingManager::windowIsLowest() const
{
    for (unsigned long child : XWindowTree::childrenOf(display, DefaultRootWindow(display))) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable)
            return child == window;
    }
    return false;
}
