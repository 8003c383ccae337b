/*
 * While a trap lives, its handler sets a static flag. Syncing before, in failed and at the end
 * ties each error to the right span of requests.
 */
#include "launcher/xerrortrap.h"

bool XErrorTrap::errorSeen = false;

XErrorTrap::XErrorTrap(Display *display)
    : display(display)
{
    XSync(display, False);
    errorSeen = false;
    previous = XSetErrorHandler(&XErrorTrap::record);
}

XErrorTrap::~XErrorTrap()
{
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool XErrorTrap::failed()
{
    XSync(display, False);
    return errorSeen;
}

int XErrorTrap::record(Display *, XErrorEvent *)
{
    errorSeen = true;
    return 0;
}
