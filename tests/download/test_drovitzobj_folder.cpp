/*
 * Tests DrovitzObj against real files in a sandbox: the per-link item folder and its config.ini
 * cache, which decides whether stored info, list, subtitle and completion records can still be
 * used, and the naming, moving and srt conversion of finished downloads. init() builds a fresh
 * driver for every test, with its own URL and so its own md5-named item folder, so no config.ini
 * entry carries over from one test to the next. A TestClock fixes the current moment that the
 * freshness rows count days from. Each test writes config.ini directly through writeConfig(),
 * calls one driver check, and then compares its result, the driver fields it fills and the files
 * it leaves. cleanup() deletes the driver and the clock, resets the global download options and
 * restores PATH when a test put a script named ffmpeg in front of it.
 */
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "download/mediainput.h"
#include "services/folders.h"
#include "tests/download/driverfixture.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The item folder and its config.ini cache, on real files.
class TestDrovitzObjFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void infoFreshness_data();
    void infoFreshness();
    void listIndexFromConfig_data();
    void listIndexFromConfig();
    void listFreshness_data();
    void listFreshness();
    void storedListEntries();
    void subtitleLists_data();
    void subtitleLists();
    void tempFileReady_data();
    void tempFileReady();
    void completedDownloadIsReported();
    void completedButDeletedRunsAgain();
    void restoredFinishLeavesAnotherQualitysSound();
    void placedCopyIsComparedAwayFromTheWindow();
    void completedDownloadHandsOverItsCachedCopy_data();
    void completedDownloadHandsOverItsCachedCopy();
    void completedFileMustStillBeItsOwn_data();
    void completedFileMustStillBeItsOwn();
    void uniqueOutputPath();
    void titleLeavesNoBlankAtEitherEnd_data();
    void titleLeavesNoBlankAtEitherEnd();
    void nameIsTakenBySubtitlesAndLinksBesideIt();
    void nameIsFreeForWhatTheDownloadBecomes_data();
    void nameIsFreeForWhatTheDownloadBecomes();
    void itemFolderIsTheUsersAlone();
    void longTitleIsCutByBytes();
    void moveSubtitleFilesMakesSrtCopies();
    void moveSubtitleFilesKeepsExtensionTextInTitle();
    void srtCopyOfASlowOrFailingConversion_data();
    void srtCopyOfASlowOrFailingConversion();
    void srtCopyOutlivesItsDriver_data();
    void srtCopyOutlivesItsDriver();
    void savedVttFile();
    void jpegThumbnailIsRenamedWithoutReplacing();

private:
    // Writes straight into the config.ini the driver reads, so a test can build any cached state
    // without running a download.
    void writeConfig(const QHash<QString, QString> &values);
    // Gives the driver one record that serves as both its info record and its run record, and
    // returns it.
    DLJsonData *startRecord(DrovitzObj &driver);
    // Records finalFile as the record's finish, as a stop before the history
    // took it leaves it; true once the restart has reported it.
    bool restoreRecordedFinish(DLJsonData *record, const QString &finalFile);
    // A started record whose English vtt waits in the cache to be moved into a
    // fresh save folder while ffmpegBody stands in for ffmpeg; returns the
    // path of its srt copy, empty when the files cannot be written.
    QString subtitleWithFfmpegStandIn(const QByteArray &ffmpegBody, const QString &saveFolderName);

    // Made in init() and deleted in cleanup(); srtCopyOutlivesItsDriver deletes it early and sets
    // it to null, so the later delete in cleanup() does nothing.
    DrovitzObj *m_driver = nullptr;
    // Made in init() before the driver; the freshness rows name their stored dates relative to the
    // day it holds.
    TestClock *m_clock = nullptr;
    // Raised once per test, so every driver gets a distinct URL and item folder, and tests that
    // share a folder name can still make their own folder.
    int m_count = 0;
    // PATH before a stand-in came first in it.
    QByteArray m_path;
};

void TestDrovitzObjFolder::initTestCase()
{
    // Prepares the sandbox folders once for the whole run, before any test makes its own folders
    // in it.
    TestSandbox::createDocuments();
    // ffmpeg's readers are asked for as the program starts: the times of the
    // srt copy are taken once they are known.
    QVERIFY(!MediaInput::mediaDemuxers().isEmpty());
}

void TestDrovitzObjFolder::init()
{
    m_clock = new TestClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    m_driver = new DrovitzObj;
    // Because the counter goes into the URL, each test reaches a new item folder, and config.ini
    // entries written by one test never meet the next.
    m_driver->m_url = QStringLiteral("http://127.0.0.1:1/item%1").arg(++m_count);
    // The same path the driver itself reads, made of the download temp folder plus the md5 hex of
    // the URL, so writeConfig() and the driver use one config.ini.
    m_driver->m_itemFolder = getDownloadTempFolder() + "/" + DrovitzObj::md5Hex(m_driver->m_url);
    QDir().mkpath(m_driver->m_itemFolder);
}

void TestDrovitzObjFolder::cleanup()
{
    delete m_driver;
    delete m_clock;
    // downloadOptions() is shared by every test, and some tests turn on channelIndex or
    // support360VR, so it goes back to its defaults here.
    downloadOptions() = DownloadOptions();
    // m_path is set only after a test has put the ffmpeg script folder in front of PATH; when it
    // is empty there is nothing to restore.
    if (!m_path.isEmpty())
        qputenv("PATH", m_path);
    m_path.clear();
}

