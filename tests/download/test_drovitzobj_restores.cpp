#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloadleftovers.h"
#include "download/drovitzobj.h"
#include "download/history/dbmanagerthread.h"
#include "download/savefoldermove.h"
#include "download/subtitleplacement.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/download/historysteps.h"
#include "tests/download/loadreceiver.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>

// Downloads stopped around their end and started again, with the real yt-dlp:
// the save folder ends with one copy of the video and every subtitle, and
// nothing of the download stays in the cache.
class TestDrovitzObjRestores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void stopAmidTheSubtitlesEndsWithEverySubtitle_data();
    void stopAmidTheSubtitlesEndsWithEverySubtitle();
    void stopAmidTheSubtitlesIsFinishedByTheLoadWithEverySubtitle_data();
    void stopAmidTheSubtitlesIsFinishedByTheLoadWithEverySubtitle();
    void stopBetweenTheMoveAndItsRecordLeavesOneCopy_data();
    void stopBetweenTheMoveAndItsRecordLeavesOneCopy();
    void stopAfterAMergeIsPlacedIsFinishedByTheLoad();

private:
    void addFileSystemRows();
    // A save folder on the sandbox's file system or on another one.
    QString saveFolder(bool otherFileSystem, const QString &name);
    // Starts a fresh driver on url as an item started again does, and returns
    // its record once the download has ended; null when it did not.
    DLJsonData *restart(const QString &url, const QString &folder, bool withSubtitles);
    // The files of the download cache named after the driver's download.
    static QStringList cachedFilesOf(const DrovitzObj *driver);
    struct StoppedDownload
    {
        QString url;
        QString folder;
        // The names in folder after the stop.
        QStringList placed;
    };
    // Downloads the page of two subtitles, under a link and a save folder
    // named by name, in a program of its own, killed as it is about to make
    // the first srt copy: the video and that subtitle are in place, the
    // other subtitle is still in the cache and the finish is not recorded.
    // The folder is empty when there is no other file system to put it on.
    StoppedDownload stopAtTheFirstSrtCopy(bool otherFileSystem, const QString &name);
    // The subtitles of both languages lie beside video, each with its srt copy.
    static void verifyEverySubtitleBeside(const QString &video);
    // Starts m_driver's download of record and stops the program the moment
    // the file reached its name in the save folder, before its finish is
    // recorded; returns that name, empty when it did not come to that.
    QString stopAtThePlacement(DLJsonData *record);
    // Runs history's load as the next start does, its receiver already
    // connected, and then removes what the finishes recorded left in the cache.
    static bool loadAsTheNextStart(DBManagerThread &history);

    DriverRunSite m_run;
    QString m_twoSubtitlesPage;
    std::unique_ptr<QTemporaryDir> m_otherFileSystem;
    DrovitzObj *m_driver = nullptr;
};

void TestDrovitzObjRestores::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
    m_run.server.serveData("/subs.de.vtt", MediaPages::webVtt({"Erster", "Zweiter"}), "text/vtt");
    MediaPages::MediaElementPage page;
    page.title = "Two Languages";
    page.sources = {{m_run.site.clipUrl(), "video/mp4"}};
    page.tracks = {{m_run.site.subtitleUrl(), "en"}, {m_run.server.url("/subs.de.vtt"), "de"}};
    m_run.server.serveData("/two-subtitles.html", MediaPages::mediaElementPage(page), "text/html; charset=utf-8");
    m_twoSubtitlesPage = m_run.server.url("/two-subtitles.html");

    m_otherFileSystem = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/pomarel-restores-XXXXXX"));
    struct stat shm {};
    struct stat sandbox {};
    if (!m_otherFileSystem->isValid() || ::stat(qPrintable(m_otherFileSystem->path()), &shm) != 0
        || ::stat(qPrintable(TestSandbox::root()), &sandbox) != 0 || shm.st_dev == sandbox.st_dev)
        m_otherFileSystem.reset();
}

void TestDrovitzObjRestores::cleanup()
{
    delete m_driver;
    m_driver = nullptr;
    DriverRunSite::resetSettings();
}

void TestDrovitzObjRestores::addFileSystemRows()
{
    QTest::addColumn<bool>("otherFileSystem");
    QTest::newRow("save folder on the cache's file system") << false;
    QTest::newRow("save folder on another file system") << true;
}

