/*
 * Runs a real download through DrovitzObj against the fixture's local server, for a page whose
 * three subtitle tracks share one subtitle file but carry the languages "en", "a/b" and a
 * 300-character string. initTestCase starts the site once for every row. Each data row serves its
 * own page, analyses it, picks the default format and downloads with subtitles on. The checks are
 * the finished status, video bytes equal to the site's clip, the driver's m_unsavedSubtitles list,
 * and an .en.vtt file beside the video whenever English was among the asked languages. cleanup
 * resets settings between rows.
 */
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFileInfo>
#include <QSignalSpy>

// Downloads by the driver with the real yt-dlp against the local server:
// subtitles in languages that no file name can hold.
class TestDrovitzObjSubtitleNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void subtitlesNoNameCanHoldAreNamed_data();
    void subtitlesNoNameCanHoldAreNamed();

private:
    // Passes this test object and the optional spy straight to DriverRunSite::analyse.
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr)
    {
        return DriverRunSite::analyse(this, url, startedSpy);
    }

    // The local server and site, started once in initTestCase and shared by every row.
    DriverRunSite m_run;
};

void TestDrovitzObjSubtitleNames::initTestCase()
{
    QString error;
    // A failed start stops the whole test case and shows the error text it reported.
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestDrovitzObjSubtitleNames::cleanup()
{
    // Runs after every row so that no row sees settings another row changed.
    DriverRunSite::resetSettings();
}

// A site's subtitle languages that no file name can hold: the video and the
// other subtitles are saved, and the driver names the ones it could not save.
void TestDrovitzObjSubtitleNames::subtitlesNoNameCanHoldAreNamed_data()
{
    QTest::addColumn<QString>("language"); // asked for
    QTest::addColumn<QStringList>("unsaved");
    // Far longer than a single file name can be on common file systems, so a subtitle file named
    // with it cannot be created.
    const QString longLanguage(300, QLatin1Char('x'));
    // Asking for All tries every track: en saves, and the two unsaveable languages are listed in
    // track order.
    QTest::newRow("all of them") << "All" << QStringList{"a/b", longLanguage};
    QTest::newRow("the one with a slash") << "a/b" << QStringList{"a/b"};
    // Only English is asked for, so the unsaved list must stay empty.
    QTest::newRow("one that saves") << "en" << QStringList();
}

void TestDrovitzObjSubtitleNames::subtitlesNoNameCanHoldAreNamed()
{
    QFETCH(QString, language);
    QFETCH(QStringList, unsaved);
    MediaPages::MediaElementPage page;
    page.title = QStringLiteral("Odd languages");
    page.sources = {{m_run.site.clipUrl(), "video/mp4"}};
    // All three tracks point at the same subtitle file, so only the language decides whether a
    // save can succeed.
    page.tracks = {{m_run.site.subtitleUrl(), "en"},
                   {m_run.site.subtitleUrl(), "a/b"},
                   {m_run.site.subtitleUrl(), QString(300, QLatin1Char('x'))}};
    // Example: the tag "all of them" gives /odd-languages-all-of-them.html, so each row analyses a
    // page of its own.
    const QString path = QStringLiteral("/odd-languages-%1.html").arg(QTest::currentDataTag()).replace(' ', '-');
    m_run.server.serveData(path, MediaPages::mediaElementPage(page), "text/html; charset=utf-8");
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_run.server.url(path));
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, QStringLiteral("odd-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);
    driver->m_withSubtitles = true;
    driver->m_subtitleLang = language;

    // The spy is made before the download starts, so a finish that comes quickly is still caught.
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    QCOMPARE(driver->m_unsavedSubtitles, unsaved);
    // Example: an output of /save/Odd.mp4 gives the stem /save/Odd, and the English track is then
    // looked for at /save/Odd.en.vtt.
    const QString stem = record->m_outputPath.left(record->m_outputPath.lastIndexOf('.'));
    // The a/b row asks for no English track, so only the other two rows expect the .en.vtt file.
    if (language != "a/b")
        QVERIFY(QFileInfo::exists(stem + ".en.vtt"));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjSubtitleNames)
#include "test_drovitzobj_subtitlenames.moc"
