#pragma once

#include <QDate>
#include <QDateTime>

// The time source of the program. Production code asks it for the current
// date-time (day thresholds) and passes countdown and watchdog intervals
// through scaledInterval(). Tests install a subclass (tests/support/testclock.h)
// to fix the date and to shrink long intervals to milliseconds.
class Clock
{
public:
    virtual ~Clock();

    virtual QDateTime currentDateTime() const;
    // Factor applied to timer intervals; 1.0 for the real clock.
    virtual double intervalScale() const;

    // The installed clock, or the system clock when none is installed.
    static const Clock &instance();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void install(const Clock *clock);

    static QDateTime now();
    static QDate today();
    // milliseconds x intervalScale(), never below 1 for a positive interval.
    static int scaledInterval(int milliseconds);
};