void TestDrovitzObjFolder::writeConfig(const QHash<QString, QString> &values)
{
    // The QSettings object is destroyed at the end of this function, which writes the values to
    // disk before the driver's check reads them.
    QSettings config(m_driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        config.setValue(it.key(), it.value());
}

DLJsonData *TestDrovitzObjFolder::startRecord(DrovitzObj &driver)
{
    DLJsonData *record = DriverFixture::makeRecord(false);
    driver.m_infoJson = record;
    driver.m_runJson = record;
    // Format 18 takes part in the temp names; restoredFinishLeavesAnotherQualitysSound relies on
    // another format id giving other names.
    driver.m_formatId = "18";
    // The work path is the key part of the completed:, placing: and TempVideo_OK entries, so tests
    // build their config keys from it.
    record->m_workPath = driver.tempFilePath(record, QString());
    return record;
}

bool TestDrovitzObjFolder::restoreRecordedFinish(DLJsonData *record, const QString &finalFile)
{
    record->m_outputPath = finalFile;
    // The finish is recorded from m_outputPath, which is then cleared, so only the stored record
    // can lead isCompleted() back to the file.
    m_driver->recordCompletedFile(record);
    record->m_outputPath.clear();
    // The spy exists before isCompleted() runs so a later emission is caught; because of the &&
    // short-circuit, a refused restore returns false without waiting.
    QSignalSpy finished(m_driver, &DrovitzObj::downloadFinished);
    return m_driver->isCompleted() && finished.wait(10000);
}

QString TestDrovitzObjFolder::subtitleWithFfmpegStandIn(const QByteArray &ffmpegBody, const QString &saveFolderName)
{
    const QString tools = TestSandbox::makeFolder("ffmpeg-standin");
    // An empty return makes the caller's QVERIFY on the path fail.
    if (!TestFiles::writeScript(tools + "/ffmpeg", ffmpegBody))
        return QString();
    // PATH is saved before it changes so that cleanup() can put it back; the script folder goes
    // first so an ffmpeg run by name finds the script.
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools) + ":" + m_path);
    DLJsonData *record = startRecord(*m_driver);
    // The vtt is placed in the download temp folder under the temp base name, which is where
    // moveSubtitleFiles() picks subtitles up.
    const QString base = getDownloadTempFolder() + "/" + m_driver->tempBaseName(QString());
    if (!TestFiles::write(base + ".en.vtt", "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\nHi\n"))
        return QString();
    const QString save = TestSandbox::makeFolder(saveFolderName);
    // Only the output path is set; the srt path returned is that file's stem, Clip, plus the en
    // tag.
    record->m_outputPath = save + "/Clip.mp4";
    return save + "/Clip.en.srt";
}

void TestDrovitzObjFolder::infoFreshness_data()
{
    // Stored dates count back from the clock's day: five days back is still fresh, six days back
    // is stale, and a date that is not in year-month-day form counts as stale.
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<bool>("fresh");

    QTest::newRow("today") << "2026-03-10" << true;
    QTest::newRow("five days ago") << "2026-03-05" << true;
    QTest::newRow("six days ago") << "2026-03-04" << false;
    QTest::newRow("unreadable date") << "10.03.2026" << false;
}

void TestDrovitzObjFolder::infoFreshness()
{
    QFETCH(QString, storedDate);
    QFETCH(bool, fresh);

    const QString json = m_driver->m_itemFolder + "/clip.info.json";
    QVERIFY(TestFiles::write(json, "{}"));
    writeConfig({{"LoadJsonDate", storedDate}, {"LoadJsonName", json}});

    // isJsonLoaded() takes the date and the file name from the LoadJsonDate and LoadJsonName keys.
    QCOMPARE(m_driver->isJsonLoaded(), fresh);
    // A stale info file goes, so the next run fetches it again.
    QCOMPARE(QFileInfo::exists(json), fresh);
}

void TestDrovitzObjFolder::listIndexFromConfig_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");

    // With no ChannelIndex key the index stays -1; a value that is not a number gives 0, not -1.
    QTest::newRow("missing") << "" << -1;
    QTest::newRow("number") << "7" << 7;
    QTest::newRow("garbage") << "x" << 0;
}

void TestDrovitzObjFolder::listIndexFromConfig()
{
    QFETCH(QString, stored);
    QFETCH(int, index);

    if (!stored.isEmpty())
        writeConfig({{"ChannelIndex", stored}});
    // No info date is stored, so the check fails, yet it still reads ChannelIndex into m_listIndex
    // on the way.
    QVERIFY(!m_driver->isJsonLoaded());
    QCOMPARE(m_driver->m_listIndex, index);
}

void TestDrovitzObjFolder::listFreshness_data()
{
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<bool>("noTitleKey");
    QTest::addColumn<bool>("loaded");

    // A stored list lasts one day: yesterday's list loads and one from two days back does not;
    // even today's list is refused when Channel_ITEM_NO_TITLE is absent.
    QTest::newRow("yesterday") << "2026-03-09" << true << true;
    QTest::newRow("two days ago") << "2026-03-08" << true << false;
    QTest::newRow("no-title key missing") << "2026-03-10" << false << false;
}

void TestDrovitzObjFolder::listFreshness()
{
    QFETCH(QString, storedDate);
    QFETCH(bool, noTitleKey);
    QFETCH(bool, loaded);

    QHash<QString, QString> values = {{"isLoadChannelItem", "YES"}, {"LoadChannelDate", storedDate},
                                      {"Channel_ITEMCount", "1"}, {"ChannelName", "List"},
                                      {"Item_Name_0", "One"}, {"Item_URL_0", "https://example.com/1"}};
    // The key only has to be there: the value FALSE still lets yesterday's list load.
    if (noTitleKey)
        values.insert("Channel_ITEM_NO_TITLE", "FALSE");
    writeConfig(values);
    QCOMPARE(m_driver->isChannelListLoaded(), loaded);
    // A refused list leaves no entries behind.
    QCOMPARE(m_driver->m_entryUrls.size(), loaded ? 1 : 0);
}

