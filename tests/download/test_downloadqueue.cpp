#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "tests/download/historyinspector.h"
#include "tests/download/itemfixture.h"
#include "tests/support/mediapages.h"
#include "tests/support/poll.h"
#include "tests/support/processinspector.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

namespace {

struct Counts
{
    int analyses = 0;
    int downloads = 0;
};

// Items in the two states the quota limits.
Counts itemsInQuotaStates(const QList<DLItemData *> &items)
{
    Counts counts;
    for (const DLItemData *item : items) {
        counts.analyses += item->m_state == DL_Parsing;
        counts.downloads += item->m_state == DL_Downloading;
    }
    return counts;
}

// Items that have a live downloader process below this program, by their
// state. Each item counts once: between fork and exec a child of the tool
// (it runs ffmpeg, file, ldconfig) still shows the tool's command line.
Counts itemsWithARunningTool(const QList<DLItemData *> &items)
{
    QSet<const DLItemData *> seen;
    Counts counts;
    for (qint64 pid : ProcessInspector::childrenOf(QCoreApplication::applicationPid(), true)) {
        const QStringList args = ProcessInspector::commandLine(pid);
        if (args.isEmpty() || !ProcessInspector::isAlive(pid) || !args.join(' ').contains(QLatin1String("yt-dlp")))
            continue;
        for (const DLItemData *item : items) {
            if (item->m_info->url != args.last() || seen.contains(item))
                continue;
            seen.insert(item);
            counts.analyses += item->m_state == DL_Parsing;
            counts.downloads += item->m_state == DL_Downloading;
        }
    }
    return counts;
}

// Any downloader process below this program.
int runningTools()
{
    int count = 0;
    for (qint64 pid : ProcessInspector::childrenOf(QCoreApplication::applicationPid(), true))
        count += ProcessInspector::isAlive(pid)
                 && ProcessInspector::commandLine(pid).join(' ').contains(QLatin1String("yt-dlp"));
    return count;
}

} // namespace

// The download queue and its scheduler with real items, the real downloader
// against the throttled local server and the real history; no widgets.
class TestDownloadQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        // The first two pages' clip has a route of its own, so that their
        // downloads can be held or slowed without the third.
        m_fx.server.serveFile(heldClip, m_fx.site.clipPath(), "video/mp4");
        for (int i = 1; i <= 3; ++i) {
            MediaPages::PageInfo info;
            info.title = QStringLiteral("Video %1").arg(i);
            info.videoUrl = i < 3 ? m_fx.server.url(heldClip) : m_fx.site.clipUrl();
            info.imageUrl = m_fx.site.thumbUrl();
            const QString path = QStringLiteral("/video%1.html").arg(i);
            m_fx.server.serveData(path, MediaPages::videoPage(info), "text/html; charset=utf-8");
            m_links << m_fx.server.url(path);
        }
    }
    void init()
    {
        m_fx.beginRound();
        // Every analysed item takes the tool's own format without a question.
        downloadOptions().AutoDL_Enabled = true;
        downloadOptions().countAtSameTime = 2;
        m_fx.server.throttle("/clip.mp4", 0);
        m_fx.server.throttle(heldClip, 0);
        m_fx.server.release(heldClip);
        for (int i = 1; i <= 3; ++i)
            m_fx.server.delay(QStringLiteral("/video%1.html").arg(i), 0);
        m_queue = std::make_unique<DownloadQueue>();
        m_queue->finishLoading();
    }
    void cleanup()
    {
        m_queue.reset();
        // Items released with deleteLater go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fx.endRound();
    }

    void speedText_data();
    void speedText();
    void nothingStartsWhileTheHistoryLoads();
    void aLinkIsQueuedWhileAnItemHoldsIt();
    void neverMoreThanTheCountAtOnce();
    void removingADownloadTakesItsSpeedOut();
    void itemLeavingDuringPauseOrResumeAllSkipsNoOther_data();
    void itemLeavingDuringPauseOrResumeAllSkipsNoOther();
    void itemAddedDuringExitStopIsLeftAlone();
    void oneItemPerLinkWhateverTheRoad();
    void listGivesItsRowOnlyToItsOwnLink_data();
    void listGivesItsRowOnlyToItsOwnLink();

private:
    void addLinks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_queue->addItem(m_links.at(i), false);
    }
    // A playlist entry as the list item hands it to the queue.
    static DLItemInfo entryRecord(const QString &url)
    {
        DLItemInfo record;
        record.isenabled = true;
        record.url = url;
        record.frame = "640x360";
        record.dlfolder = "Harness List";
        record.name = "An Entry";
        return record;
    }

    const QString heldClip = QStringLiteral("/clip.mp4?held");
    ItemFixture m_fx;
    std::unique_ptr<DownloadQueue> m_queue;
    QStringList m_links;
};

