/*
 * One test drives a link whose page answers 404 through a failed analysis, once with automatic
 * re-download and once without. Automatically, the countdown runs out, the timer stops and the
 * item waits for analysis again; by hand, the item stays failed with its count at 60 until
 * retryNow.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "tests/download/itemfixture.h"
#include "tests/download/statelog.h"
#include "tests/support/testclock.h"
#include "tests/support/testmain.h"

#include <QTimer>

// A link the server does not know fails its analysis and counts down to the next one.
class TestDLItemReanalysis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fx.server.start(), "the local server did not start");
        // Every request for the page gets 404, so each analysis fails.
        m_fx.server.serveStatus("/missing.html", 404);
    }
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    void missingPageFailsAndCountsDownToReanalysis_data()
    {
        QTest::addColumn<bool>("autoRedownload");
        QTest::newRow("automatic") << true;
        QTest::newRow("by hand") << false;
    }
    void missingPageFailsAndCountsDownToReanalysis()
    {
        QFETCH(bool, autoRedownload);
        downloadOptions().AutoReDownload = autoRedownload;
        // Countdown ticks of 100 ms; the tool's watchdog stays at six seconds or more.
        TestClock clock;
        // Timer intervals are scaled to a tenth, so the countdown ends within the wait below.
        clock.setIntervalScale(0.1);
        m_fx.server.clearRequests();
        DLItemData item;
        StateLog log(item);
        item.setUrl(m_fx.server.url("/missing.html"), false);
        item.startAnalysis();
        QTRY_VERIFY_WITH_TIMEOUT(log.states.contains(DL_ParseFailed), ItemFixture::toolTimeoutMs);
        // At least one hit, since the tool may ask more than once.
        QVERIFY(m_fx.server.hits("/missing.html") >= 1);
        if (autoRedownload) {
            QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitParse), 30000);
            QVERIFY(!item.m_timer_autoreparsed->isActive());
            QCOMPARE(log.states, (QList<int>{DL_Parsing, DL_ParseFailed, DL_WaitParse}));
        } else {
            QCOMPARE(item.m_state, int(DL_ParseFailed));
            // Without automatic re-download the count stays at 60 and no countdown runs.
            QCOMPARE(item.m_autoreparsedCount, 60);
            QVERIFY(!item.m_timer_autoreparsed->isActive());
            // retryNow skips the countdown and returns the item to DL_WaitParse.
            item.retryNow();
            QCOMPARE(item.m_state, int(DL_WaitParse));
        }
    }

private:
    ItemFixture m_fx;
};

POMAREL_TEST_GUILESS_MAIN(TestDLItemReanalysis)
#include "test_dlitemreanalysis.moc"
