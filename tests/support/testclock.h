#pragma once

#include "platform/clock.h"

#include <QMutex>

// A clock for tests. While it lives it is the installed Clock: now() returns
// the time set here, and Clock::scaledInterval() multiplies intervals by
// intervalScale, so a ten-minute watchdog with scale 0.00001 fires after 6 ms.
//
//     TestClock clock(QDateTime(QDate(2026, 1, 31), QTime(23, 59)));
//     clock.advanceSeconds(120);          // now() is 1 February
//     clock.setIntervalScale(0.001);      // 60 x 1000 ms countdown -> 60 ms
class TestClock : public Clock
{
public:
    explicit TestClock(const QDateTime &start = QDateTime::currentDateTime());
    ~TestClock() override;
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;

    QDateTime currentDateTime() const override;
    double intervalScale() const override;

    void setNow(const QDateTime &now);
    void advanceSeconds(qint64 seconds);
    void advanceDays(int days);
    void setIntervalScale(double scale);

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
    double m_scale = 1.0;
};
