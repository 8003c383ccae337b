#include "download/dlitemdata.h"
#include "download/drovitzobj.h"
#include "pages/dlitemwidget.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "tests/download/historyinspector.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/mediapages.h"
#include "tests/support/poll.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mylabel.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/mytempbutton2.h"

#include <QFileInfo>


// The downloading list with real items, the real downloader against the
// throttled local server and the real history: what the tab and the page's
// buttons do with the queue (its scheduler is tested in test_downloadqueue).
class TestDLListWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initPomarelResources();
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        for (int i = 1; i <= 3; ++i)
            m_links << m_fx.servePage(QStringLiteral("/video%1.html").arg(i), QStringLiteral("Video %1").arg(i));
    }
    void init()
    {
        m_fx.beginRound();
        // Every analysed item takes the tool's own format without a question.
        setSettingValue("AutoDL_Enabled", "TRUE");
        setSettingValue("CountAtSameTime", "2");
        m_fx.server.throttle("/clip.mp4", 0);
        for (int i = 1; i <= 3; ++i)
            m_fx.server.release(QStringLiteral("/video%1.html").arg(i));
        m_fx.makePage();
        QVERIFY(m_fx.loadEmptyHistory());
    }
    void cleanup() { m_fx.endRound(); }

    void pauseAllLeavesNoToolAndResumeAllGoesOn();
    void exitSavesProgressAndStopsEveryTool();
    void removingADownloadTakesItsSpeedOut();
    void failedDownloadShowsTheFailureAndLeavesTheTotal_data();
    void failedDownloadShowsTheFailureAndLeavesTheTotal();
    void subtitlesNotSavedAreNamedOnTheDownloadedRow();

private:
    QList<DLItemData *> items() const { return m_fx.page->dlListWidget->items(); }
    void addLinks(int count)
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(m_fx.page->addURL(m_links.at(i), true));
    }
    // Waits until the item downloads and has reported a speed.
    bool waitForSpeed(DLItemData *item)
    {
        return Poll::until(PageFixture::toolTimeoutMs,
                           [item] { return item->m_state == DL_Downloading && item->m_lastSpeed > 0; });
    }

    PageFixture m_fx;
    QStringList m_links;
};

