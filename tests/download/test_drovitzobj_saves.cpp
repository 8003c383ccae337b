#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediapages.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

// Downloads by the driver with the real yt-dlp against the local server: where
// the files land and under which names.
class TestDrovitzObjSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void downloadLandsInSaveFolder();
    void filesOfTheUserBesideTheNameAreKept_data();
    void filesOfTheUserBesideTheNameAreKept();
    void ogVideoOnlyPageSavesPlayableMp4_data();
    void ogVideoOnlyPageSavesPlayableMp4();
    void replacedFileOfAnEarlierDownloadIsFetchedAgain();
    void cacheFolderIsTakenLiterally_data();
    void cacheFolderIsTakenLiterally();
    void hlsDownloadIsSavedAsMp4_data();
    void hlsDownloadIsSavedAsMp4();
    void siteMediaThatIsNoVideoFails_data();
    void siteMediaThatIsNoVideoFails();
    void mp4ServedAsProgramIsSavedAsMp4();
    void subtitleThatIsAPlaylistIsNotCopied();
    void subtitlesNoNameCanHoldAreNamed_data();
    void subtitlesNoNameCanHoldAreNamed();

private:
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr)
    {
        return DriverRunSite::analyse(this, url, startedSpy);
    }
    // Analyses and downloads url into saveFolder in the tool's own format;
    // returns the file it saved, empty when the download failed.
    QString download(const QString &url, const QString &saveFolder);
    // An HLS playlist of the site's clip in one-second transport-stream
    // segments; its address, and the segment files in order in *segments.
    QString serveHls(QStringList *segments);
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

void TestDrovitzObjSaves::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestDrovitzObjSaves::cleanup()
{
    DriverRunSite::resetSettings();
    setSettingValue(QStringLiteral("DownloadTempFolder"), QString());
    qunsetenv("POMAREL_WORD");
}

void TestDrovitzObjSaves::downloadLandsInSaveFolder()
{
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_run.site.pageUrl());
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, "download-save");
    QVERIFY(record);

    QList<double> progress;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] { progress.append(record->m_progress); });
    sampler.start(5);
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));
    sampler.stop();

    QCOMPARE(finished.first().first().value<void *>(), static_cast<void *>(record));
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_progress, 10000.0);
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i) >= progress.at(i - 1));
    QCOMPARE(QFileInfo(record->m_outputPath).absolutePath(), driver->m_saveFolder);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    QVERIFY(!QFileInfo::exists(record->m_workPath));
}

// The user's own subtitle, or a link planted where the video would go: the
// download takes the next free name for the video and all its subtitles.
void TestDrovitzObjSaves::filesOfTheUserBesideTheNameAreKept_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("own srt") << ".en.srt";
    QTest::newRow("dangling link at the video's name") << ".mp4";
}

void TestDrovitzObjSaves::filesOfTheUserBesideTheNameAreKept()
{
    QFETCH(QString, planted);
    downloadSpeedLimit = "";
    // A link of its own, so no earlier download of the page is taken as done.
    DrovitzObj *driver = analyse(m_run.site.pageUrl() + "?kept=" + QString::number(QTest::currentDataTag()[0]));
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, QStringLiteral("kept-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);
    driver->m_withSubtitles = true;
    driver->m_subtitleLang = "en";
    const QString stem = driver->m_saveFolder + "/" + driver->outputBaseName();
    const QString elsewhere = TestSandbox::makeFolder("elsewhere") + "/landed" + planted;
    if (planted == ".mp4")
        QVERIFY(QFile::link(elsewhere, stem + planted));
    else
        QVERIFY(TestFiles::write(stem + planted, "the user's own"));

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_outputPath, stem + " (0).mp4");
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(stem + " (0).en.srt").contains("-->"), DriverFixture::runGuardMs);
    QVERIFY(!QFileInfo::exists(elsewhere));
    if (planted == ".mp4")
        QCOMPARE(QFile::symLinkTarget(stem + planted), elsewhere);
    else
        QCOMPARE(TestFiles::read(stem + planted), QByteArray("the user's own"));
}

// The record has no format list: its one format is the record itself, with
// its extension; a title that cleaning empties gives way to the video's id.
void TestDrovitzObjSaves::ogVideoOnlyPageSavesPlayableMp4_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("titled") << "/og.html" << "OG video only.mp4";
    QTest::newRow("title of dots and slashes") << "/ogdots.html" << "clip.mp4";
}

void TestDrovitzObjSaves::ogVideoOnlyPageSavesPlayableMp4()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_run.server.url(path));
    QVERIFY(driver->m_infoJson);
    QCOMPARE(driver->m_infoJson->m_formats.size(), 1);
    QCOMPARE(driver->m_infoJson->m_formats.first()->ext, QString("mp4"));
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, QStringLiteral("og-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_outputPath, driver->m_saveFolder + "/" + fileName);
    const MediaProbe probe = MediaProbe::probe(record->m_outputPath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
}

QString TestDrovitzObjSaves::download(const QString &url, const QString &saveFolder)
{
    DrovitzObj *driver = analyse(url);
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, "download-scratch");
    if (!record)
        return QString();
    driver->m_saveFolder = saveFolder;
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    if (!finished.wait(DriverFixture::runGuardMs) || record->m_status != 3)
        return QString();
    return record->m_outputPath;
}

