/*
 * Seeds a finished download whose file is gone into both the dldata history table and the
 * Downloaded tab, clicks that row's download-again button, and checks both lists and the history
 * rows. init begins a fixture round and builds the page, and cleanup ends the round, so each test
 * starts from its own page. The history is read back through HistoryInspector queries.
 */
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "tests/download/historyinspector.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytablelistwidget.h"

namespace {

// The link both tests seed; the refusal test first adds it to the downloading list so that the
// page turns the second copy away.
const char goneUrl[] = "http://127.0.0.1:9/watch?v=gone";

} // namespace

// "Download again" on the Downloaded tab of the real download page: the entry
// and its history row go only when the page took the link.
class TestFinishedRedownload : public QObject
{
    Q_OBJECT

private:
    PageFixture m_fixture;

    // QList::value(0) gives a null pointer on an empty list, so callers seed an entry before
    // asking for its row.
    FinishedItemWidget *firstFinishedRow()
    {
        FinishedListWidget *finished = m_fixture.page->finishedListWidget;
        return static_cast<FinishedItemWidget *>(
            finished->tableList->getItemWidget(finished->tableList->dataList.value(0)));
    }

    // The tab entry must carry the rowid of the history row just inserted, and max(rowid) is that
    // row; on an empty table it is NULL, which toLongLong turns into 0.
    static qint64 lastRowid() { return HistoryInspector().value("SELECT max(rowid) FROM dldata").toLongLong(); }

    // A finished download whose file has gone since, in the history and the tab.
    void seedMissingDownload(const QString &url)
    {
        // The history row comes first, already marked finished with md5 'md5gone', so the tab
        // entry added next points at a row that exists.
        m_fixture.page->managerThread->execSql(
            {QStringLiteral("INSERT INTO dldata (url,md5,isfinished,finishfilename,progress) "
                            "values(?,'md5gone','1',?,'10000')"),
             {url, m_fixture.saveFolder() + "/gone.mp4"}});
        // Same url, md5 and rowid as the history row, so the entry and its row belong together.
        m_fixture.page->finishedListWidget->addFinishedItem(url, m_fixture.saveFolder() + "/gone.mp4",
                                                            QStringLiteral("Gone clip"), QString(), "01:00",
                                                            "mp4", QString(), QStringLiteral("md5gone"),
                                                            lastRowid());
    }

private slots:
    void initTestCase()
    {
        initPomarelResources();
        TestSandbox::createDocuments();
    }

    void init()
    {
        m_fixture.beginRound();
        m_fixture.makePage();
    }

    void cleanup() { m_fixture.endRound(); }

    void acceptedLinkMovesToTheDownloadingList()
    {
        seedMissingDownload(QString::fromLatin1(goneUrl));
        QVERIFY(firstFinishedRow()->redownloadButton->isVisibleTo(firstFinishedRow()));
        QTest::mouseClick(firstFinishedRow()->redownloadButton, Qt::LeftButton);

        // The link was taken: the entry leaves the tab, and for this url the history holds only
        // the new item's row with its empty md5, so the seeded 'md5gone' row is gone.
        QCOMPARE(m_fixture.page->finishedListWidget->finishedCount, 0);
        QCOMPARE(m_fixture.page->dlListWidget->itemCount(), 1);
        HistoryInspector history;
        QCOMPARE(history.column("SELECT md5 FROM dldata WHERE url=?", {QString::fromLatin1(goneUrl)}),
                 QVariantList{""});
    }

    void refusedLinkKeepsTheEntry()
    {
        const QString url = QString::fromLatin1(goneUrl);
        // The same link is already waiting in the downloading list.
        QVERIFY(m_fixture.page->addURL(url, true));
        seedMissingDownload(url);
        QTest::mouseClick(firstFinishedRow()->redownloadButton, Qt::LeftButton);

        QCOMPARE(m_fixture.page->finishedListWidget->finishedCount, 1);
        QCOMPARE(m_fixture.page->dlListWidget->itemCount(), 1);
        HistoryInspector history;
        // Both rows remain: the queued item's row with an empty md5 and the seeded one. ORDER BY
        // fixes the order, "" before "md5gone".
        QCOMPARE(history.column("SELECT md5 FROM dldata WHERE url=? ORDER BY md5", {url}),
                 (QVariantList{"", "md5gone"}));
    }
};

POMAREL_TEST_MAIN(TestFinishedRedownload)
#include "test_finishedredownload.moc"
