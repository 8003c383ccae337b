/*
 * Tests whose page at a local server names a video that answers 404, so analysis succeeds but
 * every download attempt fails. The first test turns on automatic redownload and checks the exact
 * chain of states from parsing through the failure back to waiting, with the redownload timer
 * stopped and at least two updateDownload signals. The second plants a file at the driver's output
 * path each time its download process starts, and checks that the failure leaves that file's
 * content alone. ItemFixture's beginRound and endRound bracket each test.
 */
#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "download/downloadoptions.h"
#include "tests/download/itemfixture.h"
#include "tests/download/statelog.h"
#include "tests/support/mediapages.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

// A download whose media is gone fails and counts down to the next attempt.
class TestDLItemRedownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fx.server.start(), "the local server did not start");
        MediaPages::PageInfo gone;
        gone.title = "Gone Clip";
        gone.videoUrl = m_fx.server.url("/gone.mp4");
        m_fx.server.serveData("/gone.html", MediaPages::videoPage(gone), "text/html; charset=utf-8");
        m_fx.server.serveStatus("/gone.mp4", 404);
    }
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    void failedDownloadCountsDownToRedownload()
    {
        // Turned on before the download starts, so the failure is followed by a countdown back to
        // DL_WaitDownload.
        downloadOptions().AutoReDownload = true;
        DLItemData item;
        StateLog log(item);
        item.setUrl(m_fx.server.url("/gone.html"), false);
        item.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);

        TestClock clock;
        // The 0.1 interval scale is set before the download, so the countdown that follows the
        // failure runs under it; the wait below allows 30 s for it.
        clock.setIntervalScale(0.1);
        // The spy exists before the first attempt, so that attempt's signals are counted along
        // with the later one's.
        QSignalSpy downloads(&item, &DLItemData::updateDownload);
        item.startDownloadAndShow();
        QTRY_VERIFY_WITH_TIMEOUT(log.states.contains(DL_DownloadFailed), ItemFixture::toolTimeoutMs);
        QVERIFY(m_fx.server.hits("/gone.mp4") >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), 30000);
        // The list is compared exactly: a second DL_Downloading or any extra state would fail, so
        // it shows one attempt, one failure and one countdown.
        QCOMPARE(log.states, (QList<int>{DL_Parsing, DL_WaitDownload, DL_Downloading, DL_DownloadFailed,
                                         DL_WaitDownload}));
        // Once the countdown has brought the item back to waiting, its timer must no longer be
        // running.
        QVERIFY(!item.m_timer_autoredl->isActive());
        QVERIFY(downloads.count() >= 2);
    }

    void failureIsNotTakenForAnotherItemsFile()
    {
        DLItemData item;
        item.setUrl(m_fx.server.url("/gone.html"), false);
        item.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);

        // Another item of the same title finishes into the name each attempt picks.
        DrovitzObj *driver = item.m_dlObj;
        QStringList foreignFiles;
        // Runs on every start of the download process. It writes only where no file exists yet and
        // records each path it wrote, so the attempt finds its chosen name already taken by a file
        // that is not its own.
        connect(driver->downLoadThread, &QProcess::started, this, [&] {
            const QString path = driver->m_infoJson->m_outputPath;
            if (!QFileInfo::exists(path) && TestFiles::write(path, "another item's video"))
                foreignFiles << path;
        });
        item.startDownloadAndShow();
        QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);

        // The planted file sits where the video was expected, yet the 404 must still end in a
        // failure.
        QCOMPARE(item.m_state, int(DL_DownloadFailed));
        QVERIFY(foreignFiles.contains(driver->m_infoJson->m_outputPath));
        // Each planted file still holds its text, so the failed attempt neither overwrote nor
        // removed it.
        for (const QString &path : qAsConst(foreignFiles))
            QCOMPARE(TestFiles::read(path), QByteArray("another item's video"));
    }

private:
    ItemFixture m_fx;
};

POMAREL_TEST_GUILESS_MAIN(TestDLItemRedownload)
#include "test_dlitemredownload.moc"
