#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
struct _XDisplay;

// Plays a window manager that wants one window at the very bottom: each time
// another window is put below it, it lowers that window again, up to a bound.
// It works on the X events as they arrive in the test's event loop.
class StackingManager : public QObject
{
public:
    StackingManager(const QString &displayName, unsigned long window, int bound);
    ~StackingManager() override;
    StackingManager(const StackingManager &) = delete;
    StackingManager &operator=(const StackingManager &) = delete;

    int putBacks() const;
    // True once it saw the window destroyed: every stacking before that is known.
    bool sawDestroyed(unsigned long window) const;

private:
    void readEvents();
    // True when the events read change the stacking.
    bool drainEvents();
    bool windowIsLowest() const;

    _XDisplay *display;
    unsigned long window;
    int bound;
    int count = 0;
    QList<unsigned long> destroyed;
    QSocketNotifier *notifier = nullptr;
};
