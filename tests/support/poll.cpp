/*
 * Checks the condition, then pumps events and sleeps about 10 ms between checks until it holds or
 * the deadline passes.
 */
#include "tests/support/poll.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool Poll::until(int timeoutMs, const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(timeoutMs);
    // A condition that already holds returns true even with a zero timeout.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}
