/*
 * Tests drive one DLItemData through its states against a local site served by the fixture,
 * checking the states it passes, the history rows it writes and the files it leaves. Each test
 * gets a fresh round from the fixture in init. Cleanup clears the global speed limit and checks
 * that the sandbox gives the downloader room before it ends the round, so one test's setting does
 * not reach the next. The private helpers either serve a page whose clip stalls and analyse it, or
 * run a separate driver once to learn a link's default format.
 */
#include "download/dlformatitem.h"
#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "services/processvalues.h"
#include "services/formatting.h"
#include "tests/download/historyinspector.h"
#include "tests/download/itemfixture.h"
#include "tests/download/statelog.h"
#include "tests/support/mediapages.h"
#include "tests/support/processinspector.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QSignalSpy>

// One link through analysis, quality, download and pause with the real tools
// and the real history.
class TestDLItemData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // The site must start before any test can run; a failure here shows the error and stops
        // the whole run.
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        // The slow page is an ordinary video page pointing at the site's clip; only the pause test
        // delays its answer.
        MediaPages::PageInfo slow;
        slow.title = "Slow Page";
        slow.videoUrl = m_fx.site.clipUrl();
        m_fx.server.serveData("/slow.html", MediaPages::videoPage(slow), "text/html; charset=utf-8");
    }
    void init() { m_fx.beginRound(); }
    void cleanup()
    {
        // Undoes the speed limit the several-connections test sets.
        downloadSpeedLimit.clear();
        QVERIFY(TestSandbox::giveDownloaderRoom());
        m_fx.endRound();
    }

    void linkBecomesAFinishedFileWithItsRow()
    {
        // The quotes and the lone %2 must come through unchanged, since the item's url and the
        // history lookup are both compared with this exact text.
        const QString url = m_fx.site.pageUrl() + "?from='quoted'%2";
        // The row exists before the item, and the item is given its rowid, so the count of one
        // further down shows the item wrote into it rather than adding another.
        const qint64 rowid = m_fx.history->addUrl(url);
        DLItemData item;
        StateLog log(item);
        // setUrl trims the blanks around the link: m_info->url equals url without them.
        item.setUrl("  " + url + " ", false);
        item.m_info->rowid = rowid;
        QCOMPARE(item.m_state, int(DL_WaitParse));
        QCOMPARE(item.m_info->url, url);

        item.startAnalysis();
        // This link has no format yet, so analysis asks the host for a quality exactly once before
        // reaching DL_WaitDownload.
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        QCOMPARE(m_fx.host->qualityAsked, 1);
        const QString formatId = item.m_info->formatid;
        QVERIFY(!formatId.isEmpty());
        HistoryInspector file;
        QVariantMap row = file.row("url=?", {url});
        // The row's md5 is taken over the url followed by the format id, so the same link with
        // another format gets another key.
        QCOMPARE(row.value("md5").toString(), getStringMd5(url + formatId));
        QCOMPARE(row.value("formatid").toString(), formatId);
        QCOMPARE(row.value("isenabled").toInt(), 1);

        // saveProgress writes the analysed name into the same row.
        item.saveProgress();
        QCOMPARE(file.row("url=?", {url}).value("name").toString(), item.m_info->name);

        // The spy exists before the download starts, so a quick finish is not missed.
        QSignalSpy finished(&item, &DLItemData::downloadFinished);
        item.startDownloadAndShow();
        // The state changes at once, before the tool reports anything.
        QCOMPARE(item.m_state, int(DL_Downloading));
        QVERIFY(finished.wait(ItemFixture::toolTimeoutMs));
        QCOMPARE(item.m_state, int(DL_Finished));
        // The log was attached before setUrl, and DL_WaitParse is not in it; the four states come
        // in this order with no pause or failure between.
        QCOMPARE(log.states, (QList<int>{DL_Parsing, DL_WaitDownload, DL_Downloading, DL_Finished}));

        // What the downloading list does with a finished item.
        const DLItemInfo *info = item.takeFileInfo();
        // markFinished takes the info handed over by takeFileInfo; the row checks below read what
        // it wrote.
        m_fx.operations->markFinished(*info);
        row = file.row("url=?", {url});
        QCOMPARE(file.value("select count(*) from dldata").toInt(), 1);
        QCOMPARE(row.value("isfinished").toInt(), 1);
        QCOMPARE(row.value("finishfilename").toString(), info->finishfilename);
        // The saved file holds the same bytes as the served clip.
        QCOMPARE(TestFiles::read(info->finishfilename), TestFiles::read(m_fx.site.clipPath()));
        QCOMPARE(row.value("extformat").toString(), QFileInfo(info->finishfilename).suffix());
        // size() of a missing file is 0, so a size above zero shows the thumbnail file exists and
        // is not empty.
        QVERIFY2(QFileInfo(row.value("thumb").toString()).size() > 0, qPrintable(row.value("thumb").toString()));
        // The row's duration is the analysed duration formatted by formatDurationMs.
        QCOMPARE(row.value("duration").toString(), formatDurationMs(item.m_dlObj->m_infoJson->m_duration));
    }

    void pauseDuringAnalysisKillsTheToolAndResumeStartsOver()
    {
        // The page answers only after 60 seconds, so the analysis is still waiting on it when
        // paused.
        m_fx.server.delay("/slow.html", 60000);
        DLItemData item;
        item.setUrl(m_fx.server.url("/slow.html"), false);
        item.startAnalysis();
        // The tool's process id is kept so the test can check later that its whole group has gone.
        QSignalSpy started(item.m_dlObj->downLoadThread, &QProcess::started);
        QVERIFY(started.wait(30000));
        const qint64 group = item.m_dlObj->downLoadThread->processId();
        // A hit on the page shows the tool is blocked on it rather than still starting.
        QTRY_VERIFY_WITH_TIMEOUT(m_fx.server.hits("/slow.html") > 0, 30000);

        QSignalSpy parsed(&item, &DLItemData::updateParsed);
        // Pausing emits updateParsed exactly once and ends the tool.
        item.pauseAnalysis();
        QCOMPARE(item.m_state, int(DL_ParsePaused));
        QCOMPARE(parsed.count(), 1);
        QVERIFY(ProcessInspector::waitForGroupGone(group, 10000));

        // With the delay removed the second analysis gets the page at once.
        m_fx.server.delay("/slow.html", 0);
        // resumeAnalysis only returns the item to DL_WaitParse; the analysis runs again only after
        // startAnalysis.
        item.resumeAnalysis();
        QCOMPARE(item.m_state, int(DL_WaitParse));
        item.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        // The name begins with the page title, so the second analysis read the page from the
        // start.
        QVERIFY2(item.m_info->name.startsWith("Slow Page"), qPrintable(item.m_info->name));
    }

    void restoredRowWithAFormatSkipsTheQuestion()
    {
        const QString url = m_fx.site.pageUrl();
        // A separate driver analyses the link first; the result is empty if it times out or has no
        // info.
        const QString formatId = analysedDefaultFormat(url);
        DLItemInfo restored;
        // The restored record is disabled; the check after analysis shows the item enabled it.
        restored.isenabled = false;
        restored.url = url;
        restored.formatid = formatId;
        restored.md5 = getStringMd5(url + formatId);
        restored.progress = 5000;
        // The row is written directly, as a row left from an earlier run with the same md5 and a
        // progress of 5000.
        m_fx.history->execSql("INSERT INTO dldata (url,formatid,md5,isfinished,progress) values(?,?,?,'0','5000')",
                           {url, formatId, restored.md5});
        // Cleared so that the empty list checked later covers only what happened while the
        // restored item analysed and started.
        m_fx.operations->statements.clear();

        DLItemData item;
        item.setUrl(url, false);
        item.setInfo(restored);
        // The item keeps the restored md5 as its key.
        QCOMPARE(item.md5(), restored.md5);
        item.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        // The restored format id answers the quality question, so the host is not asked.
        QCOMPARE(m_fx.host->qualityAsked, 0);
        QVERIFY(item.m_info->isenabled);

        // Throttled so the download is still running when paused.
        m_fx.server.throttle("/clip.mp4", 8 * 1024);
        item.startDownloadAndShow();
        QCOMPARE(item.m_state, int(DL_Downloading));
        // The driver and its info both use the restored format, not a new choice.
        QCOMPARE(item.m_dlObj->m_formatId, formatId);
        QCOMPARE(item.m_dlObj->m_infoJson->m_selected->format_id, formatId);
        QCOMPARE(m_fx.operations->statements, QStringList());
        // A restored progress is never shown lower while the download starts.
        QCOMPARE(item.currentProgress(), 5000);

        // Pausing emits one speed change and leaves m_lastSpeed at zero, so a total summed from
        // the changes loses what this item added.
        QSignalSpy speed(&item, &DLItemData::dlspeedChange);
        item.pauseDownload();
        // The throttle is lifted once the pause is done, so later requests for the clip are not
        // slowed.
        m_fx.server.throttle("/clip.mp4", 0);
        QCOMPARE(item.m_state, int(DL_DownloadPaused));
        QCOMPARE(speed.count(), 1);
        QCOMPARE(item.m_lastSpeed, 0);
        // resumeDownload only returns the item to DL_WaitDownload; it starts no transfer itself.
        item.resumeDownload();
        QCOMPARE(item.m_state, int(DL_WaitDownload));
    }

    // A restored item that was never analysed still removes its own row only.
    void deletingAnUnanalysedRestoredItemRemovesItsOwnRow()
    {
        const QString url = m_fx.server.url("/watch.html?v=1");
        m_fx.history->execSql("INSERT INTO dldata (url,md5,isfinished) values(?,'m-restored','0')", {url});
        DLItemInfo restored;
        // The rowid of the row just inserted, read before addUrl adds a second row for the same
        // link.
        restored.rowid = HistoryInspector().value("select max(rowid) from dldata").toLongLong();
        m_fx.history->addUrl(url);
        restored.url = url;
        restored.md5 = "m-restored";
        DLItemData item;
        item.setUrl(url, false);
        item.setInfo(restored);
        item.deleteItem();
        HistoryInspector file;
        // Only one row for the link remains, with an empty md5: the row with m-restored is gone
        // and the other stays.
        QCOMPARE(file.column("select md5 from dldata where url=?", {url}), QVariantList{QString("")});
    }

    // aria2c, started by the downloader for several connections, reports its
    // progress while the transfer runs, not only when it ends.
    void severalConnectionsShowProgressWhileTheyRun()
    {
        downloadSpeedLimit = "speedl";
        const QString clip = "/stalling-aria2c.mp4";
        DLItemData item;
        // The clip stalls after 40 KB.
        analyseStallingPage(item, clip, 40 * 1024);
        // A failed check inside the helper returns only from the helper, so the test checks for a
        // failure itself and stops.
        if (QTest::currentTestFailed())
            return;
        item.startDownloadAndShow();
        // The transfer has begun; from here aria2c gets 40 KB and then waits.
        QTRY_VERIFY_WITH_TIMEOUT(m_fx.server.hits(clip) > 0, ItemFixture::toolTimeoutMs);
        // Well within aria2c's own 60 s before it would give the connection up.
        QTRY_VERIFY_WITH_TIMEOUT(item.m_info->progress > 0, 40000);
        // Progress above zero but below 9000 shows the number came from the running transfer, not
        // from its end.
        QVERIFY2(item.m_info->progress < 9000, qPrintable(QString::number(item.m_info->progress)));
        const QString speed = item.m_dlObj->m_infoJson->m_speedText;
        QVERIFY2(speed.endsWith("KB/s"), qPrintable(speed));
        QCOMPARE(item.m_state, int(DL_Downloading));
        // The item is paused before it goes out of scope with its transfer still open.
        item.pauseDownload();
    }

    // A transfer that stalls with its connection open: the row and the total
    // lose the last speed and show no remaining time, until data comes again.
    void stalledTransferShowsNoSpeedUntilDataComesAgain()
    {
        // The downloader gives the stalled connection up soon and asks again.
        QVERIFY(TestFiles::write(TestSandbox::configHome() + "/yt-dlp/config",
                                 "--socket-timeout 10\n"));
        // The test clock sets the time the item sees, so the stall limit passes without waiting
        // for it.
        TestClock clock;
        const QString clip = "/stalling.mp4";
        DLItemData item;
        int totalSpeed = 0;
        // The changes are summed as a total row would sum them; a total back at zero means the
        // item took back all it had added.
        connect(&item, &DLItemData::dlspeedChange, this, [&totalSpeed](int change) { totalSpeed += change; });
        analyseStallingPage(item, clip, 24 * 1024);
        if (QTest::currentTestFailed())
            return;
        item.startDownloadAndShow();
        // First the item must show a speed and a remaining time, so the later loss of both is a
        // change.
        QTRY_VERIFY_WITH_TIMEOUT(totalSpeed > 0 && !item.m_speedText.isEmpty() && item.m_etaText != "--",
                                 ItemFixture::toolTimeoutMs);

        // Each look moves the clock past the stall limit: a look after which
        // no progress line came sees the stall.
        const auto stallShown = [&] {
            clock.advanceSeconds(6);
            return item.m_speedText.isEmpty() && item.m_etaText == "--" && totalSpeed == 0;
        };
        // The stall comes seconds after the first line; a short limit keeps a
        // failure within the test function's time.
        QTRY_VERIFY_WITH_TIMEOUT(stallShown(), 60000);
        QCOMPARE(item.m_state, int(DL_Downloading));

        // The next attempt of the downloader gets the rest, slowly.
        m_fx.server.stall(clip, -1);
        // Speed and remaining time come back only when data comes, and the item stayed in
        // DL_Downloading throughout.
        QTRY_VERIFY_WITH_TIMEOUT(totalSpeed > 0 && !item.m_speedText.isEmpty() && item.m_etaText != "--",
                                 ItemFixture::toolTimeoutMs);
        QCOMPARE(item.m_state, int(DL_Downloading));
        item.pauseDownload();
    }

    void speedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        // Units step by 1024: 2.5KB/s gives 2.5 * 1024 = 2560.
        QTest::newRow("KB/s") << "2.5KB/s" << 2560;
        QTest::newRow("blank before MB/s") << "3 MB/s" << 3 * 1024 * 1024;
        QTest::newRow("padded") << "  1.5MB/s " << int(1.5 * 1024 * 1024);
        QTest::newRow("GB/s") << "1GB/s" << 1024 * 1024 * 1024;
        // Text that is not a number gives 0, not a partial value.
        QTest::newRow("letters") << "abcKB/s" << 0;
        QTest::newRow("GiB/s matches no unit") << "1.2GiB/s" << 0;
        QTest::newRow("no unit") << "1024" << 0;
        // 5 * 1024^3 = 5368709120 is more than an int holds, so the result is 0, while 1GB/s =
        // 1073741824 still fits.
        QTest::newRow("beyond 32 bits") << "5GB/s" << 0;
    }
    void speedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        // parseSpeed is static and needs no item.
        QCOMPARE(DLItemData::parseSpeed(text), bytes);
    }