void TestDrovitzObjFolder::storedListEntries()
{
    // Of four stored entries the test expects two: the second repeats the first URL and the third
    // is a file URL, so both are dropped, and each kept name stays paired with its URL.
    writeConfig({{"isLoadChannelItem", "YES"}, {"LoadChannelDate", "2026-03-10"}, {"Channel_ITEMCount", "4"},
                 {"ChannelName", "My list"}, {"Channel_ITEM_NO_TITLE", "TRUE"},
                 {"Item_Name_0", "One"}, {"Item_URL_0", "https://example.com/1"},
                 {"Item_Name_1", "Again"}, {"Item_URL_1", "https://example.com/1"},
                 {"Item_Name_2", "Local"}, {"Item_URL_2", "file:///etc/passwd"},
                 {"Item_Name_3", "Two"}, {"Item_URL_3", "http://example.com/2"}});

    QVERIFY(m_driver->isChannelListLoaded());
    QCOMPARE(m_driver->m_listTitle, QString("My list"));
    // The TRUE value of Channel_ITEM_NO_TITLE is what sets this flag.
    QVERIFY(m_driver->m_entriesWithoutTitle);
    QCOMPARE(m_driver->m_entryNames, (QStringList{"One", "Two"}));
    QCOMPARE(m_driver->m_entryUrls, (QStringList{"https://example.com/1", "http://example.com/2"}));
}

void TestDrovitzObjFolder::subtitleLists_data()
{
    QTest::addColumn<QString>("isLoadLang");
    QTest::addColumn<QString>("subtitles");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("subtitleLangs");
    QTest::addColumn<QStringList>("captionLangs");

    // Lists are stored comma-separated with a trailing comma; empty and one-letter pieces are
    // dropped.
    QTest::newRow("two languages")
        << "YES" << "en,fr," << "de," << true << QStringList{"en", "fr"} << QStringList{"de"};
    QTest::newRow("one-letter pieces dropped")
        << "YES" << "en,x,,pt-BR," << "" << true << QStringList{"en", "pt-BR"} << QStringList{};
    // When isLoadLang is anything other than YES the driver's lists stay as they were, which the
    // keep value set before the call shows.
    QTest::newRow("not stored") << "NO" << "en," << "" << false << QStringList{"keep"} << QStringList{};
}

void TestDrovitzObjFolder::subtitleLists()
{
    QFETCH(QString, isLoadLang);
    QFETCH(QString, subtitles);
    QFETCH(QString, captions);
    QFETCH(bool, loaded);
    QFETCH(QStringList, subtitleLangs);
    QFETCH(QStringList, captionLangs);

    // A marker value, so the test can see whether a refused load touched the list.
    m_driver->m_subtitleLangs = QStringList{"keep"};
    writeConfig({{"isLoadLang", isLoadLang}, {"subtitles", subtitles}, {"AutoCaption", captions}});
    QCOMPARE(m_driver->isSubtitlesLoaded(), loaded);
    QCOMPARE(m_driver->m_subtitleLangs, subtitleLangs);
    QCOMPARE(m_driver->m_autoCaptionLangs, captionLangs);
    // The parsed flag has to be set exactly when the load succeeded and gave at least one subtitle
    // language.
    QCOMPARE(m_driver->m_subListParsed, loaded && !subtitleLangs.isEmpty());
}

void TestDrovitzObjFolder::tempFileReady_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<bool>("ready");

    // TempVideo_OK counts only when it names this record's own work path and no .part or
    // .part.aria2 file lies beside it, both marks of a download that did not finish.
    QTest::newRow("finished working file") << "" << true << true;
    QTest::newRow("partial beside it") << ".part" << true << false;
    QTest::newRow("aria2 control beside it") << ".part.aria2" << true << false;
    QTest::newRow("another file") << "" << false << false;
}

void TestDrovitzObjFolder::tempFileReady()
{
    QFETCH(QString, marker);
    QFETCH(bool, sameFile);
    QFETCH(bool, ready);

    DLJsonData *record = startRecord(*m_driver);
    // The other row stores a different path, the work path with .other added.
    const QString stored = sameFile ? record->m_workPath : record->m_workPath + ".other";
    QVERIFY(TestFiles::write(stored, "video"));
    if (!marker.isEmpty())
        QVERIFY(TestFiles::write(stored + marker, ""));
    writeConfig({{"TempVideo_OK", stored}});

    QCOMPARE(m_driver->isTempFileReady(true), ready);
    // Both flags follow the result, so a reused work file is taken as already downloaded.
    QCOMPARE(m_driver->m_completeSeen, ready);
    QCOMPARE(m_driver->m_reusedTempFile, ready);
    // Offered to one start only.
    QSettings config(m_driver->m_itemFolder + "/config.ini", QSettings::IniFormat);
    // The key is gone after the first call in every row, whatever that call returned, so the
    // second call is always refused.
    QCOMPARE(config.value("TempVideo_OK").toString(), QString());
    QVERIFY(!m_driver->isTempFileReady(true));
    // The work files sit in the shared download temp folder, not the sandbox, so they are removed
    // here.
    QFile::remove(stored);
    QFile::remove(stored + marker);
}

void TestDrovitzObjFolder::completedDownloadIsReported()
{
    DLJsonData *record = startRecord(*m_driver);
    const QString finalFile = TestSandbox::makeFolder("completed") + "/Clip.mp4";
    QVERIFY(TestFiles::write(finalFile, "done"));
    // The completion record is the key completed: plus the work path, with the final file as its
    // value.
    writeConfig({{"completed:" + record->m_workPath, finalFile}});

    // isCompleted() fills m_outputPath at once, while downloadFinished comes afterwards with the
    // record as a void pointer, so the spy waits for it.
    QSignalSpy finished(m_driver, &DrovitzObj::downloadFinished);
    QVERIFY(m_driver->isCompleted());
    QCOMPARE(record->m_outputPath, finalFile);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<void *>(), static_cast<void *>(record));
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_progress, 10000.0);
}

