/*
 * Implements the test clock: a time and an interval scale that tests set or move by hand. Each
 * read and write takes the mutex, so other threads can read through Clock while a test changes
 * them.
 */
#include "tests/support/testclock.h"

#include <QMutexLocker>

TestClock::TestClock(const QDateTime &start)
    : m_now(start)
{
    Clock::install(this);
}

TestClock::~TestClock()
{
    // Uninstalls only while still the installed clock, so a clock installed after this one is left
    // in place.
    if (&Clock::instance() == this)
        Clock::install(nullptr);
}

QDateTime TestClock::currentDateTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_now;
}

double TestClock::intervalScale() const
{
    QMutexLocker lock(&m_mutex);
    return m_scale;
}

void TestClock::setNow(const QDateTime &now)
{
    QMutexLocker lock(&m_mutex);
    m_now = now;
}

void TestClock::advanceSeconds(qint64 seconds)
{
    QMutexLocker lock(&m_mutex);
    m_now = m_now.addSecs(seconds);
}

void TestClock::advanceDays(int days)
{
    QMutexLocker lock(&m_mutex);
    m_now = m_now.addDays(days);
}

void TestClock::setIntervalScale(double scale)
{
    QMutexLocker lock(&m_mutex);
    m_scale = scale;
}
