#include "download/dlitemdata.h"
#include "download/downloadleftovers.h"
#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "download/drovitzobj.h"
#include "download/history/dbmanagerthread.h"
#include "platform/toolprocess.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "tests/download/driverfixture.h"
#include "tests/download/historyinspector.h"
#include "tests/download/itemfixture.h"
#include "tests/support/folderreads.h"
#include "tests/support/mediapages.h"
#include "tests/support/poll.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>

#include <algorithm>

namespace {

bool writeWithFolder(const QString &path, const QByteArray &data)
{
    return QDir().mkpath(QFileInfo(path).path()) && TestFiles::write(path, data);
}

// Everything in the download cache but the history's own files, as paths
// relative to it; folders end with "/".
QStringList cacheContents()
{
    const QString cache = getDownloadTempFolder();
    QStringList contents;
    QDirIterator it(cache, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(cache).relativeFilePath(it.next());
        if (!path.startsWith(QLatin1String("data.db")))
            contents << path + (it.fileInfo().isDir() ? "/" : "");
    }
    contents.sort();
    return contents;
}

// Bytes the downloader wrote so far into files of the download named md5.
qint64 bytesWritten(const QString &md5)
{
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(getDownloadTempFolder()).entryInfoList({md5 + "*"}, QDir::Files | QDir::Hidden))
        bytes += file.size();
    return bytes;
}

// A history row of an analysed link in a format, "18" unless told, as a
// restored row hands it to the queue.
DLItemInfo analysedRow(DBManagerThread &history, const QString &url, const QString &format = QStringLiteral("18"))
{
    DLItemInfo record;
    record.isenabled = true;
    record.url = url;
    record.formatid = format;
    record.md5 = getStringMd5(url + record.formatid);
    history.execSql("INSERT INTO dldata (url,md5,formatid,isfinished,isenabled,progress) values(?,?,?,'0','1','500')",
                    {url, record.md5, record.formatid});
    record.rowid = HistoryInspector().value("select max(rowid) from dldata").toLongLong();
    return record;
}

// A history row of a link never analysed, as a paste of the link takes it up.
DLItemInfo unanalysedRow(DBManagerThread &history, const QString &url)
{
    DLItemInfo record;
    record.url = url;
    history.execSql("INSERT INTO dldata (url,md5,isfinished,issubtitle,progress) values(?,'','0','0','0')", {url});
    record.rowid = HistoryInspector().value("select max(rowid) from dldata").toLongLong();
    return record;
}

// A cache as a heavy user has it: item folders of other links, each with its
// record, and loose working files of downloads stopped long ago.
void fillCache(int itemFolders, int looseFiles)
{
    const QString cache = getDownloadTempFolder();
    for (int i = 0; i < itemFolders; ++i) {
        const QString folder = cache + "/" + getStringMd5(QStringLiteral("http://127.0.0.1:9/other/%1").arg(i));
        QVERIFY(writeWithFolder(folder + "/config.ini", "[General]\nLoadJsonName=page.info.json\n"));
    }
    for (int i = 0; i < looseFiles; ++i)
        QVERIFY(TestFiles::write(cache + "/" + getStringMd5(QStringLiteral("http://127.0.0.1:9/loose/%1").arg(i))
                                     + ".mp4.part",
                                 "left"));
}

// What a download of url in format "18", stopped by an earlier run, left in
// the cache, and what the item folder of the link holds; relative paths.
QStringList leaveDownloadOf(const QString &url, bool finishedBefore)
{
    const QString cache = getDownloadTempFolder();
    const QString folder = getStringMd5(url);
    const QStringList files{getStringMd5(url + "18") + ".mp4.part", getStringMd5(url + "18") + ".mp4.ytdl",
                            getStringMd5(url + "18audio") + ".m4a.part", folder + "/config.ini",
                            folder + "/page.info.json", folder + "/thumb.jpg"};
    for (const QString &file : files)
        writeWithFolder(cache + "/" + file, "left");
    QSettings config(cache + "/" + folder + "/config.ini", QSettings::IniFormat);
    config.setValue("LoadJsonName", cache + "/" + folder + "/page.info.json");
    if (finishedBefore)
        config.setValue("completed:" + cache + "/" + getStringMd5(url + "137") + ".mp4", "/saved/Clip.mp4");
    return files;
}

// Long enough for the tools' ends and the removal on a busy machine.
const int removalTimeoutMs = 30000;

