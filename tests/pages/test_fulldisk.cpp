#include "download/dlitemdata.h"
#include "pages/dlitemwidget.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishediteminfo.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "tests/pages/pagefixture.h"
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

// Room for the history and one small download, and little more.
constexpr int diskMegabytes = 16;
constexpr qint64 roomLeftBytes = 2 * 1024 * 1024;

bool runCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// The download cache on a small disk of its own (a tmpfs, which needs root):
// a video that never ends fills it. The row says so, naming the folder, and no
// attempt goes into the full disk again until it has room.
class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { m_fx.endRound(); }

    void fullDiskIsSaidAndNotFilledAgain();

private:
    PageFixture m_fx;
    QString m_disk;
    bool m_mounted = false;
};

void TestFullDisk::initTestCase()
{
    initPomarelResources();
    m_disk = TestSandbox::makeFolder("smalldisk");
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
}

void TestFullDisk::cleanupTestCase()
{
    if (m_mounted)
        runCommand("umount", {"-l", m_disk});
}

void TestFullDisk::init()
{
    m_fx.beginRound();
    // The history and the downloader's working files go to the small disk.
    QVERIFY(QDir().mkpath(m_disk + "/cache"));
    setSettingValue("DownloadTempFolder", m_disk + "/cache");
    setSettingValue("AutoDL_Enabled", "TRUE");
    m_fx.makePage();
    m_fx.page->autoReDownload = true;
    QVERIFY(m_fx.loadEmptyHistory());
}

void TestFullDisk::fullDiskIsSaidAndNotFilledAgain()
{
    // An earlier download finishes while the disk has room.
    QVERIFY(m_fx.page->addURL(m_fx.servePage("/earlier.html", "Earlier Video"), true));
    FinishedListWidget *finished = m_fx.page->finishedListWidget;
    QTRY_COMPARE_WITH_TIMEOUT(finished->finishedCount, 1, PageFixture::toolTimeoutMs);
    const QString earlierFile = static_cast<FinishedItemInfo *>(finished->tableList->dataList.first())->filePath;
    const QByteArray earlierBytes = TestFiles::read(earlierFile);
    QVERIFY(!earlierBytes.isEmpty());
    const QString filler = m_disk + "/filler";
    const qint64 fillerBytes = QStorageInfo(m_disk).bytesAvailable() - roomLeftBytes;
    QVERIFY(TestFiles::write(filler, QByteArray(int(fillerBytes), 'f')));

    QVERIFY(m_fx.page->addURL(m_fx.server.url("/endless.html"), true));
    DLItemData *item = m_fx.page->dlListWidget->items().first();
    QTRY_COMPARE_WITH_TIMEOUT(item->m_state, int(DL_Downloading), PageFixture::toolTimeoutMs);
    // A countdown of a second a tick becomes one of 10 ms.
    TestClock clock;
    clock.setIntervalScale(0.01);
    QTRY_COMPARE_WITH_TIMEOUT(item->m_state, int(DL_DownloadFailed), PageFixture::toolTimeoutMs);

    auto *row = static_cast<DLItemWidget *>(m_fx.page->dlListWidget->tableList->getItemWidget(item));
    QVERIFY(row);
    const QString said = "Download Failed. The disk holding " + QDir::toNativeSeparators(m_disk + "/cache") + " is full.";
    QCOMPARE(row->statusLabel->text(), said);
    QCOMPARE(m_fx.server.hits("/endless.mp4"), 1);
    // Twice the ticks of a whole countdown, and still no attempt.
    QSignalSpy ticks(item->m_timer_autoredl, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() > 120, 30000);
    QCOMPARE(item->m_state, int(DL_DownloadFailed));
    QCOMPARE(m_fx.server.hits("/endless.mp4"), 1);
    QCOMPARE(row->statusLabel->text(), said);
    // The earlier download and its row are as they were.
    QCOMPARE(finished->finishedCount, 1);
    QCOMPARE(TestFiles::read(earlierFile), earlierBytes);

    // Room made on the disk: the countdown runs, and the download goes again.
    QVERIFY(QFile::remove(filler));
    QTRY_VERIFY_WITH_TIMEOUT(m_fx.server.hits("/endless.mp4") == 2, 30000);
}

POMAREL_TEST_MAIN(TestFullDisk)
#include "test_fulldisk.moc"
