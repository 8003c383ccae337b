#include "download/dlitemdata.h"
#include "download/drovitzobj.h"
#include "pages/dlmanagerwidget.h"
#include "platform/toolprocess.h"
#include "tests/pages/boundedsite.h"
#include "tests/support/testclock.h"
#include "tests/support/widgettestmain.h"

// A download run that stops receiving is ended long before the downloader's
// own timeouts would end it: a stalled video fails its run, a stalled
// subtitle is dropped and the video saved. Real yt-dlp against the local
// server, through the download page.
class TestStalledDownloads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_site.start(&error), qPrintable(error));
    }
    void init() { QVERIFY(m_site.beginRound()); }
    void cleanup() { m_site.endRound(); }

    void stalledVideoEndsItsRun();
    void stalledSubtitleIsDroppedAndTheVideoSaved();

private:
    BoundedSite m_site;
};

void TestStalledDownloads::stalledVideoEndsItsRun()
{
    m_site.fx.page->autoReDownload = false;
    QVERIFY(m_site.addPage("/stalled.html", QString(), QStringList(), "/stalled.mp4"));
    QVERIFY(m_site.waitForState(DL_Downloading));
    DrovitzObj *driver = m_site.item->m_dlObj;
    driver->m_tries = 1;
    QVERIFY(m_site.waitForRequest("/stalled.mp4"));
    // yt-dlp itself waits 20 s for a byte.
    TestClock clock;
    clock.setIntervalScale(0.01);

    QTRY_COMPARE_WITH_TIMEOUT(m_site.item->m_state, int(DL_DownloadFailed), 60000);
    QCOMPARE(driver->downLoadThread->exitStatus(), QProcess::CrashExit);
    QCOMPARE(m_site.fx.server.hits("/stalled.mp4"), 1);
}

void TestStalledDownloads::stalledSubtitleIsDroppedAndTheVideoSaved()
{
    m_site.askSubtitles("en");
    QVERIFY(m_site.downloadPage("/stalled-subtitle.html", QString(), QStringList{"en=/stalled.vtt"}, 0.02,
                                "/stalled.vtt"));
    m_site.verifySaved(QStringList{"en"}, QStringList());
}

POMAREL_TEST_MAIN(TestStalledDownloads)
#include "test_stalleddownloads.moc"
