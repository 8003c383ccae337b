/*
 * Wraps XQueryTree. Both public calls go through query, which fills only the outputs asked for and
 * frees Xlib's list.
 */
#include "launcher/xwindowtree.h"

#include <X11/Xlib.h>

QVector<unsigned long> XWindowTree::childrenOf(Display *display, unsigned long window)
{
    QVector<unsigned long> children;
    query(display, window, nullptr, &children);
    return children;
}

unsigned long XWindowTree::parentOf(Display *display, unsigned long window)
{
    unsigned long parent = None;
    return query(display, window, &parent, nullptr) ? parent : None;
}

bool XWindowTree::query(Display *display, unsigned long window, unsigned long *parent,
                        QVector<unsigned long> *children)
{
    Window root = None;
    Window parentWindow = None;
    Window *list = nullptr;
    unsigned int count = 0;
    // When the query fails, for example because the window vanished, the callers' defaults stand:
    // the parent stays None and the children stay empty.
    if (!XQueryTree(display, window, &root, &parentWindow, &list, &count))
        return false;
    if (parent)
        *parent = parentWindow;
    if (children && list)
        *children = QVector<unsigned long>(list, list + count);
    if (list)
        XFree(list);
    return true;
}
