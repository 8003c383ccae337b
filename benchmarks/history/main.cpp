// Start-up load of a long history: fills data.db with 10,000 rows (half of
// them finished) and times the load through the handshake until the last row
// is delivered. Prints wall time and peak memory.
// Then the catch-up: 1000 changes kept while another program holds the
// history are written once it lets go, while the window goes on with its own
// statements; prints the longest wait of one of them and how long the
// catch-up took. Last, how long a window statement waits that meets another
// program's lock.
#include "benchmarks/support/historyfill.h"
#include "download/history/dbmanagerthread.h"
#include "services/settingsstore.h"
#include "tests/download/catchupprobe.h"
#include "tests/download/historyholder.h"
#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <sys/resource.h>

namespace {

long peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void fillHistory(int rows)
{
    HistoryFill::fill("http://127.0.0.1/first", 1, rows,
                      "INSERT INTO dldata (url,formatid,frame,name,dlfolder,savepath,convertformat,issubtitle,"
                      "subtitlelang,progress,isfinished,isenabled,md5,finishfilename,thumb,duration,size,extformat) "
                      "values(?,'137','1920x1080','',?,'','','0','en',?,?,'1',?,?,?,'03:25','12.5 M','mp4')",
                      [](int i) {
                          const bool finished = i % 2 == 0;
                          return QVariantList{
                              QStringLiteral("http://127.0.0.1/watch?v=%1").arg(i),
                              QStringLiteral("List %1").arg(i / 100),
                              finished ? 10000 : 5000,
                              finished ? "1" : "0",
                              QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')),
                              finished ? QStringLiteral("/home/u/Videos/A video title number %1.mp4").arg(i)
                                       : QString(),
                              QStringLiteral("/home/u/Documents/Tovanix/Temp_Download/%1/thumb.jpg").arg(i)};
                      });
}

// How long one window statement waits when another program holds the history.
qint64 timeStatementMeetingALock()
{
    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("bench-held"));
    DBManagerThread history;
    const qint64 row = history.addUrl("http://127.0.0.1/held");
    HistoryHolder holder;
    holder.hold(DBManagerThread::getDBPath());
    QElapsedTimer waited;
    waited.start();
    history.execSql("UPDATE dldata set name=? WHERE rowid=?", {"held", row});
    const qint64 waitedMs = waited.elapsed();
    holder.release();
    return waitedMs;
}

} // namespace

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 10000;
    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("bench"));
    fillHistory(rows);
    const long rssBefore = peakRssKiB();

    DBManagerThread history;
    int delivered = 0;
    qint64 textBytes = 0;
    QObject::connect(&history, &DBManagerThread::checkwillLoad, &app, [&] { history.answerRestore(true); });
    QObject::connect(&history, &DBManagerThread::updateloaditem, &app, [&] {
        delivered = history.delivered();
        const DLItemInfo row = history.row();
        textBytes += row.url.size() + row.finishfilename.size();
        history.takeRow();
    });
    QEventLoop loop;
    QObject::connect(&history, &QThread::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    history.start();
    loop.exec();
    const qint64 elapsedMs = timer.elapsed();

    std::printf("rows delivered: %d of %d (%lld characters taken)\n", delivered, rows,
                static_cast<long long>(textBytes));
    std::printf("load wall time: %lld ms\n", static_cast<long long>(elapsedMs));
    std::printf("peak RSS before load: %ld KiB, after load: %ld KiB\n", rssBefore, peakRssKiB());

    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("bench-catch-up"));
    DBManagerThread catchingUp;
    const CatchUpProbe catchUp = CatchUpProbe::run(catchingUp, 1000, 600000);
    std::printf("catch-up of %d kept changes: %lld ms; longest wait of %d window statements meanwhile: %lld ms\n",
                catchUp.keptBefore, static_cast<long long>(catchUp.catchUpMs), catchUp.statements,
                static_cast<long long>(catchUp.longestWaitMs));
    std::printf("a window statement meeting another program's lock: %lld ms\n",
                static_cast<long long>(timeStatementMeetingALock()));
    return delivered == rows ? 0 : 1;
}
