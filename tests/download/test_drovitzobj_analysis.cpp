#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/mediasite.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

// Analyses by the driver with the real yt-dlp against the local server: the
// chain of runs, the item folder cache and its refresh.
class TestDrovitzObjAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void analysisChainEndsOnce();
    void thumbnailOfAnotherTypeEndsAsJpeg();
    void cachedAnalysisStartsNoProcess();
    void staleInfoIsFetchedAndKept();
    void pageWithoutSubtitlesMakesOneListRun();

private:
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr)
    {
        return DriverRunSite::analyse(this, url, startedSpy);
    }

    DriverRunSite m_run;
};

void TestDrovitzObjAnalysis::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestDrovitzObjAnalysis::cleanup()
{
    DriverRunSite::resetSettings();
}

void TestDrovitzObjAnalysis::analysisChainEndsOnce()
{
    auto *driver = new DrovitzObj(this);
    QSignalSpy started(driver->downLoadThread, &QProcess::started);
    QSignalSpy finished(driver, &DrovitzObj::getInfoFinished);
    driver->getInfo(m_run.site.pageUrl(), false);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));
    // Nothing of the chain is left to report a second time: no run goes on,
    // and no step of it is still to come.
    DriverFixture::waitPastScheduledSteps();
    QCOMPARE(driver->downLoadThread->state(), QProcess::NotRunning);
    QCOMPARE(finished.count(), 1);

    QVERIFY(driver->m_stepOk);
    QVERIFY(driver->m_infoJson);
    QVERIFY(!driver->m_infoJson->m_formats.isEmpty());
    QVERIFY(driver->m_infoJson->m_title.startsWith(MediaSite::pageTitle));
    QVERIFY(QFileInfo(driver->m_itemFolder + "/thumb.jpg").size() > 0);
    QVERIFY2(driver->m_subtitleLangs.contains("en"), qPrintable(driver->m_subtitleLangs.join(',')));
    QCOMPARE(started.count(), 3); // info, thumbnail, subtitle list

    QSettings config(driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    QCOMPARE(config.value("isLoadLang").toString(), QString("YES"));
    QVERIFY(QFileInfo::exists(config.value("LoadJsonName").toString()));
}

void TestDrovitzObjAnalysis::thumbnailOfAnotherTypeEndsAsJpeg()
{
    DrovitzObj *driver = analyse(m_run.server.url("/pngthumb.html"));
    QVERIFY(driver->m_stepOk);
    // The conversion may finish after the analysis on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(driver->m_itemFolder + "/thumb.jpg").startsWith("\xff\xd8"), DriverFixture::runGuardMs);
}

void TestDrovitzObjAnalysis::cachedAnalysisStartsNoProcess()
{
    delete analyse(m_run.site.pageUrl());
    const int pageHits = m_run.server.hits("/watch.html");

    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_run.site.pageUrl(), &started);
    QVERIFY(driver->m_stepOk);
    QVERIFY(driver->m_infoJson);
    QVERIFY(driver->m_subtitleLangs.contains("en"));
    QCOMPARE(started->count(), 0);
    QCOMPARE(m_run.server.hits("/watch.html"), pageHits);
    delete started;
}

void TestDrovitzObjAnalysis::staleInfoIsFetchedAndKept()
{
    delete analyse(m_run.site.pageUrl());
    TestClock clock(QDateTime::currentDateTime().addDays(10));

    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_run.site.pageUrl(), &started);
    // One info run; thumbnail and subtitle lists still come from the folder.
    QCOMPARE(started->count(), 1);
    QVERIFY(driver->m_stepOk);
    QVERIFY(driver->m_infoJson);
    QSettings config(driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    QCOMPARE(config.value("LoadJsonDate").toString(), Clock::today().toString("yyyy-MM-dd"));
    // The file just fetched is the one the cache now names.
    QVERIFY(QFileInfo::exists(config.value("LoadJsonName").toString()));
    delete started;
}

// yt-dlp says only "has no subtitles" when the site has no captions at all;
// with the record listing none, that answer is final.
void TestDrovitzObjAnalysis::pageWithoutSubtitlesMakesOneListRun()
{
    QSignalSpy *started = nullptr;
    DrovitzObj *driver = analyse(m_run.server.url("/nosubs.html"), &started);
    QVERIFY(driver->m_stepOk);
    QCOMPARE(started->count(), 3); // info, thumbnail, one subtitle list
    QVERIFY(driver->m_noSubtitles);
    QSettings config(driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    QCOMPARE(config.value("isLoadLang").toString(), QString("YES"));
    delete started;
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjAnalysis)
#include "test_drovitzobj_analysis.moc"
