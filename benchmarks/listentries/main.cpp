// A long list's entries, in the whole main window with automatic download on:
// a feed of N entries on the local server is pasted, and the time from the
// first entry's row to the last is taken. First the entries' analyses and
// downloads run meanwhile, as they would for the user; then the same with the
// list alone (the queue starts nothing, as while the history loads).
//   bench_listentries [N ...]      (default: 100 300 1000)
// Prints the seconds per entry for each N, the pace in each tenth of the
// entries, and the machine's load average before and after.
#include "download/dlitemdata.h"
#include "download/downloadqueue.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "shell/tubemainwidget.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediapages.h"
#include "tests/support/mediasite.h"
#include "tests/support/testsandbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

const int entryTimeoutMs = 30 * 60 * 1000;

QByteArray loadAverage()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

// A feed of its own for each round: no entry meets one of an earlier round.
QString serveFeed(LocalHttpServer &server, const MediaSite &site, int entries, int round)
{
    QList<MediaPages::FeedItem> items;
    for (int i = 0; i < entries; ++i) {
        items.append({QStringLiteral("Entry %1 of %2").arg(i + 1).arg(entries),
                      site.clipUrl() + QStringLiteral("?round=%1&e=%2").arg(round).arg(i)});
    }
    const QString path = QStringLiteral("/feed%1.rss").arg(round);
    server.serveData(path, MediaPages::rssFeed(QStringLiteral("Feed of %1").arg(entries), site.pageUrl(), items),
                     "application/rss+xml");
    return server.url(path);
}

void loadEmptyHistory(TuBeMainWidget &window)
{
    QEventLoop loop;
    QObject::connect(window.dlManagerWidget->managerThread, &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    window.show();
    loop.exec();
}

struct Round
{
    int entries = 0;
    QList<qint64> addedAtMs;    // when each entry's item joined the list
};

// Pastes the feed and waits until all its entries are in the list; with
// toolsRun false the queue starts nothing after the feed's own analysis.
Round addFeed(TuBeMainWidget &window, const QString &feedUrl, int entries, bool toolsRun)
{
    Round round;
    round.entries = entries;
    DownloadQueue *queue = window.downloadQueue();
    QElapsedTimer clock;
    QEventLoop loop;
    const auto connection = QObject::connect(queue, &DownloadQueue::itemAdded, &loop, [&](DLItemData *item) {
        if (item->m_info->url == feedUrl)
            return;
        if (round.addedAtMs.isEmpty())
            clock.start();
        round.addedAtMs.append(clock.elapsed());
        if (round.addedAtMs.size() == entries)
            loop.quit();
    });
    QTimer::singleShot(entryTimeoutMs, &loop, &QEventLoop::quit);
    window.dlManagerWidget->addURL(feedUrl, true);
    queue->loading = !toolsRun;
    loop.exec();
    QObject::disconnect(connection);
    return round;
}

// Milliseconds per entry between entries from and to (0-based).
double paceMs(const Round &round, int from, int to)
{
    return to > from ? double(round.addedAtMs.at(to) - round.addedAtMs.at(from)) / (to - from) : 0.0;
}

void report(const Round &round)
{
    const int added = round.addedAtMs.size();
    if (added < round.entries) {
        std::printf("%5d entries: only %d added before the time-out\n", round.entries, added);
        return;
    }
    const double seconds = round.addedAtMs.last() / 1000.0;
    std::printf("%5d entries: %7.2f s first to last row, %.4f s per entry; ms per entry in each tenth:", round.entries,
                seconds, seconds / qMax(1, round.entries - 1));
    const int last = added - 1;
    for (int tenth = 0; tenth < 10; ++tenth)
        std::printf(" %.1f", paceMs(round, last * tenth / 10, last * (tenth + 1) / 10));
    std::printf("\n");
    std::fflush(stdout);
}

// Empties the list (its tools stop, its rows go) before the next round.
void clearList(TuBeMainWidget &window)
{
    window.dlManagerWidget->dlListWidget->removeAll();
    window.downloadQueue()->loading = false;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initPomarelResources();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100, 300, 1000};

    TestSandbox::createDocuments();
    TestSandbox::giveDownloaderRoom();
    LocalHttpServer server;
    MediaSite site;
    QString error;
    if (!server.start() || !site.build(server, TestSandbox::makeFolder("site"), &error)) {
        std::fprintf(stderr, "the local site did not start: %s\n", qPrintable(error));
        return 1;
    }
    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("cache"));
    setSettingValue("SaveDownloadPath", TestSandbox::makeFolder("save"));
    setSettingValue("AutoDL_Enabled", "TRUE");
    // The first-load update checks stay on this machine.
    setSettingValue("UpdateHost", "http://127.0.0.1:9");
    setSettingValue("ToolHost", "http://127.0.0.1:9");

    TuBeMainWidget window;
    loadEmptyHistory(window);
    std::printf("load average before: %s\n", loadAverage().constData());
    bool allAdded = true;
    int round = 0;
    for (bool toolsRun : {true, false}) {
        std::printf(toolsRun ? "with the entries' analyses and downloads running:\n" : "the list alone:\n");
        for (int entries : qAsConst(sizes)) {
            const Round result = addFeed(window, serveFeed(server, site, entries, ++round), entries, toolsRun);
            report(result);
            allAdded = allAdded && result.addedAtMs.size() == entries;
            clearList(window);
        }
    }
    std::printf("load average after: %s\n", loadAverage().constData());
    return allAdded ? 0 : 1;
}