private:
    // Serves a page whose video, under clipPath, comes slowly and stops after
    // stallAfterBytes with its connection open, and analyses it with item.
    void analyseStallingPage(DLItemData &item, const QString &clipPath, qint64 stallAfterBytes)
    {
        // The site's clip is served again under the given path, so each test's throttle and stall
        // touch only its own copy.
        m_fx.server.serveFile(clipPath, m_fx.site.clipPath(), "video/mp4");
        m_fx.server.throttle(clipPath, 8 * 1024);
        // After stallAfterBytes the server sends nothing more but keeps the connection open.
        m_fx.server.stall(clipPath, stallAfterBytes);
        MediaPages::PageInfo page;
        page.title = "Stalling";
        page.videoUrl = m_fx.server.url(clipPath);
        // Each clip gets its own page, named after the clip path.
        const QString pagePath = clipPath + ".html";
        m_fx.server.serveData(pagePath, MediaPages::videoPage(page), "text/html; charset=utf-8");
        item.setUrl(m_fx.server.url(pagePath), false);
        item.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        // The clip must be larger than the stall point; otherwise the whole file would arrive and
        // nothing would stall.
        QVERIFY(QFileInfo(m_fx.site.clipPath()).size() > stallAfterBytes);
    }

    // Analyses url once so that the item folder caches it; returns the tool's default format.
    QString analysedDefaultFormat(const QString &url)
    {
        // A driver of its own, separate from any item, so the item under test starts unanalysed.
        DrovitzObj driver;
        QSignalSpy finished(&driver, &DrovitzObj::getInfoFinished);
        driver.getInfo(url, false);
        // An empty string comes back on timeout or without info, and the caller's later
        // comparisons then fail.
        if (!finished.wait(ItemFixture::toolTimeoutMs) || !driver.m_infoJson)
            return QString();
        return driver.m_infoJson->m_defaultFormatId;
    }

    ItemFixture m_fx;
};

POMAREL_TEST_GUILESS_MAIN(TestDLItemData)
#include "test_dlitemdata.moc"
