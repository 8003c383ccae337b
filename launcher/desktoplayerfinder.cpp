#include "launcher/desktoplayerfinder.h"

#include "launcher/layerstack.h"
#include "launcher/xwindowtree.h"

#include "launcher/xerrortrap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

const char *const layerMarker = "_HALVERY_LAYER";

} // namespace

DesktopLayerFinder::DesktopLayerFinder()
    : display(XOpenDisplay(nullptr))
{
    if (display)
        root = DefaultRootWindow(display);
}

DesktopLayerFinder::~DesktopLayerFinder()
{
    if (display)
        XCloseDisplay(display);
}

bool DesktopLayerFinder::hasDisplay() const
{
    return display != nullptr;
}

QByteArray DesktopLayerFinder::displayName() const
{
    return display ? QByteArray(DisplayString(display)) : QByteArray();
}

Window DesktopLayerFinder::iconLayerWindow() const
{
    return iconLayer;
}

Window DesktopLayerFinder::layerWindow() const
{
    return layer;
}

Window DesktopLayerFinder::getWallpaperWindow()
{
    if (!display)
        return None;
    layer = findOwnLayer();
    if (layer == None)
        layer = createLayer();
    if (layer == None) {
        std::printf("Error: could not create the desktop layer, playing on the root window\n");
        return root;
    }
    iconLayer = findIconLayer(layer);
    placeLayer(layer);
    std::printf("desktop layer is 0x%lX\n", layer);
    if (iconLayer != None)
        std::printf("the desktop icons stay above it in 0x%lX\n", iconLayer);
    return layer;
}

void DesktopLayerFinder::hideWallpaperWindow()
{
    if (!display)
        return;
    const Window shownLayer = findOwnLayer();
    if (shownLayer == None) {
        std::printf("no desktop layer to remove\n");
        return;
    }
    std::printf("removing desktop layer 0x%lX\n", shownLayer);
    XErrorTrap trap(display);
    XDestroyWindow(display, shownLayer);
    XDeleteProperty(display, root, atom(layerMarker));
}

Atom DesktopLayerFinder::atom(const char *name) const
{
    return XInternAtom(display, name, False);
}

QVector<unsigned long> DesktopLayerFinder::windowProperty(Window window, const char *name, Atom type) const
{
    XErrorTrap trap(display);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QVector<unsigned long> values;
    if (XGetWindowProperty(display, window, atom(name), 0, 4096, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success
        && actualType == type && format == 32) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        values = QVector<unsigned long>(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

void DesktopLayerFinder::setProperty(Window window, const char *name, Atom type, const QVector<unsigned long> &values)
{
    XChangeProperty(display, window, atom(name), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values.constData()), values.size());
}

bool DesktopLayerFinder::isDesktopWindow(Window window) const
{
    return windowProperty(window, "_NET_WM_WINDOW_TYPE", XA_ATOM).contains(atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
}

QVector<Window> DesktopLayerFinder::topLevelWindows() const
{
    QVector<Window> windows;
    {
        XErrorTrap trap(display);
        windows = XWindowTree::childrenOf(display, root);
    }
    // Under a window manager the clients sit inside frames; it lists them here.
    for (unsigned long client : windowProperty(root, "_NET_CLIENT_LIST", XA_WINDOW))
        if (!windows.contains(client))
            windows << client;
    return windows;
}

Window DesktopLayerFinder::findOwnLayer() const
{
    const QVector<unsigned long> recorded = windowProperty(root, layerMarker, XA_WINDOW);
    if (recorded.isEmpty())
        return None;
    const Window layer = recorded.first();
    // The root property may outlive its window, and ids are reused.
    return windowProperty(layer, layerMarker, XA_WINDOW).value(0) == layer ? layer : None;
}

Window DesktopLayerFinder::findIconLayer(Window ownLayer) const
{
    for (Window window : topLevelWindows())
        if (window != ownLayer && isDesktopWindow(window))
            return window;
    return None;
}

Window DesktopLayerFinder::createLayer()
{
    XErrorTrap trap(display);
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    const Window created = XCreateWindow(display, root, 0, 0, DisplayWidth(display, screen),
                                       DisplayHeight(display, screen), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display, created, "halvery");
    XClassHint classHint{const_cast<char *>("halvery-layer"), const_cast<char *>("Halvery")};
    XSetClassHint(display, created, &classHint);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(display, created, &hints);
    setProperty(created, "_NET_WM_WINDOW_TYPE", XA_ATOM, {atom("_NET_WM_WINDOW_TYPE_DESKTOP")});
    setProperty(created, "_NET_WM_STATE", XA_ATOM,
                {atom("_NET_WM_STATE_BELOW"), atom("_NET_WM_STATE_STICKY"), atom("_NET_WM_STATE_SKIP_TASKBAR"),
                 atom("_NET_WM_STATE_SKIP_PAGER")});
    setProperty(created, "_NET_WM_DESKTOP", XA_CARDINAL, {0xFFFFFFFFul});
    setProperty(created, layerMarker, XA_WINDOW, {created});
    setProperty(root, layerMarker, XA_WINDOW, {created});
    // The layer must outlive this connection: the next run reuses it.
    XSetCloseDownMode(display, RetainPermanent);
    if (trap.failed()) {
        XDestroyWindow(display, created);
        return None;
    }
    return created;
}

void DesktopLayerFinder::placeLayer(Window shownLayer)
{
    const int screen = DefaultScreen(display);
    XErrorTrap trap(display);
    XMoveResizeWindow(display, shownLayer, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    XMapWindow(display, shownLayer);
    LayerStack::keepAtBottom(display, shownLayer);
}
