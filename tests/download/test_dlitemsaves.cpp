/*
 * Tests of what a download item writes to the save folder, driven through ItemSaves, which starts
 * its site once and resets state each round. The data-driven test fills columns that ItemSaves
 * defines, and saveRow reads them to run and check one download. The other tests set host.ext and
 * host.subtitleLang, analyse pages until DL_WaitDownload, start downloads, and then compare the
 * folder listing, the finished file names and the error text. setMoveFaults injects a
 * cross-file-system move whose copy write fails, and it is reset with an empty MoveFaults before
 * the retry.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "tests/download/itemsaves.h"
#include "platform/movefaults.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

// What a download item saves from the pages of a site with the settings a
// person chose; two downloads of one title at once; a save folder that
// cannot take the video.
class TestDLItemSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedFilesHoldWhatWasChosen_data();
    void savedFilesHoldWhatWasChosen();
    void sameTitleTwiceKeepsEachVideoWithItsSubtitles();
    void saveFolderFailureSaysWhyAndKeepsTheDownload_data();
    void saveFolderFailureSaysWhyAndKeepsTheDownload();

private:
    ItemSaves m_saves;
};

void TestDLItemSaves::initTestCase()
{
    QString error;
    // start fills error when it fails, so the reason shows in the test log.
    QVERIFY2(m_saves.start(&error), qPrintable(error));
}

void TestDLItemSaves::cleanup()
{
    m_saves.endRound();
}

void TestDLItemSaves::init()
{
    m_saves.beginRound();
}

void TestDLItemSaves::savedFilesHoldWhatWasChosen_data()
{
    // ItemSaves sets the column order and types, so each row below must supply its values in that
    // same order.
    ItemSaves::addColumns();

    // Kept as an int so it fits the same column as the -1 used by the other rows.
    const int audioOnly = DL_FormatAudioOnly;
    const auto subtitlesOf = [](const QString &stem, const QString &lang) {
        // Each language yields both a .srt and a .vtt named after the video's stem.
        return QStringList{stem + "." + lang + ".srt", stem + "." + lang + ".vtt"};
    };
    // The downloader names no video codec for a page's sources.
    QTest::newRow("page source without a video codec, mp3 setting")
        << "/codecs.html" << -1 << "webm" << "mp3" << "" << false << "Codecs clip (1).webm" << 1 << 1
        << QStringList() << "";
    QTest::newRow("page source without a video codec, mp4 setting")
        << "/codecs.html" << -1 << "webm" << "mp4" << "" << false << "Codecs clip (1).mp4" << 1 << 1
        << QStringList() << "";
    // A converted file and its subtitles share one name.
    QTest::newRow("webm with subtitles, mp4 setting")
        << "/websubs.html" << -1 << "webm" << "mp4" << "en" << false << "Websubs clip (1).mp4" << 1 << 1
        << subtitlesOf("Websubs clip (1)", "en") << FormatSite::englishCue;
    QTest::newRow("sound with subtitles, mp3 setting")
        << "/audsubs.html" << audioOnly << "" << "mp3" << "de" << false << "Audsubs clip (1).mp3" << 0 << 1
        << subtitlesOf("Audsubs clip (1)", "de") << FormatSite::germanCue;
    // "English" chosen where en-GB is listed first.
    QTest::newRow("en chosen beside en-GB") << "/tracks.html" << -1 << "" << "" << "en" << false
                                            << "Tracks clip (1).mp4" << 1 << 1 << subtitlesOf("Tracks clip (1)", "en")
                                            << FormatSite::englishCue;
    // Merges and conversions that worked before.
    QTest::newRow("webm to mp4") << "/webm.html" << -1 << "webm" << "mp4" << "" << false << "Webm clip (1).mp4" << 1
                                 << 1 << QStringList() << "";
    QTest::newRow("sound to mp3") << "/audio.html" << audioOnly << "" << "mp3" << "" << false << "Audio clip (1).mp3"
                                  << 0 << 1 << QStringList() << "";
}

void TestDLItemSaves::savedFilesHoldWhatWasChosen()
{
    // saveRow fetches the current row's values and runs the download and its checks.
    m_saves.saveRow();
}

// Two pages of one title pasted together, subtitles on: both downloads run
// at once, and each video arrives with its own subtitles under its name.
void TestDLItemSaves::sameTitleTwiceKeepsEachVideoWithItsSubtitles()
{
    // Set before analysis, so both items are analysed with webm and English subtitles.
    m_saves.host.ext = "webm";
    m_saves.host.subtitleLang = "en";
    const QString saveFolder = downloadOptions().saveFolder;
    // A second page with the same title and the same webm and en.vtt sources, so both items derive
    // the same file stem.
    m_saves.fx.server.serveData("/websubs-again.html",
                          MediaPages::mediaElementPage({"Websubs clip", "video",
                                                        {{m_saves.fx.server.url("/formats/clip.webm"), "video/webm"}},
                                                        {{m_saves.fx.server.url("/formats/en.vtt"), "en"}}}),
                          "text/html; charset=utf-8");
    DLItemData first;
    DLItemData second;
    for (DLItemData *item : {&first, &second}) {
        const QString url = m_saves.fx.server.url(item == &first ? "/websubs.html" : "/websubs-again.html");
        item->setUrl(url, false);
        // Each item gets its own history row from addUrl before analysis.
        item->m_info->rowid = m_saves.fx.history->addUrl(url);
        item->startAnalysis();
    }
    QTRY_VERIFY_WITH_TIMEOUT(first.m_state == DL_WaitDownload && second.m_state == DL_WaitDownload,
                             ItemFixture::toolTimeoutMs);
    // Both are started back to back, so their downloads overlap.
    first.startDownloadAndShow();
    second.startDownloadAndShow();
    QTRY_VERIFY_WITH_TIMEOUT(first.m_state != DL_Downloading && second.m_state != DL_Downloading,
                             ItemFixture::toolTimeoutMs);
    QCOMPARE(first.m_state, int(DL_Finished));
    QCOMPARE(second.m_state, int(DL_Finished));

    QStringList expected;
    // One item keeps "Websubs clip (1)" and the other gets " (0)" added; each stem comes with its
    // .srt, .vtt and .webm. The list is sorted because the listing is compared sorted.
    for (const QString &stem : {QStringLiteral("Websubs clip (1)"), QStringLiteral("Websubs clip (1) (0)")})
        expected << stem + ".en.srt" << stem + ".en.vtt" << stem + ".webm";
    expected.sort();
    // The listing is retried for up to 30 s rather than taken once the states change.
    QTRY_COMPARE_WITH_TIMEOUT(ItemSaves::savedFiles(saveFolder), expected, 30000);
    // Sorted because which item ended up with which name is not fixed.
    QStringList videos{first.takeFileInfo()->finishfilename, second.takeFileInfo()->finishfilename};
    videos.sort();
    QCOMPARE(videos, QStringList({saveFolder + "/Websubs clip (1) (0).webm", saveFolder + "/Websubs clip (1).webm"}));
    // Every .vtt must hold the English cue, so neither item's subtitles replaced the other's with
    // something else.
    for (const QString &name : expected)
        if (name.endsWith(".vtt"))
            QVERIFY(TestFiles::read(saveFolder + "/" + name).contains(FormatSite::englishCue));
}

// A save folder that cannot take the video: the row says why, nothing of the
// download reaches the folder, and the next attempt saves video and subtitles.
void TestDLItemSaves::saveFolderFailureSaysWhyAndKeepsTheDownload_data()
{
    QTest::addColumn<bool>("folderRemoved");
    QTest::addColumn<QString>("cause");
    // The ENOENT row removes the folder during the download. The ENOSPC row makes the move go
    // across file systems with the copy's write failing. qt_error_string gives the system's text,
    // which the item's error must contain.
    QTest::newRow("save folder removed during the download") << true << qt_error_string(ENOENT);
    QTest::newRow("save folder full, on another file system") << false << qt_error_string(ENOSPC);
}

void TestDLItemSaves::saveFolderFailureSaysWhyAndKeepsTheDownload()
{
    QFETCH(bool, folderRemoved);
    QFETCH(QString, cause);
    m_saves.host.ext = "webm";
    m_saves.host.subtitleLang = "en";
    const QString saveFolder = downloadOptions().saveFolder;
    DLItemData item;
    item.setUrl(m_saves.fx.server.url("/websubs.html"), false);
    item.m_info->rowid = m_saves.fx.history->addUrl(item.m_info->url);
    item.startAnalysis();
    QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
    // Faults are set only after analysis, so only saving the finished download meets them.
    if (!folderRemoved) {
        MoveFaults faults;
        faults.otherFileSystem = true;
        faults.copyWrite = ENOSPC;
        setMoveFaults(faults);
    }
    item.startDownloadAndShow();
    // The folder is removed just after the download starts, so it is gone when the file is moved
    // into it.
    if (folderRemoved)
        QVERIFY(QDir(saveFolder).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);

    QCOMPARE(item.m_state, int(DL_DownloadFailed));
    const QString error = item.errorText();
    // The error must name both the cause and the folder, and it is printed if it does not.
    QVERIFY2(error.contains(cause) && error.contains(saveFolder), qPrintable(error));
    if (folderRemoved)
        QVERIFY(QDir().mkpath(saveFolder));
    // Nothing of the failed download may reach the folder.
    QCOMPARE(ItemSaves::savedFiles(saveFolder), QStringList());
    const DrovitzObj *driver = item.m_dlObj;
    // The work file survives the failure, so the retry can reuse it.
    QVERIFY(QFileInfo::exists(driver->m_infoJson->m_workPath));
    // Derived from the driver's temp path with its last character chopped and ".en.vtt" added;
    // this subtitle must also survive.
    const QString cachedSubtitle = driver->tempFilePath(nullptr, QString()).chopped(1) + ".en.vtt";
    QVERIFY2(QFileInfo::exists(cachedSubtitle), qPrintable(cachedSubtitle));

    // Faults are cleared before the retry, or it would fail in the same way.
    setMoveFaults(MoveFaults());
    // retryNow comes before startDownloadAndShow; the retry must then finish with no error text.
    item.retryNow();
    item.startDownloadAndShow();
    QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);
    QCOMPARE(item.m_state, int(DL_Finished));
    QVERIFY(item.errorText().isEmpty());
    const QStringList expected{"Websubs clip (1).en.srt", "Websubs clip (1).en.vtt", "Websubs clip (1).webm"};
    QTRY_COMPARE_WITH_TIMEOUT(ItemSaves::savedFiles(saveFolder), expected, 30000);
    // After a successful save, both the work file and the cached subtitle are gone.
    QVERIFY(!QFileInfo::exists(driver->m_infoJson->m_workPath));
    QVERIFY(!QFileInfo::exists(cachedSubtitle));
}

POMAREL_TEST_GUILESS_MAIN(TestDLItemSaves)
#include "test_dlitemsaves.moc"
