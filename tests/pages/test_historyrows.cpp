#include "download/dlitemdata.h"
#include "download/downloadqueue.h"
#include "pages/dlitemwidget.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishediteminfo.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "tests/download/historyinspector.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mylabel.h"
#include "widgets/mytablelistwidget.h"

#include <QDirIterator>
#include <QSet>
#include <QUrl>

#include <algorithm>

// Every download keeps a history row of its own on the real page, with yt-dlp
// against the local server and the real data.db: never two items of one link
// in the downloading list, whatever road they come by, and a remove takes
// only the row of its own download.
class TestHistoryRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initPomarelResources();
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        // The last entry of the first feed is a page whose video has gone: its
        // download fails.
        m_fx.server.serveStatus("/gone.mp4", 404);
        MediaPages::PageInfo gone;
        gone.title = "Gone";
        gone.videoUrl = m_fx.server.url("/gone.mp4");
        m_fx.server.serveData("/gone.html", MediaPages::videoPage(gone), "text/html; charset=utf-8");
        m_feedA = m_fx.serveFeed("/feed-a.rss", "Feed A", {{"One", clipEntry(1)}, {"Two", clipEntry(2)},
                                                           {"Gone", m_fx.server.url("/gone.html")}});
        m_feedB = m_fx.serveFeed("/feed-b.rss", "Feed B", {{"Two", clipEntry(2)}, {"Three", clipEntry(3)}});
        m_pageA = m_fx.servePage("/a.html", "Clip A");
        m_pageB = m_fx.servePage("/b.html", "Clip B");
    }
    void init()
    {
        m_fx.beginRound();
        // Every item takes the tool's own format without a question, and a
        // failed download waits for the user.
        setSettingValue("AutoDL_Enabled", "TRUE");
        setSettingValue("AutoReDownload", "FALSE");
        setSettingValue("CountAtSameTime", "2");
        m_fx.makePage();
        QVERIFY(m_fx.loadEmptyHistory());
    }
    void cleanup() { m_fx.endRound(); }

    void entryOfAQueuedLinkIsRefused_data();
    void entryOfAQueuedLinkIsRefused();
    void removeAfterTheCacheFolderChangedKeepsTheNewHistorysRows();

private:
    QString clipEntry(int n) const { return m_fx.site.clipUrl() + "?e=" + QString::number(n); }
    // The links of the queued items; yt-dlp hands a feed's entries on with a
    // fragment of its own.
    QStringList queuedUrls() const
    {
        QStringList urls;
        for (DLItemData *item : m_fx.page->dlListWidget->items())
            urls << QUrl(item->m_info->url).adjusted(QUrl::RemoveFragment).toString();
        return urls;
    }
    // Removes an item as its row's X does.
    void removeQueued(DLItemData *item)
    {
        DLListWidget *list = m_fx.page->dlListWidget;
        auto *row = static_cast<DLItemWidget *>(list->tableList->getItemWidget(item));
        QVERIFY(row);
        emit row->deleteitem(row);
    }
    void removeFinished(FinishedItemInfo *entry)
    {
        auto *row = static_cast<FinishedItemWidget *>(m_fx.page->finishedListWidget->tableList->getItemWidget(entry));
        QVERIFY(row);
        emit row->deleteitem(row);
    }
    // The files below the save folder, by their path in it.
    QStringList savedFiles() const
    {
        QStringList files;
        QDirIterator it(m_fx.saveFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_fx.saveFolder()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    PageFixture m_fx;
    QString m_feedA;
    QString m_feedB;
    QString m_pageA;
    QString m_pageB;
};

// The second feed comes while the entries of the first still wait in the
// list (paused): its entries of links the list holds are refused.
void TestHistoryRows::entryOfAQueuedLinkIsRefused_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("expectedFiles");
    QTest::newRow("the same feed twice") << "a" << QStringList{"Feed A/One.mp4", "Feed A/Two.mp4"};
    QTest::newRow("two feeds sharing an entry")
        << "b" << QStringList{"Feed A/One.mp4", "Feed A/Two.mp4", "Feed B/Three.mp4"};
}

