// The downloading list against a download cache as a heavy user has it, in
// the whole main window, with slow downloads from the local HTTP server.
//   bench_queuecache removeall [items] [folders] [loose]
//       restores items (1000) rows of downloads, two at a time, in a cache of folders (20000) item
//       folders and loose (3000) working files; once two download, Remove All: prints the window
//       thread's longest wait between two turns of its event loop, how long the call took and
//       when the removed downloads' files had left the cache.
//   bench_queuecache watch [seconds] [folders] [loose]
//       four slow downloads in that cache: the window thread's processor time over seconds (60)
//       and its mean and longest wait.
#include "download/dlitemdata.h"
#include "download/downloadqueue.h"
#include "download/history/dbmanagerthread.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "shell/tubemainwidget.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <time.h>

namespace {

const int pollMs = 100;

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Turns of the window thread's event loop, every 10 ms while it answers.
class LoopTurns
{
public:
    LoopTurns()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_sinceLast.restart();
            m_longestMs = std::max(m_longestMs, gap);
            m_totalMs += gap;
            ++m_turns;
        });
    }
    void start()
    {
        m_longestMs = m_totalMs = m_turns = 0;
        m_sinceLast.start();
        m_timer.start(10);
    }
    qint64 longestMs() const { return m_longestMs; }
    double meanMs() const { return m_turns ? double(m_totalMs) / m_turns : 0; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longestMs = 0;
    qint64 m_totalMs = 0;
    qint64 m_turns = 0;
};

void runFor(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

bool runUntil(int timeoutMs, const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        runFor(pollMs);
    }
    return true;
}

// Item folders of other links, each with the records a download leaves, and
// loose working files of downloads stopped long ago.
void fillCache(int folders, int loose)
{
    const QString cache = getDownloadTempFolder();
    const QByteArray config = "[General]\nLoadJsonName=page.info.json\nTempVideo_OK=\nTempAudio=\n"
                              "ChannelIndex=0\n";
    for (int i = 0; i < folders; ++i) {
        const QString folder = cache + "/" + getStringMd5(QStringLiteral("https://example.org/watch?v=%1").arg(i));
        QDir().mkpath(folder);
        TestFiles::write(folder + "/config.ini", config);
        TestFiles::write(folder + "/infojson.ini", "[General]\nTitle=A clip\n");
    }
    for (int i = 0; i < loose; ++i)
        TestFiles::write(cache + "/" + getStringMd5(QStringLiteral("https://example.org/stopped?v=%1").arg(i))
                             + ".mp4.part",
                         QByteArray(4096, 'x'));
}

// Unfinished rows of downloads of the slow page, one link each, not analysed yet.
QStringList fillHistory(const LocalHttpServer &server, int rows)
{
    QStringList urls;
    for (int i = 0; i < rows; ++i)
        urls << server.url(QStringLiteral("/slow.html?v=%1").arg(i));
    DBManagerThread creator;
    creator.addUrl(urls.first());
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
    db.setDatabaseName(DBManagerThread::getDBPath());
    db.open();
    db.transaction();
    QSqlQuery query(db);
    query.prepare("INSERT INTO dldata (url,md5,isfinished,issubtitle,progress) values(?,'','0','0','0')");
    for (const QString &url : urls.mid(1)) {
        query.addBindValue(url);
        query.exec();
    }
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("fill");
    return urls;
}