void TestDLListWidget::pauseAllLeavesNoToolAndResumeAllGoesOn()
{
    m_fx.server.throttle("/clip.mp4", 16 * 1024);
    // The third analysis waits for its page until the test lets it go.
    m_fx.server.hold("/video3.html");
    addLinks(3);
    // Held on its page, the third item stays in the list; the first two may
    // finish and leave it before the pause on a busy machine.
    DLItemData *third = items().at(2);
    QVERIFY(waitForSpeed(items().at(0)));
    QTRY_COMPARE_WITH_TIMEOUT(third->m_state, int(DL_Parsing), PageFixture::toolTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(PageFixture::runningTools().analyses == 1, PageFixture::toolTimeoutMs);

    m_fx.page->pauseeAllButton_slots();
    QVERIFY(m_fx.page->resumeAllButton->isVisibleTo(m_fx.page.get()));
    QVERIFY(!m_fx.page->pauseeAllButton->isVisibleTo(m_fx.page.get()));
    QTRY_VERIFY_WITH_TIMEOUT(PageFixture::runningTools().analyses + PageFixture::runningTools().downloads == 0, PageFixture::toolTimeoutMs);
    for (DLItemData *item : items())
        QVERIFY2(item->m_state == DL_DownloadPaused || item->m_state == DL_ParsePaused, qPrintable(QString::number(item->m_state)));
    QCOMPARE(m_fx.page->dlListWidget->totalSpeedText(), QStringLiteral("--"));
    // The 60-second check starts nothing that is paused.
    m_fx.page->dlListWidget->m_timer_checkdl_slots();
    QCOMPARE(PageFixture::runningTools().downloads, 0);

    m_fx.server.release("/video3.html");
    m_fx.server.throttle("/clip.mp4", 0);
    m_fx.page->resumeAllButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(m_fx.page->finishedListWidget->finishedCount, 3, 3 * PageFixture::toolTimeoutMs);
}

void TestDLListWidget::exitSavesProgressAndStopsEveryTool()
{
    m_fx.server.throttle("/clip.mp4", 16 * 1024);
    m_fx.server.hold("/video2.html");
    addLinks(2);
    DLItemData *downloading = items().at(0);
    DLItemData *analysing = items().at(1);
    QVERIFY(waitForSpeed(downloading));
    QTRY_VERIFY_WITH_TIMEOUT(downloading->currentProgress() > 0, PageFixture::toolTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(PageFixture::runningTools().analyses == 1, PageFixture::toolTimeoutMs);
    QVERIFY(analysing->md5().isEmpty());

    DialogAnswerer answerer;
    answerer.clickButton("Yes");
    QVERIFY(m_fx.page->confirmExit());
    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY(m_fx.page->dlListWidget->closing);
    QTRY_VERIFY_WITH_TIMEOUT(PageFixture::runningTools().analyses + PageFixture::runningTools().downloads == 0, PageFixture::toolTimeoutMs);

    HistoryInspector history;
    const QVariantMap saved = history.row("md5=?", {downloading->md5()});
    QVERIFY(saved.value("progress").toInt() > 0);
    QCOMPARE(saved.value("isfinished").toInt(), 0);
    QCOMPARE(saved.value("name").toString(), downloading->m_info->name);
    // The unanalysed link keeps its bare row, untouched.
    QCOMPARE(history.value("select count(*) from dldata where url=? and md5=''", {m_links.at(1)}).toInt(), 1);
    // Nothing is scheduled any more.
    m_fx.page->dlListWidget->m_timer_checkdl_slots();
    QCOMPARE(PageFixture::runningTools().downloads, 0);
}

// The row's delete button takes its downloading item out of the queue, and
// the status line loses the item and its speed at once; what the queue does
// with the item, its tool and its row in the history is tested with the queue.
void TestDLListWidget::removingADownloadTakesItsSpeedOut()
{
    m_fx.server.throttle("/clip.mp4", 16 * 1024);
    addLinks(1);
    DLItemData *item = items().at(0);
    QVERIFY(waitForSpeed(item));
    DLListWidget *list = m_fx.page->dlListWidget;
    MyLabel *status = m_fx.page->statusInfoLabel;
    m_fx.page->updateStatusInfo();
    QVERIFY2(status->text().contains("Total Speed: "), qPrintable(status->text()));
    auto *row = static_cast<DLItemWidget *>(list->tableList->getItemWidget(item));
    QVERIFY(row);
    emit row->deleteitem(row);
    QVERIFY(list->items().isEmpty());
    QVERIFY(!list->tableList->getItemWidget(item));
    QVERIFY(list->emptyView->isVisibleTo(list));
    QCOMPARE(status->text(), QStringLiteral("> Downloading: 0 Video(s) "));
    QCOMPARE(m_fx.page->downloadingButton->text(), QStringLiteral("Downloading"));
}

void TestDLListWidget::failedDownloadShowsTheFailureAndLeavesTheTotal_data()
{
    QTest::addColumn<bool>("autoReDownload");
    QTest::newRow("re-download on") << true;
    QTest::newRow("re-download off") << false;
}

// A transfer whose server goes away fails. When the item reports it, its row
// already shows the failure (and, with automatic re-download, a countdown that
// goes on second by second) and the status line has lost the item's speed.
void TestDLListWidget::failedDownloadShowsTheFailureAndLeavesTheTotal()
{
    QFETCH(bool, autoReDownload);
    m_fx.page->autoReDownload = autoReDownload;
    // A server of its own, to be stopped mid-transfer.
    LocalHttpServer server;
    QVERIFY(server.start());
    server.serveFile("/clip.mp4", m_fx.site.clipPath(), "video/mp4");
    server.throttle("/clip.mp4", 16 * 1024);
    // Halfway the transfer hangs, so that it cannot end before the server stops.
    server.stall("/clip.mp4", QFileInfo(m_fx.site.clipPath()).size() / 2);
    MediaPages::PageInfo page;
    page.title = QStringLiteral("Vanishing Video");
    page.videoUrl = server.url("/clip.mp4");
    page.imageUrl = m_fx.site.thumbUrl();
    server.serveData("/vanishing.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    QVERIFY(m_fx.page->addURL(server.url("/vanishing.html"), true));

    DLItemData *item = items().at(0);
    MyLabel *status = m_fx.page->statusInfoLabel;
    QVERIFY(waitForSpeed(item));
    auto *row = static_cast<DLItemWidget *>(m_fx.page->dlListWidget->tableList->getItemWidget(item));
    QVERIFY(row);
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains("Total Speed: "), PageFixture::toolTimeoutMs);
    QVERIFY2(row->statusLabel->text().startsWith("Downloading..."), qPrintable(row->statusLabel->text()));

    bool failed = false;
    QString rowAtFailure;
    QString statusAtFailure;
    QObject watcher;
    connect(item, &DLItemData::updateDownload, &watcher, [&] {
        if (failed || item->m_state != DL_DownloadFailed)
            return;
        failed = true;
        rowAtFailure = row->statusLabel->text();
        statusAtFailure = status->text();
    });
    server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(failed, 2 * PageFixture::toolTimeoutMs);

    const QString countdown = QStringLiteral("Download Failed. Automatically re-download after %1 seconds. ");
    const QString cause = item->errorText();
    const QString failure = cause.isEmpty() ? QStringLiteral("Download Failed.") : "Download Failed. " + cause;
    QCOMPARE(rowAtFailure, autoReDownload ? countdown.arg(60) : failure);
    const QString idle = QStringLiteral("> Downloading: 1 Video(s) ");
    QCOMPARE(statusAtFailure, idle);
    QCOMPARE(m_fx.page->dlListWidget->totalSpeedText(), QStringLiteral("--"));
    QCOMPARE(item->m_timer_autoredl->isActive(), autoReDownload);
    if (!autoReDownload)
        return;
    QTRY_COMPARE_WITH_TIMEOUT(row->statusLabel->text(), countdown.arg(59), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(row->statusLabel->text(), countdown.arg(58), 10000);
    QCOMPARE(status->text(), idle);
}

// All subtitles asked for, one of them in a language no file name can hold:
// the download finishes with the others, and its Downloaded row names the one
// that could not be saved.
void TestDLListWidget::subtitlesNotSavedAreNamedOnTheDownloadedRow()
{
    m_fx.page->autoDLSubtitle = true;
    m_fx.page->autoDLSubtitleLang = QStringLiteral("All");
    MediaPages::MediaElementPage page;
    page.title = QStringLiteral("Odd subtitles");
    page.sources = {{m_fx.site.clipUrl(), "video/mp4"}};
    page.tracks = {{m_fx.site.subtitleUrl(), "en"}, {m_fx.site.subtitleUrl(), "a/b"}};
    m_fx.server.serveData("/odd-subtitles.html", MediaPages::mediaElementPage(page), "text/html; charset=utf-8");
    QVERIFY(m_fx.page->addURL(m_fx.server.url("/odd-subtitles.html"), true));

    FinishedListWidget *finished = m_fx.page->finishedListWidget;
    QTRY_COMPARE_WITH_TIMEOUT(finished->finishedCount, 1, PageFixture::toolTimeoutMs);
    auto *entry = static_cast<FinishedItemInfo *>(finished->tableList->dataList.first());
    QCOMPARE(entry->unsavedSubtitles, QStringList{"a/b"});
    QVERIFY(QFileInfo::exists(entry->filePath.left(entry->filePath.lastIndexOf('.')) + ".en.vtt"));
    auto *row = static_cast<FinishedItemWidget *>(finished->tableList->getItemWidget(entry));
    QVERIFY(row);
    QVERIFY(row->subtitleNote->isVisibleTo(row));
    QCOMPARE(row->subtitleNote->text(), QStringLiteral("Subtitles not saved: a/b"));
}

POMAREL_TEST_MAIN(TestDLListWidget)
#include "test_dllistwidget.moc"
