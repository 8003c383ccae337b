#pragma once

#include <QList>

class DBManagerThread;

// Kept changes written while the window goes on: progress saves of a few
// links are kept while another program holds the history; once it lets go,
// the window sends statements of its own until every change is written.
struct CatchUpProbe
{
    QList<qint64> rows;
    int keptBefore = 0;
    int keptAfter = 0;
    int statements = 0;
    qint64 longestWaitMs = 0;
    qint64 catchUpMs = 0;
    // The window saw some of the kept changes written and some not yet.
    bool seenPartWay = false;

    static CatchUpProbe run(DBManagerThread &history, int keptChanges, qint64 timeoutMs);
};
