// The download page with a long history, in the whole main window.
//   bench_downloadpage load [rows]   fills data.db (half the rows unfinished),
//       shows the window, restores at its first-load step, and times until every row is in the page
//       and the list scrolls; prints peak memory before and after.
//   bench_downloadpage idle [rows]   restores rows, pauses them all and
//       measures the process's CPU time over 30 s.
//   bench_downloadpage thumb [rows]  binds a downloading row to rows items in turn, each with its own
//       480x360 JPEG thumbnail, refreshes each 20 times, and times what the window's thread spends on it
//       and how long until every thumbnail has shown.
#include "benchmarks/support/historyfill.h"
#include "download/dlitemdata.h"
#include "download/history/dbmanagerthread.h"
#include "pages/dlitemwidget.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishedlistwidget.h"
#include "pages/thumbnaillabel.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "shell/tubemainwidget.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testsandbox.h"
#include "widgets/mytableitemwidget.h"
#include "widgets/mytablelistwidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>
#include <sys/resource.h>
#include <time.h>

namespace {

long peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Every other row finished; the unfinished ones lead to a closed port.
void fillHistory(int rows)
{
    HistoryFill::fill("http://127.0.0.1:9/first", 1, rows,
                      "INSERT INTO dldata (url,formatid,frame,name,dlfolder,savepath,convertformat,issubtitle,"
                      "subtitlelang,progress,isfinished,isenabled,md5,finishfilename,thumb,duration,size,extformat) "
                      "values(?,'18','640x360',?,'','','','0','',?,?,'1',?,?,?,'03:25','12.50 M','mp4')",
                      [](int i) {
                          const bool finished = i % 2 == 0;
                          return QVariantList{
                              QStringLiteral("http://127.0.0.1:9/watch?v=%1").arg(i),
                              QStringLiteral("A video title number %1").arg(i),
                              finished ? 10000 : 5000,
                              finished ? "1" : "0",
                              QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')),
                              finished ? QStringLiteral("/nowhere/A video title number %1.mp4").arg(i) : QString(),
                              QStringLiteral("/nowhere/%1/thumb.jpg").arg(i)};
                      });
}

// Shows the window and lets its first-load step run the history load,
// answering "Yes"; returns the milliseconds from showing until the load ended
// and, in startedMs, until the load began.
qint64 showAndLoad(TuBeMainWidget &window, qint64 *startedMs)
{
    DialogAnswerer answerer;
    answerer.clickButton("Yes");
    QElapsedTimer timer;
    DLManagerWidget *page = window.dlManagerWidget;
    QEventLoop loop;
    QObject::connect(page->managerThread, &QThread::started, &loop, [&] { *startedMs = timer.elapsed(); });
    QObject::connect(page->managerThread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    window.show();
    timer.start();
    loop.exec();
    return timer.elapsed();
}

// CPU time of the calling thread alone.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A site's usual thumbnail: 480x360, a sky over a sea, as JPEG.
QString makeThumbnail(const QString &path, int shade)
{
    QImage picture(480, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(90, 150, shade % 256));
    sky.setColorAt(1, QColor(20, 70, 110));
    painter.fillRect(picture.rect(), sky);
    painter.end();
    picture.save(path, "JPG", 90);
    return path;
}

QColor thumbnailCentre(const DLItemWidget &row)
{
    const QImage painted = row.thumbLabel->palette().window().texture().toImage();
    return painted.pixelColor(painted.width() / 2, painted.height() / 2);
}

// What the window's thread spends on rows' thumbnails: binding a row to an
// item and refreshing it as the item's updates do.
int benchThumbnails(int items)
{
    const QString folder = TestSandbox::makeFolder("thumbs");
    std::vector<std::unique_ptr<DLItemData>> data;
    for (int i = 0; i < items; ++i) {
        auto item = std::make_unique<DLItemData>();
        item->m_state = DL_Downloading;
        item->m_info->url = QStringLiteral("http://127.0.0.1:9/watch?v=%1").arg(i);
        item->m_info->name = QStringLiteral("A video title number %1").arg(i);
        item->m_info->thumb = makeThumbnail(QDir(folder).filePath(QStringLiteral("%1.jpg").arg(i)), i);
        data.push_back(std::move(item));
    }
    DLItemWidget row(nullptr);
    row.setGeometry(0, 0, 1000, 90);
    row.layoutItem();
    row.createButtons();
    row.updateStyle();
    row.show();
    const QColor placeholder = thumbnailCentre(row);
    QElapsedTimer wall;
    QElapsedTimer spent;
    qint64 bindNs = 0;
    qint64 refreshNs = 0;
    wall.start();
    const double cpuBefore = threadCpuMs();
    for (const auto &item : data) {
        row.dataPtr = item.get();
        spent.start();
        row.refreshFromItem();
        bindNs += spent.nsecsElapsed();
        spent.start();
        for (int k = 0; k < 20; ++k)
            row.refreshFromItem();
        refreshNs += spent.nsecsElapsed();
        // Until the row shows its picture, as a user would wait for it.
        while (thumbnailCentre(row) == placeholder && wall.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double cpuMs = threadCpuMs() - cpuBefore;
    std::printf("thumb: %d rows, each with its own 480x360 JPEG\n", items);
    std::printf("  window's thread CPU, everything included: %.3f ms per row\n", cpuMs / items);
    std::printf("  window's thread: %.3f ms per first show of a row's item, %.3f ms per later refresh\n",
                bindNs / 1e6 / items, refreshNs / 1e6 / (items * 20.0));
    std::printf("  every thumbnail shown after %lld ms; peak memory %ld KiB\n", static_cast<long long>(wall.elapsed()),
                peakRssKiB());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    QApplication app(argc, argv);
    initPomarelResources();
    const QString mode = argc > 1 ? QString(argv[1]) : QStringLiteral("load");
    const int rows = argc > 2 ? QString(argv[2]).toInt() : (mode == "idle" ? 30 : mode == "thumb" ? 200 : 10000);
    TestSandbox::createDocuments();
    if (mode == "thumb")
        return benchThumbnails(rows);
    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("bench"));
    // The first-load update checks stay on this machine.
    setSettingValue("UpdateHost", "http://127.0.0.1:9");
    setSettingValue("ToolHost", "http://127.0.0.1:9");
    fillHistory(mode == "idle" ? rows * 2 : rows);
    const long rssBefore = peakRssKiB();

    TuBeMainWidget window;
    const long rssWindow = peakRssKiB();
    QElapsedTimer total;
    total.start();
    qint64 startedMs = 0;
    const qint64 loadMs = showAndLoad(window, &startedMs);
    DLListWidget *list = window.dlManagerWidget->dlListWidget;

    if (mode == "idle") {
        list->pauseAll();
        QApplication::processEvents();
        const double before = cpuSeconds();
        QEventLoop wait;
        QTimer::singleShot(30000, &wait, &QEventLoop::quit);
        wait.exec();
        const double used = cpuSeconds() - before;
        std::printf("idle: %d restored rows, paused; CPU %.3f s in 30 s (%.2f %%)\n", list->itemCount(), used,
                    used / 30.0 * 100.0);
        return 0;
    }

    const qint64 rowsInMs = total.elapsed();
    // The list scrolls: a screen down, then a jump to its end.
    MyTableListWidget *table = list->tableList;
    QElapsedTimer scroll;
    scroll.start();
    table->scrollContent(-table->viewport->height());
    QApplication::processEvents();
    const qint64 screenMs = scroll.restart();
    table->scrollContent(-table->rowHeight * list->itemCount());
    QApplication::processEvents();
    const qint64 endMs = scroll.elapsed();
    const int bottomRow = table->itemWidgets.last()->dataIndex;
    std::printf("load: %d rows (%d downloading, %d downloaded)\n", rows, list->itemCount(),
                window.dlManagerWidget->finishedListWidget->finishedCount);
    std::printf("  window shown to every row in the page: %lld ms; the first-load step started the load at %lld ms,"
                " so the load itself took %lld ms\n",
                static_cast<long long>(rowsInMs), static_cast<long long>(startedMs),
                static_cast<long long>(loadMs - startedMs));
    std::printf("  scroll one screen: %lld ms; jump to the end (last bound row %d): %lld ms\n",
                static_cast<long long>(screenMs), bottomRow, static_cast<long long>(endMs));
    std::printf("  peak memory: %ld KiB before the window, %ld KiB with it, %ld KiB after the load\n", rssBefore,
                rssWindow, peakRssKiB());
    return 0;
}
