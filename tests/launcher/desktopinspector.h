#pragma once

#include <QList>
#include <QSize>
#include <QStringList>

struct _XDisplay;

// Looks at the windows of an X display the way a desktop user would see them.
class DesktopInspector
{
public:
    explicit DesktopInspector(_XDisplay *display);

    // Top-level windows of the desktop type, bottom first.
    QList<unsigned long> desktopWindows() const;
    // The shown top-level windows, bottom first.
    QList<unsigned long> shownWindows() const;
    QSize size(unsigned long window) const;
    int childCount(unsigned long window) const;
    QStringList atomList(unsigned long window, const char *property) const;

    // A shown top-level window of the test's own, optionally of the desktop type.
    unsigned long createWindow(bool desktopType);
    void lower(unsigned long window);

private:
    QList<unsigned long> topLevelWindows() const;
    bool isShown(unsigned long window) const;

    _XDisplay *display;
};
