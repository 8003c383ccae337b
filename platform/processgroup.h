#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

// The tools and players we start each lead a process group of their own, so
// that a signal to the group also reaches every helper they started.
//
// Sends signalNumber to the group that leader leads. When there is no such
// group (right after fork, before the child has made it) and leaderIsOurs, the
// leader alone gets the signal; leaderIsOurs must be false once the leader may
// have ended, as its pid could then belong to anyone. False when neither the
// group nor the leader was there to receive it.
bool signalProcessGroup(qint64 leader, int signalNumber, bool leaderIsOurs);

// The groups of which a process still runs, found with one look at all
// processes however many groups are asked about. One that has ended and
// waits to be reaped can write nothing more, so it does not count.
QSet<qint64> runningProcessGroups(const QList<qint64> &groups);

// Waits up to timeoutMs until no process of the groups runs; false when one
// still does then.
bool waitUntilProcessGroupsEnd(const QList<qint64> &groups, int timeoutMs);
