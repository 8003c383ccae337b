#pragma once

#include <QVector>

struct _XDisplay;

// Keeps the desktop layer in its place among the shown top-level windows:
// directly above an icon window that covers the whole screen (nothing can lie
// between such a window's background and its icons), else below every other
// window.
class LayerStack
{
public:
    LayerStack(_XDisplay *display, unsigned long layer, unsigned long iconLayer);

    // Restacks the layer (or the frame a window manager put it in) when it is
    // out of place, at most once for each stacking it did not cause: a
    // stacking that is put back after a restack is left as it is, so no
    // window manager is ever fought. True when it restacked.
    bool keepInPlace();

    // True when the window is shown and covers the whole screen.
    static bool coversScreen(_XDisplay *display, unsigned long window);

private:
    unsigned long topLevelOf(unsigned long window) const;
    unsigned long windowToLieOn() const;
    bool isInPlace(const QVector<unsigned long> &order, unsigned long topLevel, unsigned long base) const;
    bool isShown(unsigned long window) const;
    void restack(unsigned long topLevel, unsigned long base);

    _XDisplay *display;
    unsigned long layer;
    unsigned long iconLayer;
    QVector<unsigned long> correctedOrder;
};