// A stop after the finish was recorded but before the history took it leaves
// the work files in the cache (a merge's output too, when it was copied to
// another disk); the restored finish hands them over for removal.
void TestDrovitzObjFolder::completedDownloadHandsOverItsCachedCopy_data()
{
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QString>("savedName");
    QTest::newRow("one file") << false << "Clip.mp4";
    QTest::newRow("merged with its sound") << true << "Clip.mp4";
    QTest::newRow("converted while merged") << true << "Clip.mkv";
}

void TestDrovitzObjFolder::completedDownloadHandsOverItsCachedCopy()
{
    QFETCH(bool, merged);
    QFETCH(QString, savedName);
    DLJsonData *record = startRecord(*m_driver);
    const QString finalFile = TestSandbox::makeFolder("completed-copy") + "/" + savedName;
    QVERIFY(TestFiles::write(finalFile, "done"));
    QStringList workFiles{record->m_workPath};
    if (merged) {
        // workStem is the work path without its extension; a merge's output is that stem plus _tmp
        // and the saved file's suffix, so a conversion to mkv is looked for as _tmp.mkv.
        const QString workStem = record->m_workPath.left(record->m_workPath.lastIndexOf('.'));
        const QString sound = getDownloadTempFolder() + "/" + m_driver->tempBaseName("audio") + ".m4a";
        // TempAudio names this quality's own sound file, built from tempBaseName("audio"), so the
        // restored finish may hand it over.
        writeConfig({{"TempAudio", sound}});
        workFiles << sound << workStem + "_tmp." + QFileInfo(savedName).suffix();
    }
    for (const QString &file : workFiles)
        QVERIFY(TestFiles::write(file, "done"));
    QVERIFY(restoreRecordedFinish(record, finalFile));
    QCOMPARE(int(record->m_status), 3);
    // Exactly these files in this order: work file, then sound, then merge output.
    QCOMPARE(record->m_cachedFiles, workFiles);
    for (const QString &file : workFiles)
        QFile::remove(file);
}

// The item folder is shared by every quality of one link: its recorded sound
// may be that of another quality's download, still running, which a restored
// finish must not hand over for removal.
void TestDrovitzObjFolder::restoredFinishLeavesAnotherQualitysSound()
{
    DLJsonData *record = startRecord(*m_driver);
    const QString finalFile = TestSandbox::makeFolder("other-quality") + "/Clip.mp4";
    QVERIFY(TestFiles::write(finalFile, "done"));
    QVERIFY(TestFiles::write(record->m_workPath, "done"));
    // A second driver for the same URL with format 137 gives the sound path of another quality;
    // the two drivers differ only in the format.
    DrovitzObj otherQuality;
    otherQuality.m_url = m_driver->m_url;
    otherQuality.m_formatId = "137";
    const QString othersSound = getDownloadTempFolder() + "/" + otherQuality.tempBaseName("audio") + ".m4a";
    QVERIFY(TestFiles::write(othersSound, "still downloading"));
    writeConfig({{"TempAudio", othersSound}});
    QVERIFY(restoreRecordedFinish(record, finalFile));
    QCOMPARE(int(record->m_status), 3);
    // Only the work file is handed over; the other quality's sound stays on disk.
    QCOMPARE(record->m_cachedFiles, QStringList{record->m_workPath});
    QVERIFY(QFileInfo::exists(othersSound));
    QFile::remove(othersSound);
    QFile::remove(record->m_workPath);
}