bool startServer(LocalHttpServer &server, qint64 bytesPerSecond)
{
    const QString clip = TestSandbox::makeFolder("clip") + "/slow.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 120;
    QString error;
    if (!server.start() || !ClipMaker::make(clip, options, &error)) {
        std::fprintf(stderr, "no server or clip: %s\n", qPrintable(error));
        return false;
    }
    server.serveFile("/slow.mp4", clip, "video/mp4");
    server.throttle("/slow.mp4", bytesPerSecond);
    MediaPages::PageInfo page;
    page.title = "Slow Clip";
    page.videoUrl = server.url("/slow.mp4");
    server.serveData("/slow.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    return true;
}

// Shows the window and lets its first-load step restore every row.
void showAndRestore(TuBeMainWidget &window)
{
    DialogAnswerer answerer;
    answerer.clickButton("Yes");
    QEventLoop loop;
    QObject::connect(window.dlManagerWidget->managerThread, &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    window.show();
    loop.exec();
}

int downloading(const DLListWidget &list)
{
    int count = 0;
    for (const DLItemData *item : list.queue->items())
        count += item->m_state == DL_Downloading;
    return count;
}

int benchRemoveAll(TuBeMainWidget &window, const QStringList &urls)
{
    DLListWidget *list = window.dlManagerWidget->dlListWidget;
    if (!runUntil(300000, [list] { return downloading(*list) == 2; })) {
        std::fprintf(stderr, "the downloads did not start\n");
        return 1;
    }
    runFor(3000);
    const int items = list->itemCount();
    // Whether the removed links' item folders are gone, asked away from the window's thread.
    QStringList folders;
    for (const QString &url : urls)
        folders << getDownloadTempFolder() + "/" + getStringMd5(url);
    std::atomic<bool> removing {false};
    std::atomic<qint64> goneMs {-1};
    QElapsedTimer sinceRemoval;
    std::thread watcher([&] {
        while (!removing)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (std::any_of(folders.cbegin(), folders.cend(), [](const QString &f) { return QFileInfo::exists(f); }))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        goneMs = sinceRemoval.elapsed();
    });
    LoopTurns turns;
    turns.start();
    qint64 callMs = 0;
    QTimer::singleShot(100, [&] {
        sinceRemoval.start();
        removing = true;
        list->DLItemRemoveAllItem_slots();
        callMs = sinceRemoval.elapsed();
    });
    runUntil(600000, [&] { return goneMs >= 0; });
    runFor(1000);
    watcher.join();
    std::printf("removeall: %d items (2 downloading), %d entries in the cache before\n", items,
                int(QDir(getDownloadTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()));
    std::printf("  window thread's longest wait between turns: %lld ms (mean %.1f ms)\n",
                static_cast<long long>(turns.longestMs()), turns.meanMs());
    std::printf("  Remove All's call on the window thread: %lld ms; every removed item folder gone after %lld ms\n",
                static_cast<long long>(callMs), static_cast<long long>(goneMs.load()));
    return 0;
}

int benchWatch(TuBeMainWidget &window, int seconds)
{
    DLListWidget *list = window.dlManagerWidget->dlListWidget;
    if (!runUntil(300000, [list] { return downloading(*list) == 4; })) {
        std::fprintf(stderr, "the downloads did not start\n");
        return 1;
    }
    runFor(3000);
    LoopTurns turns;
    turns.start();
    const double before = threadCpuMs();
    runFor(seconds * 1000);
    const double used = threadCpuMs() - before;
    std::printf("watch: %d downloads running for %d s, %d entries in the cache\n", downloading(*list), seconds,
                int(QDir(getDownloadTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()));
    std::printf("  window thread's processor time: %.0f ms (%.1f %% of a core); %.0f ms a minute\n", used,
                used / (seconds * 10.0), used * 60.0 / seconds);
    std::printf("  wait between turns: mean %.1f ms, longest %lld ms\n", turns.meanMs(),
                static_cast<long long>(turns.longestMs()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    // The program writes these to its log file; here they would only cost the terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    initPomarelResources();
    const QString mode = argc > 1 ? QString(argv[1]) : QStringLiteral("removeall");
    const bool removeAll = mode == "removeall";
    const int count = argc > 2 ? QString(argv[2]).toInt() : (removeAll ? 1000 : 60);
    const int folders = argc > 3 ? QString(argv[3]).toInt() : 20000;
    const int loose = argc > 4 ? QString(argv[4]).toInt() : 3000;
    TestSandbox::createDocuments();
    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("cache"));
    setSettingValue("UpdateHost", "http://127.0.0.1:9");
    setSettingValue("ToolHost", "http://127.0.0.1:9");
    setSettingValue("AutoDL_Enabled", "TRUE");
    setSettingValue("CountAtSameTime", removeAll ? "2" : "4");

    LocalHttpServer server;
    if (!startServer(server, 16 * 1024))
        return 1;
    QElapsedTimer filling;
    filling.start();
    fillCache(folders, loose);
    const QStringList urls = fillHistory(server, removeAll ? count : 4);
    std::printf("cache of %d item folders and %d loose working files made in %lld ms\n", folders, loose,
                static_cast<long long>(filling.elapsed()));

    TuBeMainWidget window;
    showAndRestore(window);
    return removeAll ? benchRemoveAll(window, urls) : benchWatch(window, count);
}
