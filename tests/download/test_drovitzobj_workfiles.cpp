/*
 * Runs real downloads through DrovitzObj against the fixture's local server to check where
 * analysis and download put their files. One test sets the DownloadTempFolder setting to a folder
 * whose name holds shell variables, percent signs, output-template fields or a tilde. It then
 * checks that the item folder is that literal path plus the link's md5, and that nothing else
 * appears beside it or inside it. The other test serves the site's clip as an HLS playlist and
 * checks for a one-video, one-audio MP4 of the clip's length. That must also hold when a joined
 * transport-stream file already sits under the work file's name. cleanup clears the setting and
 * the POMAREL_WORD variable that the first test sets.
 */
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

// Downloads by the driver with the real yt-dlp against the local server: the
// cache folder and the work file a download goes through.
class TestDrovitzObjWorkFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cacheFolderIsTakenLiterally_data();
    void cacheFolderIsTakenLiterally();
    void hlsDownloadIsSavedAsMp4_data();
    void hlsDownloadIsSavedAsMp4();

private:
    // Passes this test object and the optional spy straight to DriverRunSite::analyse.
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr)
    {
        return DriverRunSite::analyse(this, url, startedSpy);
    }
    // An HLS playlist of the site's clip in one-second transport-stream
    // segments; its address, and the segment files in order in *segments.
    QString serveHls(QStringList *segments);

    // The local server and site, started once in initTestCase and shared by every test.
    DriverRunSite m_run;
};

void TestDrovitzObjWorkFiles::initTestCase()
{
    QString error;
    // A failed start stops the whole test case and shows the error text it reported.
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestDrovitzObjWorkFiles::cleanup()
{
    DriverRunSite::resetSettings();
    // The cache folder setting and the variable are cleared so no row inherits another row's
    // folder or expansion value.
    setSettingValue(QStringLiteral("DownloadTempFolder"), QString());
    qunsetenv("POMAREL_WORD");
}

// A cache folder named with what the downloader expands in its paths and
// templates: analysis and download keep to the folders the program made.
void TestDrovitzObjWorkFiles::cacheFolderIsTakenLiterally_data()
{
    QTest::addColumn<QString>("cacheName");
    // If anything expanded this name, $POMAREL_WORD would become "expanded" and %% would shrink to
    // a single %.
    QTest::newRow("variable and doubled percent") << "cache $POMAREL_WORD 100%%";
    QTest::newRow("variable in braces") << "cache ${POMAREL_WORD}";
    // Fields the downloader's output template would fill in with the title or the id.
    QTest::newRow("template fields") << "cache %(title)s %(id)s %s";
    // A leading tilde would turn into the home folder if the name were expanded.
    QTest::newRow("tilde") << "~cache ~";
}

void TestDrovitzObjWorkFiles::cacheFolderIsTakenLiterally()
{
    QFETCH(QString, cacheName);
    // The counter lives across rows, so each row gets its own parent folder and its own link.
    static int round = 0;
    const QString tag = QString::number(++round);
    // Gives the variable a value, so any expansion would produce a different name that the checks
    // below would see.
    qputenv("POMAREL_WORD", "expanded");
    downloadSpeedLimit = "";
    const QString parent = TestSandbox::makeFolder("literal-" + tag);
    const QString cache = parent + "/" + cacheName;
    setSettingValue(QStringLiteral("DownloadTempFolder"), cache);

    // A link of its own, so no earlier analysis is reused.
    const QString url = m_run.site.pageUrl() + "?literal=" + tag;
    DrovitzObj *driver = analyse(url);
    // Example: with cache "/p/cache ${POMAREL_WORD}", the item folder must be "/p/cache
    // ${POMAREL_WORD}/" plus the md5 of the link, with no "expanded" in it.
    const QString itemFolder = cache + "/" + DrovitzObj::md5Hex(url);
    QCOMPARE(driver->m_itemFolder, itemFolder);
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, "literal-save-" + tag);
    QVERIFY(record);
    QVERIFY(QFileInfo::exists(itemFolder + "/thumb.jpg"));
    // Analysis must have written the thumbnail and exactly one json file, hidden ones included,
    // into the literal item folder.
    QCOMPARE(QDir(itemFolder).entryList({"*.json"}, QDir::Files | QDir::Hidden).size(), 1);

    // Subtitles are turned on so that the subtitle fetch also has to go through the literal cache
    // folder.
    driver->m_withSubtitles = true;
    driver->m_subtitleLang = "en";
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    const QFileInfo output(record->m_outputPath);
    // The .en.srt next to the video is polled rather than checked once, until it holds a cue
    // arrow.
    QTRY_VERIFY_WITH_TIMEOUT(
        TestFiles::read(output.path() + "/" + output.completeBaseName() + ".en.srt").contains("-->"),
        DriverFixture::runGuardMs);

    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // The parent may hold only the literal cache folder, and the cache only the item folder, so
    // any expanded or stray name fails here.
    QCOMPARE(QDir(parent).entryList(everything), QStringList{cacheName});
    QCOMPARE(QDir(cache).entryList(everything), QStringList{DrovitzObj::md5Hex(url)});
}