void TestHistoryRows::entryOfAQueuedLinkIsRefused()
{
    QFETCH(QString, second);
    QFETCH(QStringList, expectedFiles);
    DLManagerWidget *page = m_fx.page.get();
    // When a feed has handed out its last entry, the user reads the status
    // line and pauses everything.
    int feedsExpanded = 0;
    QString status;
    QObject user;
    connect(page->dlListWidget->queue, &DownloadQueue::itemRemoved, &user,
            [&feedsExpanded, &status, page](DLItemData *item) {
                if (item->m_state != DL_ListExpanding)
                    return;
                ++feedsExpanded;
                status = page->statusInfoLabel->text();
                page->pauseeAllButton_slots();
            });
    QVERIFY(page->addURL(m_feedA, true));
    QTRY_COMPARE_WITH_TIMEOUT(feedsExpanded, 1, PageFixture::toolTimeoutMs);
    QCOMPARE(queuedUrls(), (QStringList{clipEntry(1), clipEntry(2), m_fx.server.url("/gone.html")}));
    QVERIFY(page->addURL(second == "a" ? m_feedA : m_feedB, true));
    QTRY_COMPARE_WITH_TIMEOUT(feedsExpanded, 2, PageFixture::toolTimeoutMs);

    const QStringList urls = queuedUrls();
    QCOMPARE(QSet<QString>(urls.begin(), urls.end()).size(), urls.size());
    QSet<qint64> rows;
    for (DLItemData *item : page->dlListWidget->items()) {
        QVERIFY(item->m_info->rowid > 0);
        rows.insert(item->m_info->rowid);
    }
    QCOMPARE(rows.size(), urls.size());
    QVERIFY2(status.contains("The link is analyzing or downloading now, Please wait the process finished."),
             qPrintable(status));

    page->resumeAllButton_slots();
    QTRY_VERIFY_WITH_TIMEOUT(queuedUrls() == QStringList{m_fx.server.url("/gone.html")}
                                 && page->dlListWidget->items().first()->m_state == DL_DownloadFailed,
                             3 * PageFixture::toolTimeoutMs);
    removeQueued(page->dlListWidget->items().first());
    QCOMPARE(page->dlListWidget->itemCount(), 0);

    QCOMPARE(savedFiles(), expectedFiles);
    const QByteArray clip = TestFiles::read(m_fx.site.clipPath());
    QStringList finishedFiles;
    for (const QString &file : qAsConst(expectedFiles)) {
        QVERIFY2(TestFiles::read(QDir(m_fx.saveFolder()).filePath(file)) == clip, qPrintable(file));
        finishedFiles << QDir(m_fx.saveFolder()).filePath(file);
    }
    QCOMPARE(page->finishedListWidget->finishedCount, expectedFiles.size());
    HistoryInspector history;
    QCOMPARE(history.value("select count(*) from dldata").toInt(), expectedFiles.size());
    QVariantList stored = history.column("select finishfilename from dldata where isfinished='1'");
    std::sort(stored.begin(), stored.end(), [](const QVariant &a, const QVariant &b) { return a.toString() < b.toString(); });
    QCOMPARE(stored, QVariantList(finishedFiles.begin(), finishedFiles.end()));
}

// The cache folder, and with it the history, changes while nothing
// downloads. The Downloaded entry of before keeps its row number, which in
// the new data.db is another download's row.
void TestHistoryRows::removeAfterTheCacheFolderChangedKeepsTheNewHistorysRows()
{
    DLManagerWidget *page = m_fx.page.get();
    FinishedListWidget *finished = page->finishedListWidget;
    QVERIFY(page->addURL(m_pageA, true));
    QTRY_COMPARE_WITH_TIMEOUT(finished->finishedCount, 1, PageFixture::toolTimeoutMs);
    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder(m_fx.cacheFolder().section('/', -1) + " moved"));
    QVERIFY(page->addURL(m_pageB, true));
    QTRY_COMPARE_WITH_TIMEOUT(finished->finishedCount, 2, PageFixture::toolTimeoutMs);
    auto *entryA = static_cast<FinishedItemInfo *>(finished->tableList->dataList.at(0));
    auto *entryB = static_cast<FinishedItemInfo *>(finished->tableList->dataList.at(1));
    QCOMPARE(entryA->url, m_pageA);
    QCOMPARE(entryB->rowid, entryA->rowid);

    removeFinished(entryA);
    QCOMPARE(finished->finishedCount, 1);
    HistoryInspector history;
    QCOMPARE(history.column("select url from dldata where isfinished='1'"), QVariantList{m_pageB});
    removeFinished(entryB);
    QCOMPARE(history.value("select count(*) from dldata").toInt(), 0);
    QCOMPARE(savedFiles().size(), 2);
}

POMAREL_TEST_MAIN(TestHistoryRows)
#include "test_historyrows.moc"