// A stop after a copy into the save folder on another disk and before its
// record: the restart compares the copy with its source byte for byte, which
// the window does not wait for. The source here is a pipe whose writer comes
// only when the test lets it, so a comparison on the window's thread would
// hold isCompleted() until then.
void TestDrovitzObjFolder::placedCopyIsComparedAwayFromTheWindow()
{
    DLJsonData *record = startRecord(*m_driver);
    const QString target = TestSandbox::makeFolder("placed-copy") + "/Clip.mp4";
    QVERIFY(TestFiles::write(target, QByteArray()));
    const QString source = record->m_workPath;
    QFile::remove(source);
    // mkfifo puts a named pipe at the work path: reading it blocks until a writer opens it, then
    // ends with no data once the writer closes, which matches the empty target.
    QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    // placing: and placingsource: under the work path record a copy that was under way when the
    // stop came.
    writeConfig({{"placing:" + record->m_workPath, target}, {"placingsource:" + record->m_workPath, source}});

    std::atomic<bool> released{false};
    std::atomic<bool> writerMayGo{false};
    // The writer opens the pipe only when the main thread lets it, or after 300 steps of 100 ms.
    std::thread writer([&] {
        // A last guard: the pipe's writer comes after half a minute at the latest.
        for (int i = 0; i < 300 && !writerMayGo; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Set before the open, so a comparison blocked on the pipe can only come free after
        // released is already true.
        released = true;
        const int fd = ::open(QFile::encodeName(source).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    });
    QSignalSpy finished(m_driver, &DrovitzObj::downloadFinished);
    const bool handled = m_driver->isCompleted();
    // Read as soon as isCompleted() returns: had the comparison run on this thread, it could not
    // have returned before released was set.
    const bool heldTheWindow = released;
    writerMayGo = true;
    // Sixty seconds leaves room for the writer's thirty-second limit.
    QVERIFY(finished.wait(60000));
    // The thread is joined before the pipe is removed, so its open() never meets a missing path.
    writer.join();
    QFile::remove(source);

    QVERIFY(handled);
    QVERIFY(!heldTheWindow);
    QCOMPARE(int(record->m_status), 3);
    // The empty pipe and the empty target compare equal, so the placed copy is taken as the
    // finished file.
    QCOMPARE(record->m_outputPath, target);
}

void TestDrovitzObjFolder::completedButDeletedRunsAgain()
{
    DLJsonData *record = startRecord(*m_driver);
    const QString finalFile = TestSandbox::makeFolder("deleted") + "/Clip.mp4";
    // The recorded final file is never written, so the record does not count and the output path
    // stays empty.
    writeConfig({{"completed:" + record->m_workPath, finalFile}});
    QVERIFY(!m_driver->isCompleted());
    QVERIFY(record->m_outputPath.isEmpty());
}

// The recorded final file counts only while it is the file the download
// wrote: its size and time as recorded beside its path. A record made before
// they were recorded counts while a file is there.
void TestDrovitzObjFolder::completedFileMustStillBeItsOwn_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<qint64>("sizeChange");
    QTest::addColumn<qint64>("timeChangeMs");
    QTest::addColumn<bool>("completed");
    QTest::newRow("the file it wrote") << true << qint64(0) << qint64(0) << true;
    // A recorded size one byte over the real one.
    QTest::newRow("another size") << true << qint64(1) << qint64(0) << false;
    // A recorded time two seconds off the file's modification time.
    QTest::newRow("another time") << true << qint64(0) << qint64(2000) << false;
    QTest::newRow("recorded before, without them") << false << qint64(0) << qint64(0) << true;
}

void TestDrovitzObjFolder::completedFileMustStillBeItsOwn()
{
    QFETCH(bool, recorded);
    QFETCH(qint64, sizeChange);
    QFETCH(qint64, timeChangeMs);
    QFETCH(bool, completed);
    DLJsonData *record = startRecord(*m_driver);
    const QString finalFile = TestSandbox::makeFolder("own-file") + "/Clip.mp4";
    QVERIFY(TestFiles::write(finalFile, "another video"));
    const QFileInfo written(finalFile);
    QHash<QString, QString> config{{"completed:" + record->m_workPath, finalFile}};
    // completedsize: and completedtime: sit beside completed: under the same work path; the time
    // is in milliseconds since the epoch.
    if (recorded) {
        config.insert("completedsize:" + record->m_workPath, QString::number(written.size() + sizeChange));
        config.insert("completedtime:" + record->m_workPath,
                      QString::number(written.lastModified().toMSecsSinceEpoch() + timeChangeMs));
    }
    writeConfig(config);

    QCOMPARE(m_driver->isCompleted(), completed);
    QCOMPARE(record->m_outputPath, completed ? finalFile : QString());
    // Whether or not the file counts, the check leaves its content and its modification time as
    // they were.
    QCOMPARE(TestFiles::read(finalFile), QByteArray("another video"));
    QCOMPARE(QFileInfo(finalFile).lastModified(), written.lastModified());
}

void TestDrovitzObjFolder::uniqueOutputPath()
{
    DLJsonData *record = startRecord(*m_driver);
    m_driver->m_saveFolder = TestSandbox::makeFolder("unique");
    // The first name is the record's title with mp4 when no extension is passed.
    const QString first = m_driver->m_saveFolder + "/Harness Clip.mp4";
    QCOMPARE(m_driver->uniqueOutputPath(record, QString()), first);
    QVERIFY(TestFiles::write(first, "1"));
    // Numbering starts at 0: Harness Clip, then Harness Clip (0), then Harness Clip (1).
    QCOMPARE(m_driver->uniqueOutputPath(record, QString()), m_driver->m_saveFolder + "/Harness Clip (0).mp4");
    QVERIFY(TestFiles::write(m_driver->m_saveFolder + "/Harness Clip (0).mp4", "2"));
    QCOMPARE(m_driver->uniqueOutputPath(record, QString()), m_driver->m_saveFolder + "/Harness Clip (1).mp4");
    // Names are checked per extension: only the mp4 names are taken, so the mkv name is still
    // free.
    QCOMPARE(m_driver->uniqueOutputPath(record, "mkv"), m_driver->m_saveFolder + "/Harness Clip.mkv");

    // With channelIndex on, the list index goes in front of the name, followed by a dash.
    downloadOptions().channelIndex = true;
    m_driver->m_listIndex = 3;
    QCOMPARE(m_driver->uniqueOutputPath(record, "mkv"), m_driver->m_saveFolder + "/3-Harness Clip.mkv");
}

void TestDrovitzObjFolder::titleLeavesNoBlankAtEitherEnd_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileId");
    QTest::addColumn<QString>("fileName");
    // What cleaning leaves is trimmed: no name starts or ends with a blank.
    QTest::newRow("blank left at the start") << "'; DELETE FROM dldata; --" << "clip" << "DELETE FROM dldata --.mp4";
    // The colon and the question mark go, leaving "Intro " with a trailing blank that trimming
    // removes.
    QTest::newRow("blank left at the end") << "Intro: ?" << "clip" << "Intro.mp4";
    QTest::newRow("blanks around the title") << "  Harbour  " << "clip" << "Harbour.mp4";
    // Nothing but characters a file name cannot take, and blanks: the id names the file.
    QTest::newRow("only special characters") << "../" << "clip" << "clip.mp4";
    QTest::newRow("special characters and a blank") << "? !" << "clip" << "clip.mp4";
    QTest::newRow("only dots") << "...." << "clip" << "clip.mp4";
    QTest::newRow("blanks and dots") << " . . . . " << "clip" << "clip.mp4";
    // Zero-width space and right-to-left override around blanks: once they are removed only blanks
    // remain, so the id is used.
    QTest::newRow("hidden characters around blanks") << QString::fromUtf8("\u200B \u202E ") << "clip" << "clip.mp4";
    // Characters that reorder or hide text leave the name.
    QTest::newRow("right-to-left override") << QString::fromUtf8("evil\u202Egpjexe") << "clip" << "evilgpjexe.mp4";
    QTest::newRow("zero-width and isolates")
        << QString::fromUtf8("\u2066Har\u200Bbour\u2069") << "clip" << "Harbour.mp4";
    // Characters that show nothing: the id names the file, as for an empty title.
    // QStringLiteral, as fromUtf8 would drop the leading U+FEFF as a byte order mark.
    QTest::newRow("format characters only") << QStringLiteral("\uFEFF\u2060\u061C\u00AD\u206A") << "clip"
                                            << "clip.mp4";
    QTest::newRow("Hangul fillers") << QString::fromUtf8("\u3164\u3164") << "clip" << "clip.mp4";
    QTest::newRow("Braille blank") << QString::fromUtf8("\u2800") << "clip" << "clip.mp4";
    QTest::newRow("tag characters and a variation selector")
        << QString::fromUtf8("\U000E0067\U000E0062\U000E0073\uFE0F\U000E007F") << "clip" << "clip.mp4";
    // A name that looks like another is made that other.
    QTest::newRow("hidden characters inside a word") << QString::fromUtf8("Cl\u2060ip\uFEFFna\u00ADme") << "clip"
                                                     << "Clipname.mp4";
    // The variation selector stays when it follows a visible character, unlike the lone selector
    // in the tag row above.
    QTest::newRow("emoji stays with its variation selector") << QString::fromUtf8("\u2764\uFE0F Harbour")
                                                              << "clip" << QString::fromUtf8("\u2764\uFE0F Harbour.mp4");
    // Cut to fit 255 bytes with " (n)" and the extension, right after a blank.
    QTest::newRow("cut after a blank") << QString(239, QLatin1Char('a')) + " tail" << "clip"
                                       << QString(239, QLatin1Char('a')) + ".mp4";
    // An id that cleaning empties too: the name of last resort.
    QTest::newRow("dots for the id as well") << "...." << ". ." << "video.mp4";
    QTest::newRow("fillers for the id as well") << QString::fromUtf8("\u3164") << QString::fromUtf8("\u2800")
                                                << "video.mp4";
}

