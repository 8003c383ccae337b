#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "pages/dlitemwidget.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishediteminfo.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "platform/toolprocess.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediapages.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mytablelistwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTimer>

namespace {

// Room for the history and a few small downloads, and little more.
constexpr int diskMegabytes = 16;

// From the download's start on, a second of the countdown becomes 50 ms. The
// downloader's watchdogs (600 s) then become 30 s, what a yt-dlp start can
// take on a busy machine before it writes a byte.
constexpr double failingRunScale = 0.05;

bool runCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

qint64 bytesOfFiles(const QString &folder, const QString &nameFilter)
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList({nameFilter}, QDir::Files))
        bytes += file.size();
    return bytes;
}

} // namespace

// The download cache on a small disk of its own (a tmpfs, which needs root):
// a download fills it. The row says so, naming the folder, and no attempt
// goes into the full disk again until it has room.
class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fullDiskIsSaidAndNotFilledAgain();
    void fullDiskInTheMergeIsSaid();

private:
    // Fills the small disk but room bytes.
    bool fillDiskLeaving(qint64 room);
    DLItemData *addItem(const QString &link);
    // Waits for the item's download to end, its countdown then scaled.
    bool waitForFailure(DLItemData *item);
    // The row of the failed item says the full disk, and its countdown holds
    // for twice a whole countdown.
    void verifyFullDiskSaidAndHeld(DLItemData *item);

    PageFixture m_fx;
    QString m_disk;
    QString m_cache;
    QString m_filler;
    bool m_mounted = false;
    // The sound of the larger DASH set, in bytes.
    qint64 m_dashSoundBytes = 0;
    TestClock m_clock;
};

void TestFullDisk::initTestCase()
{
    initPomarelResources();
    m_disk = TestSandbox::makeFolder("smalldisk");
    m_filler = m_disk + "/filler";
    m_mounted = runCommand("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=%1m").arg(diskMegabytes), "tmpfs",
                                     m_disk});
    if (!m_mounted)
        QSKIP("A small disk is a tmpfs, which only root can mount.");
    QString error;
    QVERIFY2(m_fx.startSite(&error), qPrintable(error));
    m_fx.server.serveEndless("/endless.mp4", QByteArray(64 * 1024, 'v'), "video/mp4");
    MediaPages::PageInfo endless;
    endless.title = QStringLiteral("Endless Video");
    endless.videoUrl = m_fx.server.url("/endless.mp4");
    m_fx.server.serveData("/endless.html", MediaPages::videoPage(endless), "text/html; charset=utf-8");
    // Large enough that half its video is far more than what the tmpfs
    // takes for the bookkeeping of the download.
    const QString clip = TestSandbox::makeFolder("largerclip") + "/clip.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 10;
    options.size = QSize(640, 480);
    QVERIFY2(ClipMaker::make(clip, options, &error), qPrintable(error));
    const QString manifest = MediaPages::makeDash(clip, TestSandbox::makeFolder("largerdash"), &error);
    QVERIFY2(!manifest.isEmpty(), qPrintable(error));
    m_fx.server.serveFolder("/largerdash", QFileInfo(manifest).absolutePath());
    m_dashSoundBytes = bytesOfFiles(QFileInfo(manifest).absolutePath(), "*stream1*");
    QVERIFY(m_dashSoundBytes > 0);
}

void TestFullDisk::cleanupTestCase()
{
    if (m_mounted)
        runCommand("umount", {"-l", m_disk});
}

void TestFullDisk::init()
{
    static int round = 0;
    m_fx.beginRound();
    // The history and the downloader's working files go to the small disk.
    m_cache = m_disk + "/cache" + QString::number(++round);
    QVERIFY(QDir().mkpath(m_cache));
    setSettingValue("DownloadTempFolder", m_cache);
    setSettingValue("AutoDL_Enabled", "TRUE");
    m_fx.makePage();
    m_fx.page->autoReDownload = true;
    QVERIFY(m_fx.loadEmptyHistory());
    m_clock.setIntervalScale(1.0);
}

void TestFullDisk::cleanup()
{
    m_fx.endRound();
    // The next test has the small disk to itself.
    QFile::remove(m_filler);
    if (m_cache.startsWith(m_disk + "/cache"))
        QDir(m_cache).removeRecursively();
}

