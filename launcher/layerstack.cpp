/*
 * Keeps the desktop layer's top-level window directly above the window it should lie on, all
 * inside an X error trap. keepInPlace reads the root's children from bottom to top and picks a
 * base with windowToLieOn. It restacks only when the layer is out of place and the order differs
 * from correctedOrder, the last order it corrected.
 */
#include "launcher/layerstack.h"

#include "launcher/xwindowtree.h"

// Xlib last: its macros clash with Qt's headers.
#include "launcher/xerrortrap.h"

LayerStack::LayerStack(Display *display, Window layer, Window iconLayer)
    : display(display)
    , layer(layer)
    , iconLayer(iconLayer)
{
}

bool LayerStack::keepInPlace()
{
    XErrorTrap trap(display);
    // A window manager may reparent the layer into a frame, so the root's direct child is what
    // gets restacked. None means the layer is gone.
    const Window topLevel = topLevelOf(layer);
    if (topLevel == None)
        return false;
    const QVector<Window> order = XWindowTree::childrenOf(display, DefaultRootWindow(display));
    const Window base = windowToLieOn();
    // The stacking it already corrected once is back: someone else wants it so.
    if (isInPlace(order, topLevel, base) || order == correctedOrder)
        return false;
    // Stored before restacking: when this same order is seen again, another client has put it
    // back, and it is left alone.
    correctedOrder = order;
    restack(topLevel, base);
    return !trap.failed();
}

bool LayerStack::coversScreen(Display *display, Window window)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XWindowAttributes screen;
    Window child = None;
    int x = 0;
    int y = 0;
    // Translating the origin to root coordinates takes reparenting into account. On a 1920x1080
    // root, a 1920x1080 window at (0,0) covers the screen, but one at (0,24) fails the y <= 0
    // test.
    return window != None && XGetWindowAttributes(display, window, &attributes)
           && attributes.map_state == IsViewable && XGetWindowAttributes(display, root, &screen)
           && XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) && x <= 0 && y <= 0
           && x + attributes.width >= screen.width && y + attributes.height >= screen.height;
}

Window LayerStack::topLevelOf(Window window) const
{
    const Window root = DefaultRootWindow(display);
    while (window != None) {
        const Window parent = XWindowTree::parentOf(display, window);
        if (parent == root)
            return window;
        window = parent;
    }
    return None;
}

// The icon window's top level when it covers the screen, else none (the bottom).
Window LayerStack::windowToLieOn() const
{
    return coversScreen(display, iconLayer) ? topLevelOf(iconLayer) : None;
}

// Remembers the last shown window below the top level. For the order [A hidden, B shown, L] with
// base None, this gives B, so the layer is not in place.
bool LayerStack::isInPlace(const QVector<Window> &order, Window topLevel, Window base) const
{
    Window shownBelow = None;
    for (Window window : order) {
        if (window == topLevel)
            return shownBelow == base;
        if (isShown(window))
            shownBelow = window;
    }
    return false;
}

bool LayerStack::isShown(Window window) const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

void LayerStack::restack(Window topLevel, Window base)
{
    if (base == None) {
        XLowerWindow(display, topLevel);
        return;
    }
    XWindowChanges changes{};
    changes.sibling = base;
    changes.stack_mode = Above;
    XConfigureWindow(display, topLevel, CWSibling | CWStackMode, &changes);
}