void TestDrovitzObjFolder::titleLeavesNoBlankAtEitherEnd()
{
    QFETCH(QString, title);
    QFETCH(QString, fileId);
    QFETCH(QString, fileName);
    DLJsonData *record = startRecord(*m_driver);
    record->m_title = title;
    record->m_fileId = fileId;
    m_driver->m_saveFolder = TestSandbox::makeFolder("cleaned");
    // A fresh save folder, so no number is added and the whole expected name is compared.
    QCOMPARE(m_driver->uniqueOutputPath(record, QString()), m_driver->m_saveFolder + "/" + fileName);
}

void TestDrovitzObjFolder::nameIsTakenBySubtitlesAndLinksBesideIt()
{
    DLJsonData *record = startRecord(*m_driver);
    m_driver->m_saveFolder = TestSandbox::makeFolder("companions");
    // A subtitle file with the same stem takes the name, so the first free one is (0).
    QVERIFY(TestFiles::write(m_driver->m_saveFolder + "/Harness Clip.en.srt", "mine"));
    QCOMPARE(m_driver->uniqueOutputPath(record, QString()), m_driver->m_saveFolder + "/Harness Clip (0).mp4");
    // A dangling link counts as taken, although QFile::exists() follows links and reports false
    // for it.
    QVERIFY(QFile::link(m_driver->m_saveFolder + "/nowhere", m_driver->m_saveFolder + "/Harness Clip (0).mp4"));
    QCOMPARE(m_driver->uniqueOutputPath(record, QString()), m_driver->m_saveFolder + "/Harness Clip (1).mp4");
    // A subtitle extension in capitals still takes the (1) name, while a .txt file under the (2)
    // stem leaves that name free.
    QVERIFY(TestFiles::write(m_driver->m_saveFolder + "/Harness Clip (1).de.VTT", "mine"));
    QVERIFY(TestFiles::write(m_driver->m_saveFolder + "/Harness Clip (2).txt", "unrelated"));
    QCOMPARE(m_driver->uniqueOutputPath(record, QString()), m_driver->m_saveFolder + "/Harness Clip (2).mp4");
}

// The file a conversion or a 360 merge makes shares the stem with the video
// and its subtitles: a user's file under any of those names moves them all.
void TestDrovitzObjFolder::nameIsFreeForWhatTheDownloadBecomes_data()
{
    QTest::addColumn<QString>("convert");
    QTest::addColumn<bool>("vr360");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("mp3 setting, the user's mp3") << "mp3" << false << "Harness Clip.mp3" << "Harness Clip (0).mp4";
    QTest::newRow("no conversion, the user's mp3") << "" << false << "Harness Clip.mp3" << "Harness Clip.mp4";
    QTest::newRow("mp4 setting, an mp4 download") << "mp4" << false << "Harness Clip.mkv" << "Harness Clip.mp4";
    QTest::newRow("360 video, the user's mkv") << "" << true << "Harness Clip.mkv" << "Harness Clip (0).mp4";
}

void TestDrovitzObjFolder::nameIsFreeForWhatTheDownloadBecomes()
{
    QFETCH(QString, convert);
    QFETCH(bool, vr360);
    QFETCH(QString, planted);
    DLJsonData *record = startRecord(*m_driver);
    record->m_fromInfoJson = true;
    // The conversion format and the 360 option decide which other names are checked: the mp3 for
    // an mp3 conversion, the mkv for a 360 merge.
    m_driver->m_convertFormat = convert;
    downloadOptions().support360VR = vr360;
    // Each data row needs a fresh folder, so the folder name carries the per-test counter.
    m_driver->m_saveFolder = TestSandbox::makeFolder(QStringLiteral("becomes%1").arg(m_count));
    QVERIFY(TestFiles::write(m_driver->m_saveFolder + "/" + planted, "mine"));
    // QTEST compares against the fileName column of the current row.
    QTEST(QFileInfo(m_driver->uniqueOutputPath(record, QString())).fileName(), "fileName");
}