// The next start's load, answered "No", as the download page has it remove
// what the refused rows' downloads left; false when it did not end.
bool loadAnsweringNo()
{
    DBManagerThread history;
    history.setRefusedDownloadRemover(&DownloadLeftovers::removeRefusedDownloadsIn);
    QObject::connect(&history, &DBManagerThread::checkwillLoad, &history, [&history] { history.answerRestore(false); });
    QObject::connect(&history, &DBManagerThread::updateloaditem, &history, [&history] { history.takeRow(); });
    QSignalSpy loaded(&history, &QThread::finished);
    history.start();
    return loaded.wait(30000) || history.isFinished();
}

} // namespace

// What a download taken out of the list leaves in the download cache goes
// with it (the row's X, remove all, a "No" to the restore question) once its
// tools have ended: its partial files and its item folder. What another row
// or a finished entry of the link still needs stays, and so does everything
// that is not the download's.
class TestRemovedDownloadLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void removedRunningDownloadLeavesNothingInTheCache_data();
    void removedRunningDownloadLeavesNothingInTheCache();
    void whatTheLinkStillNeedsStays_data();
    void whatTheLinkStillNeedsStays();
    void refusedRestoreTakesWhatItsDownloadsLeft();
    void refusedRestoreTakesTheSoundUnderWay();
    void aLinkAddedAgainStartsOnceItsFilesAreGone();
    void removeAllOfTwoFormatsOfOneLinkLeavesNothingOfEither();
    void aRowTheQueueTookUpKeepsNothingOfItsLink_data();
    void aRowTheQueueTookUpKeepsNothingOfItsLink();
    void removingManyItemsListsTheCacheOnce();
    void refusingManyRowsListsTheCacheOnce();

private:
    DLItemData *downloadSlowPage(DownloadQueue &queue);
    void settleRemovals(DownloadQueue &queue);

    ItemFixture m_fx;
    QString m_slowPage;
};

// The slow page in a loaded queue, once its download writes; nullptr when it
// does not come to that.
DLItemData *TestRemovedDownloadLeftovers::downloadSlowPage(DownloadQueue &queue)
{
    queue.finishLoading();
    DLItemData *item = queue.addItem(m_slowPage, false);
    const bool writing = item && Poll::until(ItemFixture::toolTimeoutMs, [item] {
        return item->m_state == DL_Downloading && bytesWritten(item->md5()) > 0;
    });
    return writing ? item : nullptr;
}

// Removals leave the cache in the order they were asked for: once what a
// removal of a link of its own left is gone, so is what any earlier one left.
void TestRemovedDownloadLeftovers::settleRemovals(DownloadQueue &queue)
{
    static int markers = 0;
    const QString url = DriverFixture::closedPortUrl(QStringLiteral("/marker-%1.html").arg(++markers));
    leaveDownloadOf(url, false);
    DLItemData *marker = queue.addItemFromRecord(analysedRow(*m_fx.history, url));
    QVERIFY(marker);
    queue.removeItem(marker);
    const QString folder = getDownloadTempFolder() + "/" + getStringMd5(url);
    QVERIFY(Poll::until(removalTimeoutMs, [&folder] { return !QFileInfo::exists(folder); }));
}