// A link downloaded before whose file the user deleted, while another video of
// the same title has taken its name since: the link's own bytes are fetched
// again under a free name, and the other video stays as it was.
void TestDrovitzObjSaves::replacedFileOfAnEarlierDownloadIsFetchedAgain()
{
    downloadSpeedLimit = "";
    const QString otherClip = TestSandbox::makeFolder("other-clip") + "/clip.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 1;
    options.colour = "red";
    QString error;
    QVERIFY2(ClipMaker::make(otherClip, options, &error), qPrintable(error));
    m_run.server.serveFile("/first/clip.mp4", m_run.site.clipPath(), "video/mp4");
    m_run.server.serveFile("/other/clip.mp4", otherClip, "video/mp4");
    const QString firstLink = m_run.server.url("/first/clip.mp4");
    const QByteArray firstBytes = TestFiles::read(m_run.site.clipPath());
    const QByteArray otherBytes = TestFiles::read(otherClip);
    QVERIFY(firstBytes != otherBytes);
    const QString saveFolder = TestSandbox::makeFolder("replaced");
    const QString name = saveFolder + "/clip.mp4";

    QCOMPARE(download(firstLink, saveFolder), name);
    QCOMPARE(TestFiles::read(name), firstBytes);
    QVERIFY(QFile::remove(name));
    QCOMPARE(download(m_run.server.url("/other/clip.mp4"), saveFolder), name);
    QCOMPARE(TestFiles::read(name), otherBytes);
    const QDateTime otherWritten = QFileInfo(name).lastModified();

    const int fetched = m_run.server.hits("/first/clip.mp4");
    const QString again = download(firstLink, saveFolder);
    QVERIFY(m_run.server.hits("/first/clip.mp4") > fetched);
    QCOMPARE(again, saveFolder + "/clip (0).mp4");
    QCOMPARE(TestFiles::read(again), firstBytes);
    QCOMPARE(TestFiles::read(name), otherBytes);
    QCOMPARE(QFileInfo(name).lastModified(), otherWritten);
}

// A cache folder named with what the downloader expands in its paths and
// templates: analysis and download keep to the folders the program made.
void TestDrovitzObjSaves::cacheFolderIsTakenLiterally_data()
{
    QTest::addColumn<QString>("cacheName");
    QTest::newRow("variable and doubled percent") << "cache $POMAREL_WORD 100%%";
    QTest::newRow("variable in braces") << "cache ${POMAREL_WORD}";
    QTest::newRow("template fields") << "cache %(title)s %(id)s %s";
    QTest::newRow("tilde") << "~cache ~";
}

void TestDrovitzObjSaves::cacheFolderIsTakenLiterally()
{
    QFETCH(QString, cacheName);
    static int round = 0;
    const QString tag = QString::number(++round);
    qputenv("POMAREL_WORD", "expanded");
    downloadSpeedLimit = "";
    const QString parent = TestSandbox::makeFolder("literal-" + tag);
    const QString cache = parent + "/" + cacheName;
    setSettingValue(QStringLiteral("DownloadTempFolder"), cache);

    // A link of its own, so no earlier analysis is reused.
    const QString url = m_run.site.pageUrl() + "?literal=" + tag;
    DrovitzObj *driver = analyse(url);
    const QString itemFolder = cache + "/" + DrovitzObj::md5Hex(url);
    QCOMPARE(driver->m_itemFolder, itemFolder);
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, "literal-save-" + tag);
    QVERIFY(record);
    QVERIFY(QFileInfo::exists(itemFolder + "/thumb.jpg"));
    QCOMPARE(QDir(itemFolder).entryList({"*.json"}, QDir::Files | QDir::Hidden).size(), 1);

    driver->m_withSubtitles = true;
    driver->m_subtitleLang = "en";
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    const QFileInfo output(record->m_outputPath);
    QTRY_VERIFY_WITH_TIMEOUT(
        TestFiles::read(output.path() + "/" + output.completeBaseName() + ".en.srt").contains("-->"),
        DriverFixture::runGuardMs);

    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(parent).entryList(everything), QStringList{cacheName});
    QCOMPARE(QDir(cache).entryList(everything), QStringList{DrovitzObj::md5Hex(url)});
}

QString TestDrovitzObjSaves::serveHls(QStringList *segments)
{
    const QString folder = TestSandbox::makeFolder("hls");
    if (!ClipMaker::runFfmpeg({"-y", "-i", m_run.site.clipPath(), "-c", "copy", "-f", "hls", "-hls_time", "1",
                               "-hls_list_size", "0", "-hls_segment_filename", folder + "/segment%d.ts",
                               folder + "/index.m3u8"}))
        return QString();
    const QDir dir(folder);
    for (const QString &name : dir.entryList({"segment*.ts"}, QDir::Files, QDir::Name)) {
        m_run.server.serveFile("/hls/" + name, dir.filePath(name), "video/mp2t");
        segments->append(dir.filePath(name));
    }
    m_run.server.serveFile("/hls/index.m3u8", dir.filePath("index.m3u8"), "application/vnd.apple.mpegurl");
    return m_run.server.url("/hls/index.m3u8");
}

