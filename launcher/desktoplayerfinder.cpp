/*
 * Finds or creates a full-screen X window that is marked with _HALVERY_LAYER both on itself and on
 * the root, stacks it relative to another program's desktop-type window, and records the player's
 * pid on it as _HALVERY_PLAYER. The window is made on a second connection that is set to
 * RetainPermanent and then closed, so it outlives this process and a later run finds it again
 * through shownLayer(). hideWallpaperWindow() ends that retained client with XKillClient. Property
 * reads and writes run inside XErrorTrap scopes.
 */
#include "launcher/desktoplayerfinder.h"

#include "launcher/layerstack.h"
#include "launcher/xwindowtree.h"

#include "launcher/xerrortrap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>

namespace {

// The layer marker is set on the root and on the layer; the player marker only on the layer.
const char *const layerMarker = "_HALVERY_LAYER";
const char *const playerMarker = "_HALVERY_PLAYER";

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
    // An existing layer that still points back at itself is reused before a new one is made.
    layer = shownLayer();
    if (layer == None)
        layer = createLayer();
    if (layer == None) {
        std::printf("Error: could not create the desktop layer, playing on the root window\n");
        // Without a layer, the root window is returned so that the player still has somewhere to
        // draw.
        return root;
    }
    // The icon window must be known before placeLayer(), which stacks the layer relative to it.
    iconLayer = findIconLayer(layer);
    placeLayer(layer);
    std::printf("desktop layer is 0x%lX\n", layer);
    if (LayerStack::coversScreen(display, iconLayer))
        std::printf("the desktop icons in 0x%lX are hidden while the wallpaper plays\n", iconLayer);
    else if (iconLayer != None)
        std::printf("the desktop icons stay above it in 0x%lX\n", iconLayer);
    return layer;
}

void DesktopLayerFinder::hideWallpaperWindow()
{
    if (!display)
        return;
    // Only a layer that the root names, and that names itself, is removed.
    const Window removed = shownLayer();
    if (removed == None) {
        std::printf("no desktop layer to remove\n");
        return;
    }
    std::printf("removing desktop layer 0x%lX\n", removed);
    XErrorTrap trap(display);
    // The layer's client was retained when its connection closed; killing it
    // destroys the layer and frees the client's place on the server.
    XKillClient(display, removed);
    // The root marker goes too, so nothing on the root still names the killed layer.
    XDeleteProperty(display, root, atom(layerMarker));
    if (removed == layer)
        layer = None;
}

qint64 DesktopLayerFinder::layerPlayer(Window shownLayer) const
{
    return layerPlayer(display, shownLayer);
}

qint64 DesktopLayerFinder::layerPlayer(Display *on, Window shownLayer)
{
    // A missing property, or one of another type or format, gives an empty vector, and value(0)
    // turns that into pid 0.
    return static_cast<qint64>(windowProperty(on, shownLayer, playerMarker, XA_CARDINAL).value(0));
}

bool DesktopLayerFinder::setLayerPlayer(Window shownLayer, qint64 pid)
{
    XErrorTrap trap(display);
    setProperty(display, shownLayer, playerMarker, XA_CARDINAL, {static_cast<unsigned long>(pid)});
    // Reports whether an X error came within the trap's scope, for instance when the layer no
    // longer exists.
    return !trap.failed();
}

void DesktopLayerFinder::clearLayerPlayer(Window shownLayer)
{
    XErrorTrap trap(display);
    XDeleteProperty(display, shownLayer, atom(playerMarker));
}

bool DesktopLayerFinder::layerShowsPlayer() const
{
    XErrorTrap trap(display);
    // Any viewable child counts as shown.
    for (Window child : XWindowTree::childrenOf(display, layer)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable)
            return true;
    }
    return false;
}

Atom DesktopLayerFinder::atom(const char *name) const
{
    return XInternAtom(display, name, False);
}

QVector<unsigned long> DesktopLayerFinder::windowProperty(Display *on, Window window, const char *name, Atom type)
{
    XErrorTrap trap(on);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QVector<unsigned long> values;
    // Reads up to 4096 32-bit items; a property of another type or format leaves the vector empty
    // rather than misread.
    if (XGetWindowProperty(on, window, XInternAtom(on, name, False), 0, 4096, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success
        && actualType == type && format == 32) {
        // For format 32, Xlib returns the items as an array of longs, so they are read as unsigned
        // long.
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        values = QVector<unsigned long>(items, items + count);
    }
    // Freed whether or not the type matched.
    if (data)
        XFree(data);
    return values;
}

void DesktopLayerFinder::setProperty(Display *on, Window window, const char *name, Atom type,
                                     const QVector<unsigned long> &values)
{
    // Replaces the whole property; the count is in 32-bit items, which Xlib takes from the long
    // array.
    XChangeProperty(on, window, XInternAtom(on, name, False), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values.constData()), values.size());
}

