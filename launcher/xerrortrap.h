#pragma once

#include <X11/Xlib.h>

// Catches the X errors of the requests made while it lives, instead of letting
// Xlib's default handler end the program (a window may vanish at any time).
class XErrorTrap
{
public:
    explicit XErrorTrap(Display *display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    // Waits for the server to answer the requests so far; true when any failed.
    bool failed();

private:
    static int record(Display *display, XErrorEvent *event);

    Display *display;
    int (*previous)(Display *, XErrorEvent *);
    static bool errorSeen;
};
