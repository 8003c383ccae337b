#include "launcher/layerstack.h"

#include "launcher/xwindowtree.h"

// Xlib last: its macros clash with Qt's headers.
#include "launcher/xerrortrap.h"

bool LayerStack::keepAtBottom(Display *display, Window layer)
{
    XErrorTrap trap(display);
    const Window topLevel = topLevelOf(display, layer);
    if (topLevel == None || lowestShownWindow(display) == topLevel)
        return false;
    XLowerWindow(display, topLevel);
    return !trap.failed();
}

Window LayerStack::topLevelOf(Display *display, Window window)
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

Window LayerStack::lowestShownWindow(Display *display)
{
    for (Window window : XWindowTree::childrenOf(display, DefaultRootWindow(display))) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return window;
    }
    return None;
}