void TestDownloadQueue::speedText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "--";
    QTest::newRow("negative") << qint64(-5) << "--";
    QTest::newRow("one byte") << qint64(1) << "0.00KB/s";
    QTest::newRow("1.5 KB") << qint64(1536) << "1.50KB/s";
    QTest::newRow("exactly 1 MB stays KB") << qint64(1048576) << "1024.00KB/s";
    QTest::newRow("two items of 600000") << qint64(1200000) << "1.14MB/s";
    QTest::newRow("exactly 1 GB stays MB") << qint64(1073741824) << "1024.00MB/s";
    QTest::newRow("3 GB") << qint64(3) * 1073741824 << "3.00GB/s";
}

void TestDownloadQueue::speedText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(DownloadQueue::speedText(bytes), text);
}

void TestDownloadQueue::nothingStartsWhileTheHistoryLoads()
{
    DownloadQueue loadingQueue;
    loadingQueue.addItem(m_links.at(0), false);
    loadingQueue.checkNow();
    QCOMPARE(loadingQueue.items().first()->m_state, int(DL_WaitParse));
    QVERIFY(loadingQueue.checkTimer->isActive());
    loadingQueue.finishLoading();
    QCOMPARE(loadingQueue.items().first()->m_state, int(DL_Parsing));
}

// Every road out of the queue forgets the item's link, and a link is taken
// again once no item holds it.
void TestDownloadQueue::aLinkIsQueuedWhileAnItemHoldsIt()
{
    DownloadQueue queue; // still loading: nothing starts
    DLItemInfo record;
    record.url = m_links.at(0);
    DLItemData *first = queue.addItem(m_links.at(0), false);
    QVERIFY(!queue.addItemFromRecord(record));
    queue.addItem(m_links.at(1), false);
    QVERIFY(queue.holdsLink(m_links.at(0)) && queue.holdsLink(m_links.at(1)));
    QVERIFY(!queue.holdsLink(m_links.at(2)));

    queue.removeItem(first);
    QVERIFY(!queue.holdsLink(m_links.at(0)));
    DLItemData *again = queue.addItemFromRecord(record);
    QVERIFY(again);
    QVERIFY(queue.holdsLink(m_links.at(0)));
    queue.itemDeleteItem(again);
    QVERIFY(!queue.holdsLink(m_links.at(0)));
    queue.removeItem(again);
    QVERIFY(queue.holdsLink(m_links.at(1)));

    queue.addItem(m_links.at(2), false);
    queue.removeAll();
    for (const QString &link : qAsConst(m_links))
        QVERIFY(!queue.holdsLink(link));
    queue.addItem(m_links.at(1), false);
    QVERIFY(queue.holdsLink(m_links.at(1)));
}

// With the count at 2 at most two items analyse and two download, and the
// third download starts when one of the first finishes.
void TestDownloadQueue::neverMoreThanTheCountAtOnce()
{
    for (int i = 1; i <= 3; ++i)
        m_fx.server.delay(QStringLiteral("/video%1.html").arg(i), 1500);
    // The first two downloads wait for their clip until the third analysis
    // has ended behind them, however slow the machine.
    m_fx.server.hold(heldClip);
    // Every state change of an item reaches the queue, so the states are
    // checked at each one.
    Counts mostInState;
    bool waitedBehindTwo = false;
    const auto noteStates = [&] {
        const Counts now = itemsInQuotaStates(m_queue->items());
        mostInState.analyses = qMax(mostInState.analyses, now.analyses);
        mostInState.downloads = qMax(mostInState.downloads, now.downloads);
        int waiting = 0;
        for (DLItemData *item : m_queue->items())
            waiting += item->m_state == DL_WaitDownload;
        waitedBehindTwo = waitedBehindTwo || (now.downloads == 2 && waiting == 1);
    };
    connect(m_queue.get(), &DownloadQueue::itemChanged, this, noteStates);
    connect(m_queue.get(), &DownloadQueue::countsChanged, this, noteStates);
    // The tools themselves, sampled.
    Counts mostWithTool;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] {
        const Counts now = itemsWithARunningTool(m_queue->items());
        mostWithTool.analyses = qMax(mostWithTool.analyses, now.analyses);
        mostWithTool.downloads = qMax(mostWithTool.downloads, now.downloads);
    });
    sampler.start(50);
    QList<DLItemInfo> finished;
    connect(m_queue.get(), &DownloadQueue::itemFinished, this,
            [&finished](const DLItemInfo &record) { finished << record; });
    QSignalSpy allFinished(m_queue.get(), &DownloadQueue::allFinished);
    addLinks(3);
    QCOMPARE(itemsInQuotaStates(m_queue->items()).analyses, 2);
    QTRY_VERIFY_WITH_TIMEOUT(waitedBehindTwo, 3 * ItemFixture::toolTimeoutMs);
    m_fx.server.release(heldClip);

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 3 * ItemFixture::toolTimeoutMs);
    sampler.stop();
    QCOMPARE(mostInState.analyses, 2);
    QCOMPARE(mostInState.downloads, 2);
    QCOMPARE(mostWithTool.analyses, 2);
    QCOMPARE(mostWithTool.downloads, 2);
    QVERIFY(waitedBehindTwo);
    QCOMPARE(allFinished.count(), 1);
    QVERIFY(m_queue->items().isEmpty());
    QVERIFY(!m_queue->checkTimer->isActive());
    QCOMPARE(QDir(downloadOptions().saveFolder).entryList(QDir::Files).size(), 3);
    HistoryInspector history;
    QCOMPARE(history.value("select count(*) from dldata where isfinished='1'").toInt(), 3);
    for (const DLItemInfo &record : qAsConst(finished)) {
        QVERIFY2(QFileInfo::exists(record.finishfilename), qPrintable(record.finishfilename));
        QCOMPARE(history.row("rowid=?", {record.rowid}).value("finishfilename").toString(), record.finishfilename);
    }
    QCOMPARE(m_queue->totalSpeed, qint64(0));
}

