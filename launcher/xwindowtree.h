#pragma once

#include <QVector>

struct _XDisplay;

// The window tree of an X display, read with XQueryTree.
class XWindowTree
{
public:
    // Children from the bottom of the stack upwards; empty when window is gone.
    static QVector<unsigned long> childrenOf(_XDisplay *display, unsigned long window);
    // 0 when the window is gone.
    static unsigned long parentOf(_XDisplay *display, unsigned long window);

private:
    static bool query(_XDisplay *display, unsigned long window, unsigned long *parent,
                      QVector<unsigned long> *children);
};