void TestDrovitzObjFolder::itemFolderIsTheUsersAlone()
{
    // The folder must give group and others no read, write or search permission.
    const QFileInfo folder(makeItemFolder(DrovitzObj::md5Hex("http://127.0.0.1/private")));
    QVERIFY(folder.isDir());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(folder.permissions() & others, QFile::Permissions());
}

void TestDrovitzObjFolder::longTitleIsCutByBytes()
{
    DLJsonData *record = startRecord(*m_driver);
    record->m_title = QString(200, QChar(0x00e9)); // 400 bytes in UTF-8
    m_driver->m_saveFolder = TestSandbox::makeFolder("long");
    const QString path = m_driver->uniqueOutputPath(record, QString());
    const QString name = QFileInfo(path).fileName();
    QVERIFY(name.endsWith(".mp4"));
    // Cut on UTF-8 bytes, so each of the 200 two-byte characters counts twice; eight bytes are
    // left free for a number.
    QVERIFY(name.toUtf8().size() <= 255 - 8);
    QVERIFY(TestFiles::write(path, "x"));
    // The numbered name still fits.
    const QString numbered = m_driver->uniqueOutputPath(record, QString());
    QVERIFY(QFileInfo(numbered).fileName().toUtf8().size() <= 255);
    // Writing the file shows the file system takes the numbered name.
    QVERIFY(TestFiles::write(numbered, "y"));
}

void TestDrovitzObjFolder::moveSubtitleFilesMakesSrtCopies()
{
    DLJsonData *record = startRecord(*m_driver);
    const QString cache = getDownloadTempFolder();
    const QString base = cache + "/" + m_driver->tempBaseName(QString());
    const QByteArray vtt = "WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nHello\n";
    QVERIFY(TestFiles::write(base + ".en.vtt", vtt));
    QVERIFY(TestFiles::write(base + ".de.vtt", vtt));
    // The .mp4.ytdl state file also starts with the base name, yet it is not a subtitle and must
    // stay in the cache.
    QVERIFY(TestFiles::write(base + ".mp4.ytdl", "state"));
    const QString save = TestSandbox::makeFolder("subs");
    // The subtitles take the saved file's stem, Clip (1), not the temp base name.
    record->m_outputPath = save + "/Clip (1).mp4";

    m_driver->moveSubtitleFiles();

    for (const QString lang : {"en", "de"}) {
        QVERIFY(QFileInfo::exists(save + "/Clip (1)." + lang + ".vtt"));
        // A busy machine's ffmpeg may finish after the call.
        const QString srtPath = save + "/Clip (1)." + lang + ".srt";
        // The srt copy writes a comma before the milliseconds, where the vtt has a dot.
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(srtPath).contains("00:00:00,000 --> 00:00:01,500"), 30000);
        // The vtt was moved, not copied.
        QVERIFY(!QFileInfo::exists(base + "." + lang + ".vtt"));
    }
    QVERIFY(QFileInfo::exists(base + ".mp4.ytdl"));
    QFile::remove(base + ".mp4.ytdl");
}

void TestDrovitzObjFolder::moveSubtitleFilesKeepsExtensionTextInTitle()
{
    DLJsonData *record = startRecord(*m_driver);
    const QString base = getDownloadTempFolder() + "/" + m_driver->tempBaseName(QString());
    QVERIFY(TestFiles::write(base + ".en.vtt", "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\nHi\n"));
    const QString save = TestSandbox::makeFolder("mp4 folder");
    // mp4 appears in the folder and in the title; only the last .mp4 is replaced, so the stem
    // stays best mp4 clip.
    record->m_outputPath = save + "/best mp4 clip.mp4";

    m_driver->moveSubtitleFiles();
    QVERIFY(QFileInfo::exists(save + "/best mp4 clip.en.vtt"));
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(save + "/best mp4 clip.en.srt").contains("-->"), 30000);
}

// The copy holds the caller for at most a second; a slower ffmpeg finishes
// through its own finish signal, and a failed copy leaves nothing behind.
void TestDrovitzObjFolder::srtCopyOfASlowOrFailingConversion_data()
{
    QTest::addColumn<QByteArray>("ffmpegBody");
    QTest::addColumn<QByteArray>("srt");
    // The file ffmpeg writes, beside the srt path, is the stand-in's sixth
    // argument (after "-y" and the input's four); a hanging stand-in goes on once the test writes
    // "go" into that folder.
    const QByteArray hangUntilGo = "while [ ! -e \"${6%/*}/go\" ]; do sleep 0.05; done\n";
    QTest::newRow("slower than a second") << QByteArray("#!/bin/sh\n" + hangUntilGo + "printf whole > \"$6\"\n")
                                          << QByteArray("whole");
    // A failure leaves a half-written srt that has to be removed.
    QTest::newRow("fails half-way") << QByteArray("#!/bin/sh\nprintf half > \"$6\"\nexit 1\n") << QByteArray();
    QTest::newRow("hangs half-written, then fails")
        << QByteArray("#!/bin/sh\nprintf half > \"$6\"\n" + hangUntilGo + "exit 1\n") << QByteArray();
}