QString TestDrovitzObjWorkFiles::serveHls(QStringList *segments)
{
    const QString folder = TestSandbox::makeFolder("hls");
    // Copies the clip's streams into segments of about one second; a list size of 0 keeps every
    // segment in the playlist.
    if (!ClipMaker::runFfmpeg({"-y", "-i", m_run.site.clipPath(), "-c", "copy", "-f", "hls", "-hls_time", "1",
                               "-hls_list_size", "0", "-hls_segment_filename", folder + "/segment%d.ts",
                               folder + "/index.m3u8"}))
        return QString();
    const QDir dir(folder);
    // Each segment is served under /hls/, and its local path is appended in QDir::Name order.
    for (const QString &name : dir.entryList({"segment*.ts"}, QDir::Files, QDir::Name)) {
        m_run.server.serveFile("/hls/" + name, dir.filePath(name), "video/mp2t");
        segments->append(dir.filePath(name));
    }
    m_run.server.serveFile("/hls/index.m3u8", dir.filePath("index.m3u8"), "application/vnd.apple.mpegurl");
    // The playlist's address is what the test hands to analyse.
    return m_run.server.url("/hls/index.m3u8");
}

void TestDrovitzObjWorkFiles::hlsDownloadIsSavedAsMp4_data()
{
    QTest::addColumn<bool>("stoppedBeforeRemux");

    // The downloader handles the playlist on its own from start to end.
    QTest::newRow("whole run") << false;
    // The downloader joined the segments under the work file's name and was
    // stopped before its remux; the next run takes that file as downloaded.
    QTest::newRow("stopped before the downloader's remux") << true;
}

void TestDrovitzObjWorkFiles::hlsDownloadIsSavedAsMp4()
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
    // The default format chosen for the playlist must already carry the mp4 extension.
    QCOMPARE(record->m_selected->ext, QString("mp4"));
    // The work file the downloader writes to before its remux, which must be gone once the
    // download finishes.
    const QString workPath = driver->tempFilePath(record, QString());
    if (stoppedBeforeRemux) {
        QByteArray joined;
        // The segments are joined byte by byte, which gives a transport stream, as the probe then
        // confirms.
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
    // formatName is a comma-separated list such as "mov,mp4,m4a,…", so mp4 is looked for among its
    // parts.
    QVERIFY2(saved.formatName.split(',').contains("mp4"), qPrintable(saved.formatName));
    QCOMPARE(saved.count("video"), 1);
    QCOMPARE(saved.count("audio"), 1);
    // The saved duration must be within half a second of the source clip's.
    QVERIFY(qAbs(saved.durationSeconds - MediaProbe::probe(m_run.site.clipPath()).durationSeconds) < 0.5);
    QVERIFY(!QFileInfo::exists(workPath));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjWorkFiles)
#include "test_drovitzobj_workfiles.moc"