bool TestFullDisk::fillDiskLeaving(qint64 room)
{
    const qint64 fillerBytes = QStorageInfo(m_disk).bytesAvailable() - room;
    return fillerBytes > 0 && TestFiles::write(m_filler, QByteArray(int(fillerBytes), 'f'));
}

DLItemData *TestFullDisk::addItem(const QString &link)
{
    return m_fx.page->addURL(link, true) ? m_fx.page->dlListWidget->items().first() : nullptr;
}

bool TestFullDisk::waitForFailure(DLItemData *item)
{
    if (!QTest::qWaitFor([item] { return item->m_state == DL_Downloading; }, PageFixture::toolTimeoutMs))
        return false;
    m_clock.setIntervalScale(failingRunScale);
    return QTest::qWaitFor([item] { return item->m_state != DL_Downloading; }, PageFixture::toolTimeoutMs);
}

void TestFullDisk::verifyFullDiskSaidAndHeld(DLItemData *item)
{
    QCOMPARE(item->m_state, int(DL_DownloadFailed));
    auto *row = static_cast<DLItemWidget *>(m_fx.page->dlListWidget->tableList->getItemWidget(item));
    QVERIFY(row);
    const QString said = "Download Failed. The disk holding " + QDir::toNativeSeparators(m_cache) + " is full.";
    QCOMPARE(row->statusLabel->text(), said);
    QSignalSpy ticks(item->m_timer_autoredl, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() > 120, 30000);
    QCOMPARE(item->m_state, int(DL_DownloadFailed));
    QCOMPARE(row->statusLabel->text(), said);
}

// A video that never ends fills the disk.
void TestFullDisk::fullDiskIsSaidAndNotFilledAgain()
{
    // An earlier download finishes while the disk has room.
    QVERIFY(m_fx.page->addURL(m_fx.servePage("/earlier.html", "Earlier Video"), true));
    FinishedListWidget *finished = m_fx.page->finishedListWidget;
    QTRY_COMPARE_WITH_TIMEOUT(finished->finishedCount, 1, PageFixture::toolTimeoutMs);
    const QString earlierFile = static_cast<FinishedItemInfo *>(finished->tableList->dataList.first())->filePath;
    const QByteArray earlierBytes = TestFiles::read(earlierFile);
    QVERIFY(!earlierBytes.isEmpty());
    QVERIFY(fillDiskLeaving(2 * 1024 * 1024));

    DLItemData *item = addItem(m_fx.server.url("/endless.html"));
    QVERIFY(item);
    QVERIFY(waitForFailure(item));
    verifyFullDiskSaidAndHeld(item);
    QCOMPARE(m_fx.server.hits("/endless.mp4"), 1);
    // The earlier download and its row are as they were.
    QCOMPARE(finished->finishedCount, 1);
    QCOMPARE(TestFiles::read(earlierFile), earlierBytes);

    // Room made on the disk: the countdown runs, and the download goes again.
    QVERIFY(QFile::remove(m_filler));
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.server.hits("/endless.mp4") == 2, 30000);
}

// The separate video and sound of a DASH set fit on the disk, their merge by
// ffmpeg does not: once the video is in, the disk keeps room for the sound
// and half the video.
void TestFullDisk::fullDiskInTheMergeIsSaid()
{
    DLItemData *item = addItem(m_fx.server.url("/largerdash/manifest.mpd"));
    QVERIFY(item);
    DrovitzObj *driver = item->m_dlObj;
    bool filled = false;
    QObject watcher;
    connect(driver->downLoadThread, &QProcess::started, &watcher, [&] {
        if (filled || driver->m_runType != DrovitzObj::Run_Audio)
            return;
        const qint64 video = QFileInfo(driver->m_infoJson->m_workPath).size();
        filled = fillDiskLeaving(m_dashSoundBytes + video / 2);
    });
    QVERIFY(waitForFailure(item));

    QVERIFY(filled);
    verifyFullDiskSaidAndHeld(item);
}

POMAREL_TEST_MAIN(TestFullDisk)
#include "test_fulldisk.moc"