void TestDownloadQueue::removingADownloadTakesItsSpeedOut()
{
    m_fx.server.throttle(heldClip, 16 * 1024);
    addLinks(1);
    DLItemData *item = m_queue->items().at(0);
    QVERIFY(Poll::until(ItemFixture::toolTimeoutMs,
                        [item] { return item->m_state == DL_Downloading && item->m_lastSpeed > 0; }));
    QVERIFY(m_queue->totalSpeed > 0);
    QPointer<DLItemData> watched(item);
    QSignalSpy removed(m_queue.get(), &DownloadQueue::itemRemoved);
    m_queue->removeItem(item);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m_queue->totalSpeed, qint64(0));
    QCOMPARE(m_queue->totalSpeedText(), QStringLiteral("--"));
    QVERIFY(m_queue->items().isEmpty());
    QVERIFY(!m_queue->checkTimer->isActive());
    // Released once control is back in the event loop.
    QTRY_VERIFY(watched.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(runningTools() == 0, ItemFixture::toolTimeoutMs);
    HistoryInspector history;
    QCOMPARE(history.value("select count(*) from dldata").toInt(), 0);
}

// An item's signal may take items out of the queue while pause-all or
// resume-all walks it: every item still in the queue is paused or resumed,
// and one taken out is left as it was. The queue is still loading, so
// nothing starts a tool.
void TestDownloadQueue::itemLeavingDuringPauseOrResumeAllSkipsNoOther_data()
{
    QTest::addColumn<bool>("resume");
    QTest::addColumn<int>("stateBefore");
    QTest::addColumn<int>("stateAfter");
    QTest::newRow("pause all") << false << int(DL_WaitParse) << int(DL_ParsePaused);
    QTest::newRow("resume all") << true << int(DL_ParsePaused) << int(DL_WaitParse);
}

void TestDownloadQueue::itemLeavingDuringPauseOrResumeAllSkipsNoOther()
{
    QFETCH(bool, resume);
    QFETCH(int, stateBefore);
    QFETCH(int, stateAfter);
    DownloadQueue loadingQueue;
    for (const QString &link : qAsConst(m_links))
        loadingQueue.addItem(link, false);
    if (resume)
        loadingQueue.pauseAll();
    const QList<DLItemData *> before = loadingQueue.items();
    DLItemData *first = before.first();
    DLItemData *last = before.last();
    // The first item takes itself and the last one out when it changes.
    connect(&loadingQueue, &DownloadQueue::itemChanged, this, [&loadingQueue, first, last](DLItemData *item) {
        if (item != first)
            return;
        loadingQueue.removeItem(first);
        loadingQueue.removeItem(last);
    });
    if (resume)
        loadingQueue.resumeAll();
    else
        loadingQueue.pauseAll();
    QCOMPARE(loadingQueue.items(), before.mid(1, before.size() - 2));
    for (const DLItemData *item : loadingQueue.items())
        QCOMPARE(item->m_state, stateAfter);
    QCOMPARE(first->m_state, stateAfter);
    QCOMPARE(last->m_state, stateBefore);
}

