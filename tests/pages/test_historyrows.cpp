#include "pages/dlmanagerwidget.h"
#include "pages/finishediteminfo.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "tests/download/historyinspector.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mytablelistwidget.h"

#include <QDirIterator>

// Every download keeps a history row of its own on the real page, with yt-dlp
// against the local server and the real data.db: a remove takes only the row
// of its own download.
class TestHistoryRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initPomarelResources();
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        m_pageA = m_fx.servePage("/a.html", "Clip A");
        m_pageB = m_fx.servePage("/b.html", "Clip B");
    }
    void init()
    {
        m_fx.beginRound();
        // Every item takes the tool's own format without a question.
        setSettingValue("AutoDL_Enabled", "TRUE");
        m_fx.makePage();
        QVERIFY(m_fx.loadEmptyHistory());
    }
    void cleanup() { m_fx.endRound(); }

    void removeAfterTheCacheFolderChangedKeepsTheNewHistorysRows();

private:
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
    QString m_pageA;
    QString m_pageB;
};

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