bool DesktopLayerFinder::isDesktopWindow(Window window) const
{
    return windowProperty(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM).contains(atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
}

QVector<Window> DesktopLayerFinder::topLevelWindows() const
{
    QVector<Window> windows;
    {
        XErrorTrap trap(display);
        windows = XWindowTree::childrenOf(display, root);
    }
    // Under a window manager the clients sit inside frames; it lists them here.
    for (unsigned long client : windowProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW))
        if (!windows.contains(client))
            windows << client;
    // Both frames and their clients can be present, so a desktop window is found whether or not a
    // window manager reparented it.
    return windows;
}

Window DesktopLayerFinder::shownLayer() const
{
    if (!display)
        return None;
    // Only the first window in the root's list counts.
    const QVector<unsigned long> recorded = windowProperty(display, root, layerMarker, XA_WINDOW);
    if (recorded.isEmpty())
        return None;
    const Window layer = recorded.first();
    // The root property may outlive its window, and ids are reused.
    return windowProperty(display, layer, layerMarker, XA_WINDOW).value(0) == layer ? layer : None;
}

Window DesktopLayerFinder::findIconLayer(Window ownLayer) const
{
    // The own layer is desktop-typed too, so it has to be skipped or it would be taken for the
    // icon window.
    for (Window window : topLevelWindows())
        if (window != ownLayer && isDesktopWindow(window))
            return window;
    return None;
}

// Made on a connection of its own that closes at once: the layer always
// belongs to a retained client, which a stop or the keeper frees with
// XKillClient without ever hitting a live connection.
Window DesktopLayerFinder::createLayer()
{
    // A second connection to the same display.
    Display *owner = XOpenDisplay(DisplayString(display));
    if (!owner)
        return None;
    Window created = None;
    {
        XErrorTrap trap(owner);
        created = createLayerOn(owner);
        // The layer must outlive this connection: the next run reuses it.
        XSetCloseDownMode(owner, RetainPermanent);
        // On an error the window is destroyed and the mode is set back to DestroyAll, so the
        // closing connection leaves nothing behind.
        if (trap.failed()) {
            XDestroyWindow(owner, created);
            XSetCloseDownMode(owner, DestroyAll);
            created = None;
        }
    }
    XCloseDisplay(owner);
    // The root marker is written on the main connection, and only for a layer that was made.
    if (created != None)
        setProperty(display, root, layerMarker, XA_WINDOW, {created});
    return created;
}

Window DesktopLayerFinder::createLayerOn(Display *owner) const
{
    const int screen = DefaultScreen(owner);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(owner, screen);
    // Left out of the window manager's hands: no frame of its own takes the
    // desktop's clicks, and no stacking of its own is ever fought over.
    attributes.override_redirect = True;
    // Sized to the screen at creation; placeLayer() sizes it again on each start.
    const Window created = XCreateWindow(owner, RootWindow(owner, screen), 0, 0, DisplayWidth(owner, screen),
                                         DisplayHeight(owner, screen), 0, CopyFromParent, InputOutput,
                                         CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XStoreName(owner, created, "halvery");
    XClassHint classHint{const_cast<char *>("halvery-layer"), const_cast<char *>("Halvery")};
    XSetClassHint(owner, created, &classHint);
    XWMHints hints{};
    hints.flags = InputHint;
    // Asks the window manager never to give it the keyboard focus.
    hints.input = False;
    XSetWMHints(owner, created, &hints);
    // Properties go through the owner connection, inside createLayer()'s trap, so an error here
    // fails the whole creation.
    const auto set = [owner, created](const char *name, Atom type, const QVector<unsigned long> &values) {
        setProperty(owner, created, name, type, values);
    };
    const auto atomOf = [owner](const char *name) { return XInternAtom(owner, name, False); };
    set("_NET_WM_WINDOW_TYPE", XA_ATOM, {atomOf("_NET_WM_WINDOW_TYPE_DESKTOP")});
    set("_NET_WM_STATE", XA_ATOM,
        {atomOf("_NET_WM_STATE_BELOW"), atomOf("_NET_WM_STATE_STICKY"), atomOf("_NET_WM_STATE_SKIP_TASKBAR"),
         atomOf("_NET_WM_STATE_SKIP_PAGER")});
    set("_NET_WM_DESKTOP", XA_CARDINAL, {0xFFFFFFFFul});
    set(layerMarker, XA_WINDOW, {created});
    return created;
}

void DesktopLayerFinder::placeLayer(Window shownLayer)
{
    const int screen = DefaultScreen(display);
    XErrorTrap trap(display);
    // Resized on each start, so a layer kept from a run at another resolution fits the screen.
    XMoveResizeWindow(display, shownLayer, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    // No input: clicks reach the root window, the icons and their menus. The
    // player's window inside takes none either, as it lies within this shape.
    XShapeCombineRectangles(display, shownLayer, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    // Mapped only after its input shape is empty, so it never takes clicks even briefly.
    XMapWindow(display, shownLayer);
    LayerStack(display, shownLayer, iconLayer).keepInPlace();
}
