// Downloads by the driver with the real yt-dlp of what ordinary sites send
// beside a video: sound in a kind the usual names do not cover, and subtitles
// in formats other than WebVTT. Each lands beside the video under a name of
// its own kind, or the row names what could not.
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

const QByteArray kSubRip = "1\n00:00:00,000 --> 00:00:01,000\nSubRip cue\n\n";
const QByteArray kTtml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<tt xmlns=\"http://www.w3.org/ns/ttml\">"
                         "<body><div><p begin=\"00:00:00.000\" end=\"00:00:01.000\">TTML cue</p></div></body></tt>\n";
const QByteArray kSsa = "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
                        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                        "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                        "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                        "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,"
                        "2,10,10,10,1\n\n[Events]\n"
                        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                        "Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,SSA cue\n";

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestDrovitzObjSiteFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void layerTwoSoundKeepsItsKind_data();
    void layerTwoSoundKeepsItsKind();
    void subtitlesOfEveryFormatArePlaced();

private:
    // Downloads the page's default format, with the subtitles of language
    // when one is given, into a save folder of its own where the user has
    // files at the video's name followed by each of plantedEndings; the
    // driver once its download ended, null when it never did.
    DrovitzObj *downloadPage(const QString &pagePath, const QString &language,
                             const QStringList &plantedEndings = QStringList());
    // The files named after the running download's work file left in the cache folder.
    static QStringList cachedFilesOf(const DrovitzObj *driver);

    DriverRunSite m_run;
    QString m_layerTwoSound;
};

void TestDrovitzObjSiteFiles::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
    m_layerTwoSound = TestSandbox::makeFolder("layer-two") + "/song.mp2";
    ClipMaker::Options options;
    options.audioOnly = true;
    QVERIFY2(ClipMaker::make(m_layerTwoSound, options, &error), qPrintable(error));
}

void TestDrovitzObjSiteFiles::cleanup()
{
    DriverRunSite::resetSettings();
}

DrovitzObj *TestDrovitzObjSiteFiles::downloadPage(const QString &pagePath, const QString &language,
                                                  const QStringList &plantedEndings)
{
    downloadSpeedLimit = "";
    DrovitzObj *driver = DriverRunSite::analyse(this, m_run.server.url(pagePath));
    QString folderName = QString(QTest::currentTestFunction()) + "-" + QTest::currentDataTag();
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, folderName.replace(' ', '-'));
    if (!record)
        return nullptr;
    for (const QString &ending : plantedEndings)
        TestFiles::write(driver->m_saveFolder + "/" + driver->outputBaseName() + ending, "the user's own");
    driver->m_withSubtitles = !language.isEmpty();
    driver->m_subtitleLang = language;
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    return finished.wait(DriverFixture::runGuardMs) ? driver : nullptr;
}

QStringList TestDrovitzObjSiteFiles::cachedFilesOf(const DrovitzObj *driver)
{
    return QDir(getDownloadTempFolder()).entryList({driver->tempBaseName(QString()) + ".*"}, QDir::Files | QDir::Hidden);
}

void TestDrovitzObjSiteFiles::layerTwoSoundKeepsItsKind_data()
{
    QTest::addColumn<QString>("soundPath");   // where the site serves it; its name gives the downloader's extension
    QTest::addColumn<QString>("type");        // what the page says of it; empty: nothing
    QTest::addColumn<QString>("extension");

    QTest::newRow("named mp2") << "/sitefiles/song.mp2" << "" << "mp2";
    QTest::newRow("named as a program") << "/sitefiles/song.exe" << "" << "mp2";
    // The downloader names the file by the type: ".mp3".
    QTest::newRow("typed as MPEG audio") << "/m/x.mp2" << "audio/mpeg" << "mp2";
}

// An <audio> page whose source is MPEG layer II sound: its own name stays
// where ffmpeg's writer of that kind of sound goes by that name; another
// becomes the sound's own kind, never mp3, whatever the page says it is.
void TestDrovitzObjSiteFiles::layerTwoSoundKeepsItsKind()
{
    QFETCH(QString, soundPath);
    QFETCH(QString, type);
    QFETCH(QString, extension);
    m_run.server.serveFile(soundPath, m_layerTwoSound, "application/octet-stream");
    MediaPages::MediaElementPage page;
    page.title = "Layer two " + QFileInfo(soundPath).suffix();
    page.element = "audio";
    page.sources = {{m_run.server.url(soundPath), type}};
    const QString pagePath = soundPath + ".html";
    m_run.server.serveData(pagePath, MediaPages::mediaElementPage(page), "text/html; charset=utf-8");

    DrovitzObj *driver = downloadPage(pagePath, QString());
    QVERIFY(driver);
    const DLJsonData *record = driver->m_runJson;
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(QFileInfo(record->m_outputPath).suffix(), extension);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_layerTwoSound));
}

// A page whose tracks the site sends in other formats than WebVTT, one per
// language: each lands beside the video as it came, with an srt copy where
// ffmpeg reads the format; one whose name there is the user's is named on the
// row and leaves the user's file as it was; nothing of them stays in the cache.
void TestDrovitzObjSiteFiles::subtitlesOfEveryFormatArePlaced()
{
    MediaPages::MediaElementPage page;
    page.title = "Subtitled in every format";
    page.sources = {{m_run.site.clipUrl(), "video/mp4"}};
    const QList<QPair<QString, QByteArray>> tracks{
        {"en.srt", kSubRip}, {"de.ttml", kTtml}, {"fr.ass", kSsa}, {"es.ttml", kTtml}};
    for (const auto &track : tracks) {
        const QString path = "/sitefiles/subs." + track.first;
        m_run.server.serveData(path, track.second, "application/octet-stream");
        page.tracks.append({m_run.server.url(path), track.first.section('.', 0, 0)});
    }
    m_run.server.serveData("/subtitled.html", MediaPages::mediaElementPage(page), "text/html; charset=utf-8");

    DrovitzObj *driver = downloadPage("/subtitled.html", "All", {".es.ttml"});
    QVERIFY(driver);
    const DLJsonData *record = driver->m_runJson;
    QCOMPARE(int(record->m_status), 3);
    const QFileInfo saved(record->m_outputPath);
    const QString stem = saved.path() + "/" + saved.completeBaseName();
    QCOMPARE(TestFiles::read(stem + ".en.srt"), kSubRip);
    QCOMPARE(TestFiles::read(stem + ".de.ttml"), kTtml);
    QCOMPARE(TestFiles::read(stem + ".fr.ass"), kSsa);
    QCOMPARE(TestFiles::read(stem + ".es.ttml"), QByteArray("the user's own"));
    QCOMPARE(driver->m_unsavedSubtitles, QStringList{"es"});
    QCOMPARE(cachedFilesOf(driver), QStringList());
    // The copies' jobs hold hidden files of their own until they have ended.
    QTRY_VERIFY_WITH_TIMEOUT(filesIn(saved.path()).filter(".pomarel-").isEmpty(), DriverFixture::runGuardMs);
    QVERIFY(TestFiles::read(stem + ".fr.srt").contains("SSA cue"));
    QCOMPARE(filesIn(saved.path()).filter(".srt"), QStringList({saved.completeBaseName() + ".en.srt",
                                                                 saved.completeBaseName() + ".fr.srt"}));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjSiteFiles)
#include "test_drovitzobj_sitefiles.moc"
