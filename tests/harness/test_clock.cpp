/*
 * Checks TestClock, which while it lives sets what Clock::now, Clock::today and
 * Clock::scaledInterval return: a fixed time that moves only when told, and timer intervals
 * multiplied by a scale. Its destruction puts the system clock and unscaled intervals back; the
 * first and last tests check the clock from both sides of that.
 */
#include "tests/support/testclock.h"
#include "tests/support/testmain.h"

#include <QSignalSpy>
#include <QTimer>

class TestTestClock : public QObject
{
    Q_OBJECT
private slots:
    void systemClockWhenNoneInstalled();
    void fixedTimeAndAdvance();
    void dayBoundaries_data();
    void dayBoundaries();
    void scaledInterval_data();
    void scaledInterval();
    void tenMinuteWatchdogFiresQuickly();
    void destructionRestoresSystemClock();
};

void TestTestClock::systemClockWhenNoneInstalled()
{
    // Reading the real time before and after bounds what the system clock may return in between.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    QVERIFY(now >= before && now <= QDateTime::currentDateTime());
    QCOMPARE(Clock::scaledInterval(600000), 600000);
}

void TestTestClock::fixedTimeAndAdvance()
{
    const QDateTime start(QDate(2026, 3, 1), QTime(12, 0));
    TestClock clock(start);
    QCOMPARE(Clock::now(), start);
    clock.advanceSeconds(90);
    QCOMPARE(Clock::now(), start.addSecs(90));
    clock.setNow(start.addDays(-10));
    // Ten days before 1 March 2026 is 19 February, since February 2026 has 28 days.
    QCOMPARE(Clock::today(), QDate(2026, 2, 19));
}

void TestTestClock::dayBoundaries_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("month end") << QDateTime(QDate(2026, 1, 31), QTime(23, 59)) << 1 << QDate(2026, 2, 1);
    // 2028 is a leap year, so 28 February plus one day is the 29th.
    QTest::newRow("leap day") << QDateTime(QDate(2028, 2, 28), QTime(8, 0)) << 1 << QDate(2028, 2, 29);
    QTest::newRow("year end") << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << 1 << QDate(2027, 1, 1);
    QTest::newRow("back a week") << QDateTime(QDate(2026, 3, 3), QTime(0, 0)) << -7 << QDate(2026, 2, 24);
}

void TestTestClock::dayBoundaries()
{
    QFETCH(QDateTime, start);
    QFETCH(int, days);
    QFETCH(QDate, expected);
    TestClock clock(start);
    clock.advanceDays(days);
    QCOMPARE(Clock::today(), expected);
}

void TestTestClock::scaledInterval_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("expected");
    QTest::newRow("unscaled") << 1.0 << 1000 << 1000;
    QTest::newRow("thousandth") << 0.001 << 60000 << 60;
    // 1000 times 0.00001 is 0.01 ms, which would round to 0; the result is held at 1 so a non-zero
    // interval never becomes a zero one.
    QTest::newRow("never zero") << 0.00001 << 1000 << 1;
    QTest::newRow("zero stays zero") << 0.001 << 0 << 0;
    // 600000000 times 1000 is far beyond int, so the result is clamped to the largest int instead
    // of wrapping.
    QTest::newRow("no overflow") << 1000.0 << 600000000 << std::numeric_limits<int>::max();
}

void TestTestClock::scaledInterval()
{
    QFETCH(double, scale);
    QFETCH(int, interval);
    QFETCH(int, expected);
    TestClock clock;
    clock.setIntervalScale(scale);
    QCOMPARE(Clock::scaledInterval(interval), expected);
}

void TestTestClock::tenMinuteWatchdogFiresQuickly()
{
    TestClock clock;
    clock.setIntervalScale(0.00001);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // 600000 ms times 0.00001 is 6 ms, so the ten-minute watchdog fires well inside the 10 s wait
    // and its interval stays at most 10 ms.
    watchdog.setInterval(Clock::scaledInterval(600 * 1000));
    QSignalSpy fired(&watchdog, &QTimer::timeout);
    watchdog.start();
    QVERIFY(fired.wait(10000));
    QVERIFY(watchdog.interval() <= 10);
}

void TestTestClock::destructionRestoresSystemClock()
{
    {
        TestClock clock(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        clock.setIntervalScale(0.5);
        QCOMPARE(Clock::today(), QDate(2000, 1, 1));
    }
    // Once the scope closes, the date is the real one again and 1000 ms comes back unscaled, so no
    // scale lingers into later tests.
    QCOMPARE(Clock::today(), QDate::currentDate());
    QCOMPARE(Clock::scaledInterval(1000), 1000);
}

POMAREL_TEST_GUILESS_MAIN(TestTestClock)
#include "test_clock.moc"