void TestDrovitzObjFolder::srtCopyOfASlowOrFailingConversion()
{
    QFETCH(QByteArray, ffmpegBody);
    QFETCH(QByteArray, srt);
    const QString srtPath = subtitleWithFfmpegStandIn(ffmpegBody, "slow-srt");
    QVERIFY(!srtPath.isEmpty());
    const QString save = QFileInfo(srtPath).path();

    QElapsedTimer timer;
    timer.start();
    m_driver->moveSubtitleFiles();
    const qint64 elapsed = timer.elapsed();

    // One second of wait plus 250 ms of slack; the message prints the time measured.
    QVERIFY2(elapsed < 1000 + 250, qPrintable(QString::number(elapsed)));
    QVERIFY(QFileInfo::exists(save + "/Clip.en.vtt"));
    // go releases the rows whose script hangs.
    QVERIFY(TestFiles::write(save + "/go", ""));
    if (srt.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(srtPath), DriverFixture::runGuardMs);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(TestFiles::read(srtPath), srt, DriverFixture::runGuardMs);
    }
    // No hidden file, such as a partial copy, may be left in the save folder.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(save).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList(),
                              DriverFixture::runGuardMs);
}

// The finished item leaves the downloading list, and its driver goes, while
// a slow srt copy still runs: the copy ends all the same, or says in the log
// why it failed.
void TestDrovitzObjFolder::srtCopyOutlivesItsDriver_data()
{
    QTest::addColumn<QByteArray>("afterGo");
    QTest::addColumn<bool>("written");
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    // The real ffmpeg is found here, before any test has changed PATH, and the script hands it
    // every argument.
    QTest::newRow("converts") << QByteArray("exec '" + QFile::encodeName(ffmpeg) + "' \"$@\"\n") << true;
    // Writes half a copy, prints an ffmpeg-style error naming its fifth argument, the input, then
    // marks the end with done.
    QTest::newRow("fails")
        << QByteArray("printf half > \"$6\"\necho \"$5: Invalid data found when processing input\" >&2\n"
                      ": > \"${6%/*}/done\"\nexit 1\n")
        << false;
}

void TestDrovitzObjFolder::srtCopyOutlivesItsDriver()
{
    QFETCH(QByteArray, afterGo);
    QFETCH(bool, written);
    // The stand-in holds the srt job until the test writes "go" beside the srt path.
    const QString srtPath = subtitleWithFfmpegStandIn(
        "#!/bin/sh\nwhile [ ! -e \"${6%/*}/go\" ]; do sleep 0.05; done\n" + afterGo, "orphan-srt");
    const QString save = QFileInfo(srtPath).path();
    QVERIFY(!srtPath.isEmpty());

    m_driver->moveSubtitleFiles();
    // The driver goes while the script still holds the conversion, so the copy has to finish
    // without it.
    delete m_driver;
    m_driver = nullptr;
    // The warning has to name the srt path and the error; an expected message that never comes
    // also fails the test.
    if (!written)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Clip\\.en\\.srt.*Invalid data found"));
    QVERIFY(TestFiles::write(save + "/go", ""));

    if (written) {
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(srtPath).contains("00:00:00,000 --> 00:00:01,000"), 30000);
    } else {
        // The stand-in marks its last step, then the half-written copy goes.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(save + "/done") && !QFileInfo::exists(srtPath), 30000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(QDir(save).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList(), 30000);
    // Either way, the moved vtt stays in the save folder.
    QVERIFY(QFileInfo::exists(QFileInfo(srtPath).path() + "/Clip.en.vtt"));
}

void TestDrovitzObjFolder::savedVttFile()
{
    DLJsonData *record = startRecord(*m_driver);
    m_driver->m_saveFolder = TestSandbox::makeFolder("vtt");
    QVERIFY(!m_driver->hasSavedVttFile(record));
    // Only a lowercase .vtt under the temp base name in the save folder counts; .VTT does not.
    QVERIFY(TestFiles::write(m_driver->m_saveFolder + "/" + m_driver->tempBaseName(QString()) + ".en.VTT", "x"));
    QVERIFY(!m_driver->hasSavedVttFile(record));
    QVERIFY(TestFiles::write(m_driver->m_saveFolder + "/" + m_driver->tempBaseName(QString()) + ".en.vtt", "x"));
    QVERIFY(m_driver->hasSavedVttFile(record));
    // With m_selected null the check is false, even though the file is there.
    record->m_selected = nullptr;
    QVERIFY(!m_driver->hasSavedVttFile(record));
}

void TestDrovitzObjFolder::jpegThumbnailIsRenamedWithoutReplacing()
{
    const QString folder = m_driver->m_itemFolder;
    // The thumbnail run's finish renames thumb.jpeg in the item folder to thumb.jpg.
    m_driver->m_runType = DrovitzObj::Run_Thumbnail;
    QVERIFY(TestFiles::write(folder + "/thumb.jpeg", "image"));
    m_driver->downLoadThread_Finished_Type2();
    QCOMPARE(TestFiles::read(folder + "/thumb.jpg"), QByteArray("image"));
    QVERIFY(!QFile::exists(folder + "/thumb.jpeg"));

    // A link left at the name: the rename fails, says so, and writes nothing
    // through the link; the image stays.
    QVERIFY(QFile::remove(folder + "/thumb.jpg"));
    const QString linkTarget = TestSandbox::makeFolder("thumblink") + "/elsewhere.jpg";
    // The link points at a file that does not exist yet.
    QVERIFY(QFile::link(linkTarget, folder + "/thumb.jpg"));
    QVERIFY(TestFiles::write(folder + "/thumb.jpeg", "image"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot rename the thumbnail .*thumb\\.jpeg"));
    m_driver->downLoadThread_Finished_Type2();
    QCOMPARE(TestFiles::read(folder + "/thumb.jpeg"), QByteArray("image"));
    // Nothing was created at the link's target.
    QVERIFY(!QFile::exists(linkTarget));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjFolder)
#include "test_drovitzobj_folder.moc"
