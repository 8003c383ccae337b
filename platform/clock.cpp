/*
 * Serves the current date-time and timer scaling from whichever Clock is installed, or else from a
 * built-in system clock; every static helper goes through instance(), so an installed clock must
 * stay alive while installed.
 */
#include "platform/clock.h"

#include <QtGlobal>
#include <atomic>
#include <cmath>
#include <limits>

namespace {
std::atomic<const Clock *> installedClock{nullptr};
}

Clock::~Clock() = default;

QDateTime Clock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

double Clock::intervalScale() const
{
    return 1.0;
}

const Clock &Clock::instance()
{
    static const Clock systemClock;
    const Clock *clock = installedClock.load();
    return clock ? *clock : systemClock;
}

void Clock::install(const Clock *clock)
{
    installedClock.store(clock);
}

QDateTime Clock::now()
{
    return instance().currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

int Clock::scaledInterval(int milliseconds)
{
    if (milliseconds <= 0)
        return milliseconds;
    const double scaled = std::round(milliseconds * instance().intervalScale());
    // Rounding can reach 0 for a small scale, so a positive interval stays at 1 ms or more: 2000
    // ms at scale 0.0001 gives 0.2, rounds to 0, and is raised to 1; results beyond int are
    // clamped.
    return int(qBound(1.0, scaled, double(std::numeric_limits<int>::max())));
}