void TestRemovedDownloadLeftovers::initTestCase()
{
    QString error;
    QVERIFY2(m_fx.startSite(&error), qPrintable(error));
    m_fx.server.serveFile("/slow.mp4", m_fx.site.clipPath(), "video/mp4");
    m_fx.server.throttle("/slow.mp4", 8 * 1024);
    MediaPages::PageInfo page;
    page.title = "Slow Clip";
    page.videoUrl = m_fx.server.url("/slow.mp4");
    m_fx.server.serveData("/slow.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    m_slowPage = m_fx.server.url("/slow.html");
}

void TestRemovedDownloadLeftovers::init()
{
    m_fx.beginRound();
    // The tool's own format, without a question.
    downloadOptions().AutoDL_Enabled = true;
}

void TestRemovedDownloadLeftovers::cleanup()
{
    // Items released with deleteLater go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fx.endRound();
}

// The downloader is writing the partial file when the row goes: its group
// ends first, then the partial and the item folder go, and nothing comes back.
void TestRemovedDownloadLeftovers::removedRunningDownloadLeavesNothingInTheCache_data()
{
    QTest::addColumn<bool>("removeAll");
    QTest::newRow("the row's X") << false;
    QTest::newRow("remove all") << true;
}

void TestRemovedDownloadLeftovers::removedRunningDownloadLeavesNothingInTheCache()
{
    QFETCH(bool, removeAll);
    DownloadQueue queue;
    DLItemData *item = downloadSlowPage(queue);
    QVERIFY(item);
    const qint64 group = item->m_dlObj->downLoadThread->processGroupId();
    QVERIFY(group > 1);
    QVERIFY(!cacheContents().isEmpty());

    if (removeAll)
        queue.removeAll();
    else
        queue.removeItem(item);
    // The files go once the tools have ended, away from the window's thread.
    QVERIFY(Poll::until(removalTimeoutMs, [] { return cacheContents().isEmpty(); }));
    QVERIFY(ProcessInspector::processGroupMembers(group).isEmpty());
    // Nothing of it writes again.
    DriverFixture::waitPastScheduledSteps();
    QCOMPARE(cacheContents(), QStringList());
    QCOMPARE(QDir(downloadOptions().saveFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(HistoryInspector().value("select count(*) from dldata").toInt(), 0);
}

// A download an earlier run stopped, removed before it ran again. The queue
// is still loading, so no tool starts.
void TestRemovedDownloadLeftovers::whatTheLinkStillNeedsStays_data()
{
    QTest::addColumn<bool>("finishedBefore");
    QTest::addColumn<bool>("rowWaits");
    QTest::newRow("nothing else needs them") << false << false;
    // Its item folder records that finish and shows its picture.
    QTest::newRow("a finished download of the link") << true << false;
    // A row of the link that the queue refused waits for a later start.
    QTest::newRow("another row of the link waits") << false << true;
}

void TestRemovedDownloadLeftovers::whatTheLinkStillNeedsStays()
{
    QFETCH(bool, finishedBefore);
    QFETCH(bool, rowWaits);
    const QString url = DriverFixture::closedPortUrl("/stopped.html");
    const QString cache = getDownloadTempFolder();
    const QStringList download = leaveDownloadOf(url, finishedBefore);
    // Another quality of the link, and files that are not the program's.
    const QString otherQuality = getStringMd5(url + "137") + ".mp4.part";
    QStringList others{otherQuality, "notes.txt", getStringMd5(url) + "_backup/kept.txt"};
    for (const QString &file : others)
        QVERIFY(writeWithFolder(cache + "/" + file, "kept"));
    const QString saved = downloadOptions().saveFolder + "/" + getStringMd5(url + "18") + ".mp4";
    QVERIFY(TestFiles::write(saved, "the user's"));

    DownloadQueue queue;
    DLItemData *item = queue.addItemFromRecord(analysedRow(*m_fx.history, url));
    QVERIFY(item);
    if (rowWaits)
        QVERIFY(!queue.addItemFromRecord(analysedRow(*m_fx.history, url)));
    queue.removeItem(item);
    settleRemovals(queue);

    QStringList expected = others;
    if (rowWaits)
        expected << download << getStringMd5(url) + "/";
    else if (finishedBefore)
        expected << download.filter(getStringMd5(url) + "/") << getStringMd5(url) + "/";
    expected << getStringMd5(url) + "_backup/";
    expected.sort();
    QCOMPARE(cacheContents(), expected);
    QCOMPARE(TestFiles::read(saved), QByteArray("the user's"));
}

// "No" to the restore question: the partial files and the item folders of
// the rows asked about go; a finished download's folder and what other links
// left stay.
void TestRemovedDownloadLeftovers::refusedRestoreTakesWhatItsDownloadsLeft()
{
    const QString refused = DriverFixture::closedPortUrl("/refused.html");
    const QString finished = DriverFixture::closedPortUrl("/finished.html");
    const QString cache = getDownloadTempFolder();
    leaveDownloadOf(refused, false);
    // Its video was whole and its sound too, when the merge was stopped.
    const QString video = cache + "/" + getStringMd5(refused + "18") + ".mp4";
    const QString sound = cache + "/" + getStringMd5(refused + "18audio") + ".m4a";
    QVERIFY(TestFiles::write(video, "video") && TestFiles::write(sound, "sound"));
    {
        QSettings config(cache + "/" + getStringMd5(refused) + "/config.ini", QSettings::IniFormat);
        config.setValue("TempVideo_OK", video);
        config.setValue("TempAudio", sound);
    }
    analysedRow(*m_fx.history, refused);
    const QStringList finishedLinkFiles = leaveDownloadOf(finished, true);
    m_fx.history->execSql("INSERT INTO dldata (url,md5,formatid,isfinished,finishfilename) values(?,?,'137','1',?)",
                          {finished, getStringMd5(finished + "137"), "/saved/Clip.mp4"});
    m_fx.history.reset();

    QVERIFY(loadAnsweringNo());

    QStringList expected = finishedLinkFiles;
    expected << getStringMd5(finished) + "/";
    expected.sort();
    QCOMPARE(cacheContents(), expected);
    QCOMPARE(HistoryInspector().column("select url from dldata"), QVariantList{finished});
}

// The program ends while a DASH download (picture and sound apart) fetches
// its sound, before any record names the sound's file: "No" at the next
// start takes the sound's working files with the picture's, as the row's X
// does.
void TestRemovedDownloadLeftovers::refusedRestoreTakesTheSoundUnderWay()
{
    // The sound's second fragment never comes while the program runs.
    const QString soundFragment = QStringLiteral("/dash/chunk-stream1-00002.m4s");
    m_fx.server.hold(soundFragment);
    const auto releaseFragment = qScopeGuard([&] { m_fx.server.release(soundFragment); });
    {
        DownloadQueue queue;
        queue.finishLoading();
        DLItemData *item = queue.addItem(m_fx.site.manifestUrl(), false);
        QVERIFY(item);
        QVERIFY(Poll::until(ItemFixture::toolTimeoutMs, [item] {
            const DrovitzObj *driver = item->m_dlObj;
            return driver && driver->m_runType == DrovitzObj::Run_Audio
                   && bytesWritten(driver->tempBaseName("audio")) > 0;
        }));
    }
    m_fx.history.reset();

    QVERIFY(loadAnsweringNo());

    QCOMPARE(cacheContents(), QStringList());
    QCOMPARE(HistoryInspector().value("select count(*) from dldata").toInt(), 0);
}

// The link is pasted again while what its removed download left is being
// removed: the new item waits until that is gone, so that no file of its own
// goes with it, and then downloads.
void TestRemovedDownloadLeftovers::aLinkAddedAgainStartsOnceItsFilesAreGone()
{
    DownloadQueue queue;
    DLItemData *item = downloadSlowPage(queue);
    QVERIFY(item);
    queue.removeItem(item);

    DLItemData *again = queue.addItem(m_slowPage, false);
    QVERIFY(again);
    QCOMPARE(again->m_state, int(DL_WaitParse));

    QVERIFY(Poll::until(ItemFixture::toolTimeoutMs, [again] {
        return again->m_state == DL_Downloading && bytesWritten(again->md5()) > 0;
    }));
    QVERIFY(QFileInfo::exists(getDownloadTempFolder() + "/" + getStringMd5(m_slowPage) + "/config.ini"));
    queue.removeItem(again);
    QVERIFY(Poll::until(removalTimeoutMs, [] { return cacheContents().isEmpty(); }));
}

// A list handing out its entries, its own link among them: two items of one
// link, each with a format of its own, whose partials lie in the cache.
void TestRemovedDownloadLeftovers::removeAllOfTwoFormatsOfOneLinkLeavesNothingOfEither()
{
    const QString url = DriverFixture::closedPortUrl("/both.html");
    const QString cache = getDownloadTempFolder();
    leaveDownloadOf(url, false);
    for (const QString &stem : {getStringMd5(url + "137"), getStringMd5(url + "137audio")})
        QVERIFY(TestFiles::write(cache + "/" + stem + ".mp4.part", "left"));
    DownloadQueue queue;
    DLItemData *list = queue.addItemFromRecord(analysedRow(*m_fx.history, url));
    QVERIFY(list);
    list->m_state = DL_ListExpanding;
    list->m_ownUrlReadded = true;
    QVERIFY(queue.addItemFromRecord(analysedRow(*m_fx.history, url, "137")));

    queue.removeAll();

    QVERIFY(Poll::until(removalTimeoutMs, [] { return cacheContents().isEmpty(); }));
}

// A row of the link that the queue refused, which the queue holds all the
// same: the load hands over the row an item took up during the load (the
// restore question answered), or a later paste takes up the row that waited.
// Once no other row waits, the link's next removal takes its files.
void TestRemovedDownloadLeftovers::aRowTheQueueTookUpKeepsNothingOfItsLink_data()
{
    QTest::addColumn<bool>("takenUpLater");
    QTest::newRow("the item's own row, handed over by the load") << false;
    QTest::newRow("a waiting row, taken up by a later paste") << true;
}

void TestRemovedDownloadLeftovers::aRowTheQueueTookUpKeepsNothingOfItsLink()
{
    QFETCH(bool, takenUpLater);
    const QString url = DriverFixture::closedPortUrl("/taken-up.html");
    const QStringList download = leaveDownloadOf(url, false);
    // An item never analysed has no format: its link's item folder is all it left.
    if (!takenUpLater) {
        for (const QString &workFile : download.filter(QRegularExpression("^[^/]*$")))
            QVERIFY(QFile::remove(getDownloadTempFolder() + "/" + workFile));
    }
    DownloadQueue queue;
    DLItemData *item = nullptr;
    if (takenUpLater) {
        DLItemData *first = queue.addItemFromRecord(analysedRow(*m_fx.history, url));
        QVERIFY(first);
        QVERIFY(!queue.addItemFromRecord(unanalysedRow(*m_fx.history, url)));
        queue.removeItem(first);
        settleRemovals(queue);
        // The refused row waits for a later start with what the link left.
        QVERIFY(QFileInfo::exists(getDownloadTempFolder() + "/" + getStringMd5(url + "18") + ".mp4.part"));
        item = queue.addItem(url, false);
    } else {
        const DLItemInfo row = unanalysedRow(*m_fx.history, url);
        item = queue.addItem(url, false);
        QVERIFY(item);
        QCOMPARE(item->m_info->rowid, row.rowid);
        QVERIFY(!queue.addItemFromRecord(row));
    }
    QVERIFY(item);

    queue.removeItem(item);

    QVERIFY(Poll::until(removalTimeoutMs, [] { return cacheContents().isEmpty(); }));
    QCOMPARE(HistoryInspector().value("select count(*) from dldata").toInt(), 0);
}

// Remove All of many queued items in a large cache: one listing of the cache
// folder for all of them, whatever it holds, and nothing else of it goes.
void TestRemovedDownloadLeftovers::removingManyItemsListsTheCacheOnce()
{
    const int itemFolders = 2000;
    const int looseFiles = 300;
    const int items = 40;
    fillCache(itemFolders, looseFiles);
    DownloadQueue queue;
    QStringList removedFolders;
    for (int i = 0; i < items; ++i) {
        const QString url = DriverFixture::closedPortUrl(QStringLiteral("/queued-%1.html").arg(i));
        leaveDownloadOf(url, false);
        removedFolders << getDownloadTempFolder() + "/" + getStringMd5(url);
        QVERIFY(queue.addItemFromRecord(analysedRow(*m_fx.history, url)));
    }
    FolderReads reads({getDownloadTempFolder()});

    queue.removeAll();

    QVERIFY(Poll::until(removalTimeoutMs, [&removedFolders] {
        return std::none_of(removedFolders.cbegin(), removedFolders.cend(),
                            [](const QString &folder) { return QFileInfo::exists(folder); });
    }));
    QCOMPARE(reads.listings(), 1);
    const QStringList left = cacheContents();
    QCOMPARE(left.filter(QRegularExpression("^[0-9a-f]{32}/$")).size(), itemFolders);
    QCOMPARE(left.filter(QRegularExpression("^[0-9a-f]{32}\\.mp4\\.part$")).size(), looseFiles);
    QCOMPARE(left.size(), itemFolders * 2 + looseFiles);
}

// "No" to many rows: what their downloads left goes with one listing of the
// cache, however many folders it holds.
void TestRemovedDownloadLeftovers::refusingManyRowsListsTheCacheOnce()
{
    const int itemFolders = 2000;
    const int looseFiles = 300;
    const int rows = 40;
    fillCache(itemFolders, looseFiles);
    QStringList refusedFiles;
    for (int i = 0; i < rows; ++i) {
        const QString url = DriverFixture::closedPortUrl(QStringLiteral("/refused-%1.html").arg(i));
        leaveDownloadOf(url, false);
        refusedFiles << getDownloadTempFolder() + "/" + getStringMd5(url)
                     << getDownloadTempFolder() + "/" + getStringMd5(url + "18") + ".mp4.part";
        analysedRow(*m_fx.history, url);
    }
    m_fx.history.reset();
    FolderReads reads({getDownloadTempFolder()});

    QVERIFY(loadAnsweringNo());

    QVERIFY(std::none_of(refusedFiles.cbegin(), refusedFiles.cend(),
                         [](const QString &file) { return QFileInfo::exists(file); }));
    QCOMPARE(reads.listings(), 1);
    const QStringList left = cacheContents();
    QCOMPARE(left.filter(QRegularExpression("^[0-9a-f]{32}/$")).size(), itemFolders);
    QCOMPARE(left.filter(QRegularExpression("^[0-9a-f]{32}\\.mp4\\.part$")).size(), looseFiles);
}

POMAREL_TEST_GUILESS_MAIN(TestRemovedDownloadLeftovers)
#include "test_removeddownloadleftovers.moc"
