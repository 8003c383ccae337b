#pragma once

struct _XDisplay;

// Keeps the desktop layer under every other shown top-level window.
class LayerStack
{
public:
    // Lowers the layer (or the frame a window manager put it in) when another
    // shown window lies below it. True when it had to restack.
    static bool keepAtBottom(_XDisplay *display, unsigned long layer);

private:
    static unsigned long topLevelOf(_XDisplay *display, unsigned long window);
    static unsigned long lowestShownWindow(_XDisplay *display);
};