void TestDrovitzObjSaves::hlsDownloadIsSavedAsMp4_data()
{
    QTest::addColumn<bool>("stoppedBeforeRemux");

    QTest::newRow("whole run") << false;
    // The downloader joined the segments under the work file's name and was
    // stopped before its remux; the next run takes that file as downloaded.
    QTest::newRow("stopped before the downloader's remux") << true;
}

void TestDrovitzObjSaves::hlsDownloadIsSavedAsMp4()
{
    QFETCH(bool, stoppedBeforeRemux);
    downloadSpeedLimit = "";
    QStringList segments;
    const QString playlist = serveHls(&segments);
    QVERIFY(!playlist.isEmpty());
    // A link of its own for each row, so that no earlier finish is reused.
    DrovitzObj *driver = analyse(playlist + "?stopped=" + QString::number(stoppedBeforeRemux));
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, QStringLiteral("hls-%1").arg(stoppedBeforeRemux));
    QVERIFY(record);
    QCOMPARE(record->m_selected->ext, QString("mp4"));
    const QString workPath = driver->tempFilePath(record, QString());
    if (stoppedBeforeRemux) {
        QByteArray joined;
        for (const QString &segment : qAsConst(segments))
            joined += TestFiles::read(segment);
        QVERIFY(TestFiles::write(workPath, joined));
        QCOMPARE(MediaProbe::probe(workPath).formatName, QString("mpegts"));
    }

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(QFileInfo(record->m_outputPath).suffix(), QString("mp4"));
    const MediaProbe saved = MediaProbe::probe(record->m_outputPath);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY2(saved.formatName.split(',').contains("mp4"), qPrintable(saved.formatName));
    QCOMPARE(saved.count("video"), 1);
    QCOMPARE(saved.count("audio"), 1);
    QVERIFY(qAbs(saved.durationSeconds - MediaProbe::probe(m_run.site.clipPath()).durationSeconds) < 0.5);
    QVERIFY(!QFileInfo::exists(workPath));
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

QString TestDrovitzObjSaves::serveHostilePage(const QString &path, const QString &mediaPath, const QByteArray &body,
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

DrovitzObj *TestDrovitzObjSaves::downloadPage(const QString &pageUrl, const QString &saveFolderName,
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

void TestDrovitzObjSaves::siteMediaThatIsNoVideoFails_data()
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
void TestDrovitzObjSaves::siteMediaThatIsNoVideoFails()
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
void TestDrovitzObjSaves::mp4ServedAsProgramIsSavedAsMp4()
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
void TestDrovitzObjSaves::subtitleThatIsAPlaylistIsNotCopied()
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

// A site's subtitle languages that no file name can hold: the video and the
// other subtitles are saved, and the driver names the ones it could not save.
void TestDrovitzObjSaves::subtitlesNoNameCanHoldAreNamed_data()
{
    QTest::addColumn<QString>("language"); // asked for
    QTest::addColumn<QStringList>("unsaved");
    const QString longLanguage(300, QLatin1Char('x'));
    QTest::newRow("all of them") << "All" << QStringList{"a/b", longLanguage};
    QTest::newRow("the one with a slash") << "a/b" << QStringList{"a/b"};
    QTest::newRow("one that saves") << "en" << QStringList();
}

void TestDrovitzObjSaves::subtitlesNoNameCanHoldAreNamed()
{
    QFETCH(QString, language);
    QFETCH(QStringList, unsaved);
    MediaPages::MediaElementPage page;
    page.title = QStringLiteral("Odd languages");
    page.sources = {{m_run.site.clipUrl(), "video/mp4"}};
    page.tracks = {{m_run.site.subtitleUrl(), "en"},
                   {m_run.site.subtitleUrl(), "a/b"},
                   {m_run.site.subtitleUrl(), QString(300, QLatin1Char('x'))}};
    const QString path = QStringLiteral("/odd-languages-%1.html").arg(QTest::currentDataTag()).replace(' ', '-');
    m_run.server.serveData(path, MediaPages::mediaElementPage(page), "text/html; charset=utf-8");
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_run.server.url(path));
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, QStringLiteral("odd-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);
    driver->m_withSubtitles = true;
    driver->m_subtitleLang = language;

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    QCOMPARE(driver->m_unsavedSubtitles, unsaved);
    const QString stem = record->m_outputPath.left(record->m_outputPath.lastIndexOf('.'));
    if (language != "a/b")
        QVERIFY(QFileInfo::exists(stem + ".en.vtt"));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjSaves)
#include "test_drovitzobj_saves.moc"
