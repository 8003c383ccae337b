#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "download/savefoldermove.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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
    void stopBetweenTheMoveAndItsRecordLeavesOneCopy_data();
    void stopBetweenTheMoveAndItsRecordLeavesOneCopy();

private:
    void addFileSystemRows();
    // A save folder on the sandbox's file system or on another one.
    QString saveFolder(bool otherFileSystem, const QString &name);
    // Starts a fresh driver on url as an item started again does, and returns
    // its record once the download has ended; null when it did not.
    DLJsonData *restart(const QString &url, const QString &folder, bool withSubtitles);
    // The files of the download cache named after the driver's download.
    static QStringList cachedFilesOf(const DrovitzObj *driver);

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
    const QString tag = otherFileSystem ? "other" : "same";
    const QString url = m_twoSubtitlesPage + "?stopped=" + tag;
    const QString folder = saveFolder(otherFileSystem, "subtitles-" + tag);
    if (folder.isEmpty())
        QSKIP("/dev/shm is no other file system here");

    // An ffmpeg that kills the downloader when asked for an srt copy.
    const QString tools = TestSandbox::makeFolder("killing-ffmpeg-" + tag);
    const QByteArray ffmpeg = QFile::encodeName(QStandardPaths::findExecutable("ffmpeg"));
    QVERIFY(TestFiles::write(tools + "/ffmpeg",
                             "#!/bin/sh\nfor last; do :; done\n"
                             "case \"$last\" in *.srt) kill -9 $PPID; exit 1;; esac\n"
                             "exec '" + ffmpeg + "' \"$@\"\n"));
    QVERIFY(QFile::setPermissions(tools + "/ffmpeg", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess downloader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", tools + ":" + environment.value("PATH"));
    downloader.setProcessEnvironment(environment);
    downloader.setProcessChannelMode(QProcess::ForwardedChannels);
    downloader.start(QCoreApplication::applicationDirPath() + "/stopped_downloader", {url, folder});
    QVERIFY(downloader.waitForFinished(DriverFixture::runGuardMs));
    QCOMPARE(downloader.exitStatus(), QProcess::CrashExit);
    const QStringList placed = QDir(folder).entryList(QDir::Files);
    QCOMPARE(placed.size(), 2);

    DLJsonData *record = restart(url, folder, true);
    QVERIFY(record);
    QCOMPARE(int(record->m_status), 3);
    const QFileInfo video(record->m_outputPath);
    QVERIFY2(placed.contains(video.fileName()), qPrintable(placed.join(", ")));
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    const QString stem = video.completeBaseName();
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
    QCOMPARE(cachedFilesOf(m_driver), QStringList());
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
    auto *move = m_driver->findChild<SaveFolderMove *>();
    QVERIFY(move);
    // Comes before the driver's own handler, which it keeps from running: the stop.
    QString placed;
    connect(move, &SaveFolderMove::finished, this, [&](const QString &target) {
        placed = target;
        disconnect(move, &SaveFolderMove::finished, m_driver, nullptr);
        m_driver->killProcess();
    });
    m_driver->startDownload(first);
    QTRY_VERIFY_WITH_TIMEOUT(!placed.isEmpty(), DriverFixture::runGuardMs);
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

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjRestores)
#include "test_drovitzobj_restores.moc"
