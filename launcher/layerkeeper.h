#pragma once

#include <QByteArray>

// A small background process that watches the stacking on the X display and
// lowers the desktop layer again whenever another window is put below it. It
// ends by itself when the layer or the display goes away.
class LayerKeeper
{
public:
    // Starts a keeper for the layer unless one already watches it. None of the
    // caller's open files stays open in the keeper.
    static void ensure(const QByteArray &displayName, unsigned long layer);

private:
    [[noreturn]] static void watch(const QByteArray &displayName, unsigned long layer);
    static bool isKeeper(qint64 pid);
};
