/*
 * Wraps Xlib calls on a display it is handed, and never opens or closes that display. Queries
 * start from the root's children as XWindowTree lists them and filter them by map state or by the
 * _NET_WM_WINDOW_TYPE atom list. Reads that may hit a window destroyed in the meantime run under
 * an XErrorTrap. Each change ends with XSync, so the server has applied it before the test looks
 * again.
 */
#include "tests/launcher/desktopinspector.h"

#include "launcher/xerrortrap.h"
#include "launcher/xwindowtree.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

DesktopInspector::DesktopInspector(_XDisplay *display)
    : display(display)
{
}

QList<unsigned long> DesktopInspector::topLevelWindows() const
{
    return XWindowTree::childrenOf(display, DefaultRootWindow(display)).toList();
}

bool DesktopInspector::isShown(unsigned long window) const
{
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    // IsViewable needs the window and all its ancestors mapped; a window gone since it was listed
    // makes XGetWindowAttributes return zero, giving false.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

QList<unsigned long> DesktopInspector::desktopWindows() const
{
    QList<unsigned long> windows;
    for (unsigned long window : topLevelWindows())
        if (atomList(window, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DESKTOP")))
            windows << window;
    return windows;
}

QList<unsigned long> DesktopInspector::shownWindows() const
{
    QList<unsigned long> windows;
    for (unsigned long window : topLevelWindows())
        if (isShown(window))
            windows << window;
    return windows;
}

QSize DesktopInspector::size(unsigned long window) const
{
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    // Failure gives a default, invalid QSize.
    if (!XGetWindowAttributes(display, window, &attributes))
        return QSize();
    return QSize(attributes.width, attributes.height);
}

int DesktopInspector::childCount(unsigned long window) const
{
    XErrorTrap trap(display);
    return XWindowTree::childrenOf(display, window).size();
}

QStringList DesktopInspector::atomList(unsigned long window, const char *property) const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QStringList names;
    // The keeper may take a layer down between listing and reading it.
    XErrorTrap trap(display);
    // Reads at most 64 32-bit units, so at most 64 atoms; anything reported in remaining is left
    // unread.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data) == Success
        && type == XA_ATOM && format == 32) {
        // With format 32, Xlib returns each item as a long, so the buffer holds Atom values
        // directly.
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char *name = XGetAtomName(display, atoms[i]);
            names << QString::fromLatin1(name);
            XFree(name);
        }
    }
    // Freed even when the type or format did not match, since Xlib may still have allocated it.
    if (data)
        XFree(data);
    return names;
}

unsigned long DesktopInspector::createWindow(bool desktopType, const QRect &geometry)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), geometry.x(), geometry.y(),
                                              static_cast<unsigned>(geometry.width()),
                                              static_cast<unsigned>(geometry.height()), 0, 0,
                                              WhitePixel(display, DefaultScreen(display)));
    if (desktopType) {
        const Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        // The type is set before mapping, so the window already has the desktop type when it first
        // appears.
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&desktop), 1);
    }
    XMapWindow(display, window);
    // Waiting for the server means the create and map requests have been processed before the id
    // is returned.
    XSync(display, False);
    return window;
}

void DesktopInspector::destroy(unsigned long window)
{
    XDestroyWindow(display, window);
    XSync(display, False);
}

void DesktopInspector::lower(unsigned long window)
{
    XLowerWindow(display, window);
    XSync(display, False);
}

void DesktopInspector::raise(unsigned long window)
{
    XRaiseWindow(display, window);
    XSync(display, False);
}

void DesktopInspector::setCardinal(unsigned long window, const char *property, unsigned long value)
{
    // Xlib passes format 32 data as longs, so the address of an unsigned long is the buffer it
    // expects.
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&value), 1);
    XSync(display, False);
}

void DesktopInspector::deleteProperty(unsigned long window, const char *property)
{
    XDeleteProperty(display, window, XInternAtom(display, property, False));
    XSync(display, False);
}

unsigned long DesktopInspector::topLevelUnderPointer(const QPoint &point)
{
    const Window root = DefaultRootWindow(display);
    XWarpPointer(display, None, root, 0, 0, 0, 0, point.x(), point.y());
    Window pointerRoot = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    // XQueryPointer waits for a reply, so the warp sent before it has been applied; child is the
    // root's child holding the pointer, or None over the root itself.
    XQueryPointer(display, root, &pointerRoot, &child, &rootX, &rootY, &x, &y, &buttons);
    return child;
}

bool DesktopInspector::hasWindowManager() const
{
    // WM_S0 is the window-manager selection for screen 0; an owner means a manager has claimed it.
    return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != None;
}
