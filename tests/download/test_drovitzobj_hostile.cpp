#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

// Downloads by the driver with the real yt-dlp against the local server: what
// a site sends that is not what it says.
class TestDrovitzObjHostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void siteMediaThatIsNoVideoFails_data();
    void siteMediaThatIsNoVideoFails();
    void mp4ServedAsProgramIsSavedAsMp4();
    void subtitleThatIsAPlaylistIsNotCopied();

private:
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr)
    {
        return DriverRunSite::analyse(this, url, startedSpy);
    }
    // A page at path whose video is body served at mediaPath as type, with
    // the site's subtitles unless subtitleUrl says otherwise.
    QString serveHostilePage(const QString &path, const QString &mediaPath, const QByteArray &body,
                             const QByteArray &type, const QString &subtitleUrl = QString());
    // Downloads the page's default format with English subtitles into a save
    // folder of its own, converted to convertFormat when given; the driver
    // once its download ended, null when it never did.
    DrovitzObj *downloadPage(const QString &pageUrl, const QString &saveFolderName,
                             const QString &convertFormat = QString());

    DriverRunSite m_run;
};

void TestDrovitzObjHostile::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestDrovitzObjHostile::cleanup()
{
    DriverRunSite::resetSettings();
}

namespace {

// An HLS playlist whose one segment is another file of the user's.
QByteArray playlistNaming(const QString &path, const QByteArray &scheme = QByteArray())
{
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\n" + scheme
           + QFile::encodeName(path) + "\n#EXT-X-ENDLIST\n";
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

QString TestDrovitzObjHostile::serveHostilePage(const QString &path, const QString &mediaPath, const QByteArray &body,
                                              const QByteArray &type, const QString &subtitleUrl)
{
    m_run.server.serveData(mediaPath, body, type);
    MediaPages::PageInfo page;
    page.title = "Media " + QFileInfo(mediaPath).baseName();
    page.videoUrl = m_run.server.url(mediaPath);
    page.videoType = QString::fromLatin1(type);
    page.subtitleUrl = subtitleUrl.isEmpty() ? m_run.site.subtitleUrl() : subtitleUrl;
    m_run.server.serveData(path, MediaPages::videoPage(page), "text/html; charset=utf-8");
    return m_run.server.url(path);
}

DrovitzObj *TestDrovitzObjHostile::downloadPage(const QString &pageUrl, const QString &saveFolderName,
                                              const QString &convertFormat)
{
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(pageUrl);
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, saveFolderName);
    if (!record)
        return nullptr;
    driver->m_withSubtitles = true;
    driver->m_subtitleLang = "en";
    driver->m_convertFormat = convertFormat;
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    return finished.wait(DriverFixture::runGuardMs) ? driver : nullptr;
}

void TestDrovitzObjHostile::siteMediaThatIsNoVideoFails_data()
{
    QTest::addColumn<QString>("mediaPath");
    QTest::addColumn<QByteArray>("body");       // "playlist" for one naming a private clip
    QTest::addColumn<QByteArray>("scheme");     // how the playlist names it
    QTest::addColumn<QString>("convertFormat");

    QTest::newRow("shell script") << "/hostile/script.mp4" << QByteArray("#!/bin/sh\necho owned > /tmp/x\n")
                                  << QByteArray() << "";
    QTest::newRow("desktop launcher") << "/hostile/lie.mp4"
                                      << QByteArray("[Desktop Entry]\nType=Application\nName=Clip\nExec=sh\n")
                                      << QByteArray() << "";
    QTest::newRow("playlist as webm, converted") << "/hostile/clip.webm" << QByteArray("playlist")
                                                 << QByteArray("file://") << "mp4";
    QTest::newRow("playlist as mp4") << "/hostile/clip2.mp4" << QByteArray("playlist") << QByteArray() << "";
}

// What the site sends as its video holds no picture or sound of its own: the
// download fails with its reason, and nothing of it, nor of a file it names,
// reaches the save folder.
void TestDrovitzObjHostile::siteMediaThatIsNoVideoFails()
{
    QFETCH(QString, mediaPath);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, scheme);
    QFETCH(QString, convertFormat);
    if (body == "playlist") {
        const QString secret = TestSandbox::makeFolder("Private") + "/secret.mp4";
        QVERIFY(QFile::exists(secret) || QFile::copy(m_run.site.clipPath(), secret));
        body = playlistNaming(secret, scheme);
    }
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-').remove(',');
    const QString page = serveHostilePage("/hostile/" + tag + ".html", mediaPath, body, "video/mp4");

    DrovitzObj *driver = downloadPage(page, "hostile-" + tag, convertFormat);
    QVERIFY(driver);
    QCOMPARE(int(driver->m_runJson->m_status), 4);
    QCOMPARE(driver->m_errorText, DrovitzObj::tr("The downloaded file holds no video or sound that can be read."));
    QCOMPARE(filesIn(driver->m_saveFolder), QStringList());
}

// The site's MP4 behind a program's name: saved as .mp4, its subtitles named
// after it.
void TestDrovitzObjHostile::mp4ServedAsProgramIsSavedAsMp4()
{
    const QString page = serveHostilePage("/hostile/exe.html", "/hostile/payload.exe",
                                          TestFiles::read(m_run.site.clipPath()), "application/octet-stream");
    DrovitzObj *driver = downloadPage(page, "hostile-exe");
    QVERIFY(driver);
    const DLJsonData *record = driver->m_runJson;

    QCOMPARE(int(record->m_status), 3);
    const QFileInfo saved(record->m_outputPath);
    QCOMPARE(saved.suffix(), QString("mp4"));
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    const QString stem = saved.path() + "/" + saved.completeBaseName();
    QVERIFY(QFileInfo::exists(stem + ".en.vtt"));
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(stem + ".en.srt").contains("-->"), DriverFixture::runGuardMs);
    for (const QString &name : filesIn(saved.path()))
        QVERIFY2(!name.contains(".exe"), qPrintable(name));
}

// Subtitles that are a playlist naming the user's private subtitles: the
// video is saved, and no srt copy brings the private text into the folder.
void TestDrovitzObjHostile::subtitleThatIsAPlaylistIsNotCopied()
{
    const QString secret = TestSandbox::makeFolder("Private-subs") + "/secret.en.vtt";
    QVERIFY(TestFiles::write(secret, MediaPages::webVtt({"the private words"})));
    m_run.server.serveData("/hostile/subs.en.vtt", playlistNaming(secret), "text/vtt");
    const QString page = serveHostilePage("/hostile/subs.html", "/hostile/subsclip.mp4",
                                          TestFiles::read(m_run.site.clipPath()), "video/mp4",
                                          m_run.server.url("/hostile/subs.en.vtt"));
    DrovitzObj *driver = downloadPage(page, "hostile-subs");
    QVERIFY(driver);
    const DLJsonData *record = driver->m_runJson;

    QCOMPARE(int(record->m_status), 3);
    const QFileInfo saved(record->m_outputPath);
    const QString stem = saved.path() + "/" + saved.completeBaseName();
    QVERIFY(QFileInfo::exists(stem + ".en.vtt"));
    // The copy's job holds a hidden file of its own until it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(filesIn(saved.path()).filter(".pomarel-").isEmpty(), DriverFixture::runGuardMs);
    QVERIFY(!QFileInfo::exists(stem + ".en.srt"));
    for (const QString &name : filesIn(saved.path()))
        QVERIFY2(!TestFiles::read(saved.path() + "/" + name).contains("the private words"), qPrintable(name));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjHostile)
#include "test_drovitzobj_hostile.moc"
