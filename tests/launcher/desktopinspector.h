#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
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
    unsigned long createWindow(bool desktopType, const QRect &geometry = QRect(20, 20, 100, 80));
    void destroy(unsigned long window);
    void lower(unsigned long window);
    void raise(unsigned long window);
    void setCardinal(unsigned long window, const char *property, unsigned long value);
    void deleteProperty(unsigned long window, const char *property);
    // True while a window manager runs on the screen (owns WM_S0).
    bool hasWindowManager() const;
    // Moves the pointer to point; the top-level window that would take a
    // click there, 0 for the root window.
    unsigned long topLevelUnderPointer(const QPoint &point);

private:
    QList<unsigned long> topLevelWindows() const;
    bool isShown(unsigned long window) const;

    _XDisplay *display;
};
