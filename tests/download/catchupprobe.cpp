/*
 * Measures how the history catches up on changes it kept while another holder had the database. It
 * adds 20 links, saves progress on them while they are held, then releases the hold and sends
 * small updates until no change is kept or the timeout passes. Along the way it records the count
 * before and after, the longest single statement and whether a partly written state was seen.
 */
#include "tests/download/catchupprobe.h"

#include "download/history/dbmanagerthread.h"
#include "download/history/dliteminfo.h"
#include "download/history/downloadhistory.h"
#include "tests/download/historyholder.h"

#include <QElapsedTimer>

CatchUpProbe CatchUpProbe::run(DBManagerThread &history, int keptChanges, qint64 timeoutMs)
{
    CatchUpProbe probe;
    for (int i = 0; i < 20; ++i)
        probe.rows << history.addUrl(QStringLiteral("http://127.0.0.1/kept?v=%1").arg(i));
    HistoryHolder holder;
    holder.hold(DBManagerThread::getDBPath());
    DownloadHistory writes(&history);
    DLItemInfo info;
    for (int i = 0; i < keptChanges; ++i) {
        // Changes cycle over the 20 rows, so with 50 changes row 0 gets changes 0, 20 and 40.
        info.rowid = probe.rows.at(i % probe.rows.size());
        info.progress = i;
        info.name = QStringLiteral("A video title number %1").arg(i);
        writes.saveProgress(info);
    }
    probe.keptBefore = history.keptChanges();
    holder.release();

    QElapsedTimer catchingUp;
    catchingUp.start();
    int kept = probe.keptBefore;
    while (kept > 0 && !catchingUp.hasExpired(timeoutMs)) {
        QElapsedTimer statement;
        statement.start();
        // Each update is a statement of the window's own; keptChanges is read after it to see how
        // much is still unwritten.
        history.execSql("UPDATE dldata set size=? WHERE rowid=?", {"1 M", probe.rows.first()});
        kept = history.keptChanges();
        probe.longestWaitMs = std::max(probe.longestWaitMs, statement.elapsed());
        probe.seenPartWay = probe.seenPartWay || (kept > 0 && kept < probe.keptBefore);
        ++probe.statements;
        QThread::msleep(2);
    }
    probe.catchUpMs = catchingUp.elapsed();
    probe.keptAfter = kept;
    return probe;
}