QString TestDrovitzObjRestores::saveFolder(bool otherFileSystem, const QString &name)
{
    if (!otherFileSystem)
        return TestSandbox::makeFolder(name);
    if (!m_otherFileSystem)
        return QString();
    const QString folder = m_otherFileSystem->path() + "/" + name;
    return QDir().mkpath(folder) ? folder : QString();
}

DLJsonData *TestDrovitzObjRestores::restart(const QString &url, const QString &folder, bool withSubtitles)
{
    delete m_driver;
    m_driver = DriverRunSite::analyse(this, url);
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(m_driver, "unused");
    if (!record)
        return nullptr;
    m_driver->m_saveFolder = folder;
    m_driver->m_withSubtitles = withSubtitles;
    m_driver->m_subtitleLang = withSubtitles ? QStringLiteral("All") : QString();
    QSignalSpy finished(m_driver, &DrovitzObj::downloadFinished);
    m_driver->startDownload(record);
    return finished.wait(DriverFixture::runGuardMs) ? record : nullptr;
}

QStringList TestDrovitzObjRestores::cachedFilesOf(const DrovitzObj *driver)
{
    const QString base = driver->tempBaseName(QString());
    return QDir(getDownloadTempFolder()).entryList({base + "*"}, QDir::Files | QDir::Hidden);
}

// The program is killed at the srt copy of the first subtitle, just after the
// video and that subtitle were placed; started again, it moves the other
// subtitle, makes both srt copies and takes the download's copy out of the cache.
void TestDrovitzObjRestores::stopAmidTheSubtitlesEndsWithEverySubtitle_data()
{
    addFileSystemRows();
}

void TestDrovitzObjRestores::stopAmidTheSubtitlesEndsWithEverySubtitle()
{
    QFETCH(bool, otherFileSystem);
    const StoppedDownload stopped = stopAtTheFirstSrtCopy(otherFileSystem, "subtitles");
    if (stopped.folder.isEmpty())
        QSKIP("/dev/shm is no other file system here");
    QCOMPARE(stopped.placed.size(), 2);

    DLJsonData *record = restart(stopped.url, stopped.folder, true);
    QVERIFY(record);
    QCOMPARE(int(record->m_status), 3);
    const QFileInfo video(record->m_outputPath);
    QVERIFY2(stopped.placed.contains(video.fileName()), qPrintable(stopped.placed.join(", ")));
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    verifyEverySubtitleBeside(record->m_outputPath);
    QCOMPARE(cachedFilesOf(m_driver), QStringList());
}

// The same stop, then the next start: its load finishes the download from
// the record of the move, never asking about it, with both subtitles beside
// the video, both srt copies, and nothing of it left in the cache.
void TestDrovitzObjRestores::stopAmidTheSubtitlesIsFinishedByTheLoadWithEverySubtitle_data()
{
    addFileSystemRows();
}

void TestDrovitzObjRestores::stopAmidTheSubtitlesIsFinishedByTheLoadWithEverySubtitle()
{
    QFETCH(bool, otherFileSystem);
    const StoppedDownload stopped = stopAtTheFirstSrtCopy(otherFileSystem, "loaded");
    if (stopped.folder.isEmpty())
        QSKIP("/dev/shm is no other file system here");
    QCOMPARE(stopped.placed.size(), 2);
    // The row the item had written for the download, in the format of the
    // working file the record of the move names.
    const QString cache = getDownloadTempFolder();
    const QSettings config(cache + "/" + getStringMd5(stopped.url) + "/config.ini", QSettings::IniFormat);
    const QStringList moves = config.allKeys().filter(QRegularExpression("^placing:"));
    QCOMPARE(moves.size(), 1);
    const QString md5 = QFileInfo(moves.first().mid(QStringLiteral("placing:").size())).baseName();
    {
        DBManagerThread seeding;
        HistorySteps::addAnalysedLink(seeding, stopped.url, md5);
    }

    DBManagerThread history;
    LoadReceiver receiver(history, false);
    QVERIFY(loadAsTheNextStart(history));

    QCOMPARE(receiver.askedCounts, QList<int>());
    const int row = receiver.deliveredUrls().indexOf(stopped.url);
    QVERIFY(row >= 0);
    QCOMPARE(receiver.finishedFlags.at(row), 1);
    const QString video = receiver.finishedNames.at(row);
    QVERIFY2(stopped.placed.contains(QFileInfo(video).fileName()), qPrintable(stopped.placed.join(", ")));
    QCOMPARE(TestFiles::read(video), TestFiles::read(m_run.site.clipPath()));
    verifyEverySubtitleBeside(video);
    QCOMPARE(QDir(cache).entryList({md5 + "*"}, QDir::Files | QDir::Hidden), QStringList());
}