// An item's signal adds items while the exit stop walks the queue: every item
// that was there is stopped, the added ones are left as they came.
void TestDownloadQueue::itemAddedDuringExitStopIsLeftAlone()
{
    DownloadQueue loadingQueue;
    for (const QString &link : qAsConst(m_links))
        loadingQueue.addItem(link, false);
    const QList<DLItemData *> before = loadingQueue.items();
    QList<DLItemData *> stopped;
    int added = 0;
    for (DLItemData *item : before) {
        connect(item, &DLItemData::updateDownload, this, [&loadingQueue, &stopped, &added, item, this] {
            stopped << item;
            // Enough new items that the queue's list must grow, each of a link of its own.
            for (int i = 0; i < 64; ++i)
                loadingQueue.addItem(m_links.first() + "?added=" + QString::number(++added), false);
        });
    }
    QCOMPARE(loadingQueue.stopAllForExit(), 0);
    QCOMPARE(stopped, before);
    QCOMPARE(loadingQueue.itemCount(), before.size() * 65);
    for (const DLItemData *item : loadingQueue.items())
        QCOMPARE(item->m_state, int(DL_WaitParse));
}

// A link the queue holds is refused on every road, and each item taken has a
// history row of its own, there before anything can start it. The queue is
// still loading, so nothing starts a tool.
void TestDownloadQueue::oneItemPerLinkWhateverTheRoad()
{
    DownloadQueue loadingQueue;
    QSignalSpy refused(&loadingQueue, &DownloadQueue::linkRefused);
    const QString link = m_links.at(0);
    DLItemData *pasted = loadingQueue.addItem(link, false);
    QVERIFY(pasted);
    QVERIFY(pasted->m_info->rowid > 0);

    QVERIFY(!loadingQueue.addItem(" " + link, false));
    QVERIFY(!loadingQueue.addItemFromRecord(entryRecord(link)));
    m_fx.history->execSql("INSERT INTO dldata (url,md5,formatid,isfinished,progress) values(?,'md5-old','18','0','0')",
                          {link});
    HistoryInspector history;
    DLItemInfo restored = entryRecord(link);
    restored.md5 = "md5-old";
    restored.rowid = history.value("select max(rowid) from dldata").toLongLong();
    QVERIFY(!loadingQueue.addItemFromRecord(restored));
    pasted->pauseAnalysis();
    QVERIFY(!loadingQueue.addItem(link, false));
    QCOMPARE(refused.count(), 4);
    QCOMPARE(refused.first().first().toString(), link);
    QCOMPARE(loadingQueue.items(), QList<DLItemData *>{pasted});

    // An entry of another link gets a row of its own, its choices in it.
    DLItemData *entry = loadingQueue.addItemFromRecord(entryRecord(m_links.at(1)));
    QVERIFY(entry);
    QVERIFY(entry->m_info->rowid > 0);
    QVERIFY(entry->m_info->rowid != pasted->m_info->rowid);
    const QVariantMap row = history.row("rowid=?", {entry->m_info->rowid});
    QCOMPARE(row.value("url").toString(), m_links.at(1));
    QCOMPARE(row.value("dlfolder").toString(), QStringLiteral("Harness List"));
    QCOMPARE(row.value("frame").toString(), QStringLiteral("640x360"));
    QCOMPARE(row.value("name").toString(), QStringLiteral("An Entry"));
    QCOMPARE(row.value("isfinished").toInt(), 0);
    // Nothing was written for the refused ones.
    QCOMPARE(history.column("select md5 from dldata where url=? order by rowid", {link}),
             (QVariantList{"", "md5-old"}));
    QCOMPARE(refused.count(), 4);
}

// A list handing out its entries downloads nothing: an entry with the list's
// own link is taken, and takes over the list's row only when the list gave it.
void TestDownloadQueue::listGivesItsRowOnlyToItsOwnLink_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("handed over") << true;
    QTest::newRow("kept by the list") << false;
}

void TestDownloadQueue::listGivesItsRowOnlyToItsOwnLink()
{
    QFETCH(bool, given);
    DownloadQueue loadingQueue;
    const QString link = m_links.at(0);
    DLItemData *list = loadingQueue.addItem(link, true);
    const qint64 listRow = list->m_info->rowid;
    QVERIFY(listRow > 0);
    list->m_state = DL_ListExpanding;
    list->m_ownUrlReadded = given;

    DLItemData *entry = loadingQueue.addItemFromRecord(entryRecord(link));
    QVERIFY(entry);
    QCOMPARE(entry->m_info->rowid == listRow, given);
    HistoryInspector history;
    QCOMPARE(history.value("select dlfolder from dldata where rowid=?", {entry->m_info->rowid}).toString(),
             QStringLiteral("Harness List"));
    // The list leaves as when it has handed out its last entry.
    list->deleteItem();
    QCOMPARE(history.value("select count(*) from dldata where url=?", {link}).toInt(), 1);
    QCOMPARE(history.value("select count(*) from dldata where rowid=?", {entry->m_info->rowid}).toInt(), 1);
}

POMAREL_TEST_GUILESS_MAIN(TestDownloadQueue)
#include "test_downloadqueue.moc"
