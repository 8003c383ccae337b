#pragma once

#include <QByteArray>

// A small background process that keeps the desktop layer in place: it puts
// the layer back where it belongs when another window is stacked below it
// (never fighting a window manager), gives it the screen's size when the
// screen changes, and takes the layer down when the player the layer names
// ends without being stopped. It ends by itself when the layer or the display
// goes away, and uses no CPU while nothing changes.
class LayerKeeper
{
public:
    // Starts a keeper for the layer unless one already watches it with the
    // same desktop window, ending a keeper of another arrangement. None of
    // the caller's open files stays open in the keeper.
    static void ensure(const QByteArray &displayName, unsigned long layer, unsigned long iconLayer);

private:
    [[noreturn]] static void watch(const QByteArray &displayName, unsigned long layer, unsigned long iconLayer);
    static bool isKeeper(qint64 pid);
};