TestDrovitzObjRestores::StoppedDownload TestDrovitzObjRestores::stopAtTheFirstSrtCopy(bool otherFileSystem,
                                                                                      const QString &name)
{
    const QString tag = name + (otherFileSystem ? "-other" : "-same");
    StoppedDownload stopped;
    stopped.url = m_twoSubtitlesPage + "?stopped=" + tag;
    stopped.folder = saveFolder(otherFileSystem, tag);
    if (stopped.folder.isEmpty())
        return stopped;
    // An ffmpeg that kills the downloader when asked for an srt copy.
    const QString tools = TestSandbox::makeFolder("killing-ffmpeg-" + tag);
    const QByteArray ffmpeg = QFile::encodeName(QStandardPaths::findExecutable("ffmpeg"));
    if (!TestFiles::write(tools + "/ffmpeg",
                          "#!/bin/sh\nfor last; do :; done\n"
                          "case \"$last\" in *.srt) kill -9 $PPID; exit 1;; esac\n"
                          "exec '" + ffmpeg + "' \"$@\"\n")
        || !QFile::setPermissions(tools + "/ffmpeg", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return stopped;
    QProcess downloader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", tools + ":" + environment.value("PATH"));
    downloader.setProcessEnvironment(environment);
    downloader.setProcessChannelMode(QProcess::ForwardedChannels);
    downloader.start(QCoreApplication::applicationDirPath() + "/stopped_downloader", {stopped.url, stopped.folder});
    if (downloader.waitForFinished(DriverFixture::runGuardMs) && downloader.exitStatus() == QProcess::CrashExit)
        stopped.placed = QDir(stopped.folder).entryList(QDir::Files);
    return stopped;
}

QString TestDrovitzObjRestores::stopAtThePlacement(DLJsonData *record)
{
    auto *move = m_driver->findChild<SaveFolderMove *>();
    if (!move)
        return QString();
    // Comes before the driver's own handler, which it keeps from running: the stop.
    QString placed;
    connect(move, &SaveFolderMove::finished, this, [&](const QString &target) {
        placed = target;
        disconnect(move, &SaveFolderMove::finished, m_driver, nullptr);
        m_driver->killProcess();
    });
    m_driver->startDownload(record);
    const bool stopped = QTest::qWaitFor([&placed] { return !placed.isEmpty(); }, DriverFixture::runGuardMs);
    disconnect(move, &SaveFolderMove::finished, this, nullptr);
    return stopped ? placed : QString();
}

bool TestDrovitzObjRestores::loadAsTheNextStart(DBManagerThread &history)
{
    history.setPlacementFinisher(&SubtitlePlacement::placeBeside);
    if (!LoadReceiver::runLoad(history))
        return false;
    DownloadLeftovers(getDownloadTempFolder()).removeFinishedWorkFiles();
    return true;
}

void TestDrovitzObjRestores::verifyEverySubtitleBeside(const QString &video)
{
    const QFileInfo placed(video);
    const QString folder = placed.path();
    const QString stem = placed.completeBaseName();
    for (const QString lang : {"de", "en"}) {
        QVERIFY(TestFiles::read(folder + "/" + stem + "." + lang + ".vtt").contains("-->"));
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(folder + "/" + stem + "." + lang + ".srt").contains("-->"),
                                 DriverFixture::runGuardMs);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 5);
    // The kill came as ffmpeg was to write the first srt copy: the hidden file
    // the job had made for it may stay, and nothing else of the program's.
    const QStringList hidden = QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.size() <= 1 && hidden.filter(QRegularExpression("\\.pomarel-[0-9a-f]+\\.srt$")) == hidden,
             qPrintable(hidden.join(", ")));
}

// The program is stopped the moment the video reached its name, before its
// finish is recorded: started again, it finishes with that file and fetches
// nothing. A file at that name that is not the download's is never taken.
void TestDrovitzObjRestores::stopBetweenTheMoveAndItsRecordLeavesOneCopy_data()
{
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("same file system") << false << false;
    QTest::newRow("another file system") << true << false;
    QTest::newRow("same file system, replaced meanwhile") << false << true;
    QTest::newRow("another file system, replaced meanwhile") << true << true;
}

void TestDrovitzObjRestores::stopBetweenTheMoveAndItsRecordLeavesOneCopy()
{
    QFETCH(bool, otherFileSystem);
    QFETCH(bool, replaced);
    downloadSpeedLimit.clear();
    const QString tag = QString::number(int(otherFileSystem)) + QString::number(int(replaced));
    const QString path = "/one-copy-" + tag + ".mp4";
    m_run.server.serveFile(path, m_run.site.clipPath(), "video/mp4");
    const QString url = m_run.server.url(path);
    const QString folder = saveFolder(otherFileSystem, "one-copy-" + tag);
    if (folder.isEmpty())
        QSKIP("/dev/shm is no other file system here");

    m_driver = DriverRunSite::analyse(this, url);
    DLJsonData *first = DriverRunSite::chooseDefaultFormat(m_driver, "unused");
    QVERIFY(first);
    m_driver->m_saveFolder = folder;
    const QString placed = stopAtThePlacement(first);
    QVERIFY(!placed.isEmpty());
    delete m_driver;
    m_driver = nullptr;
    const QByteArray clip = TestFiles::read(m_run.site.clipPath());
    QCOMPARE(TestFiles::read(placed), clip);
    const QByteArray other = QByteArray(clip.size(), 'x');
    if (replaced) {
        QVERIFY(QFile::remove(placed));
        QVERIFY(TestFiles::write(placed, other));
    }
    const int fetched = m_run.server.hits(path);

    DLJsonData *record = restart(url, folder, false);
    QVERIFY(record);
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(TestFiles::read(record->m_outputPath), clip);
    if (replaced) {
        QVERIFY(record->m_outputPath != placed);
        QCOMPARE(TestFiles::read(placed), other);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    } else {
        QCOMPARE(record->m_outputPath, placed);
        QCOMPARE(m_run.server.hits(path), fetched);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(placed).fileName()});
    }
    QCOMPARE(cachedFilesOf(m_driver), QStringList());
}

// A DASH link (picture and sound apart) stopped the moment their merge
// reached the save folder, before the finish is recorded: the next start's
// load finishes it with that file, and the start takes the picture, the sound
// and the merge's output out of the cache.
void TestDrovitzObjRestores::stopAfterAMergeIsPlacedIsFinishedByTheLoad()
{
    downloadSpeedLimit.clear();
    m_driver = DriverRunSite::analyse(this, m_run.site.manifestUrl());
    DLJsonData *record = m_driver->m_stepOk ? m_driver->m_infoJson : nullptr;
    QVERIFY(record);
    for (DLFormatItem *format : qAsConst(record->m_formats)) {
        if (format->kind == DL_FormatVideoOnly)
            record->m_selected = format;
    }
    QVERIFY(record->m_selected);
    m_driver->m_formatId = record->m_selected->format_id;
    m_driver->m_saveFolder = TestSandbox::makeFolder("merge-stopped");
    const QString placed = stopAtThePlacement(record);
    QVERIFY(!placed.isEmpty());
    const QByteArray merged = TestFiles::read(placed);
    const QString url = m_driver->m_url;
    const QStringList stems{m_driver->tempBaseName(QString()), m_driver->tempBaseName("audio")};
    delete m_driver;
    m_driver = nullptr;
    QVERIFY(!QDir(getDownloadTempFolder()).entryList({stems.last() + "*"}, QDir::Files).isEmpty());
    {
        DBManagerThread seeding;
        HistorySteps::addAnalysedLink(seeding, url, stems.first());
    }

    DBManagerThread history;
    LoadReceiver receiver(history, false);
    QVERIFY(loadAsTheNextStart(history));

    QCOMPARE(receiver.askedCounts, QList<int>());
    const int row = receiver.deliveredUrls().indexOf(url);
    QVERIFY(row >= 0);
    QCOMPARE(receiver.finishedFlags.at(row), 1);
    QCOMPARE(receiver.finishedNames.at(row), placed);
    QCOMPARE(TestFiles::read(placed), merged);
    for (const QString &stem : stems)
        QCOMPARE(QDir(getDownloadTempFolder()).entryList({stem + "*"}, QDir::Files | QDir::Hidden), QStringList());
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjRestores)
#include "test_drovitzobj_restores.moc"
