#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloadleftovers.h"
#include "download/downloadqueue.h"
#include "download/drovitzobj.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "services/formatting.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/folderreads.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <utility>

namespace {

QStringList cachedFilesNamed(const QStringList &stems)
{
    QStringList names;
    for (const QString &stem : stems)
        names << QDir(getDownloadTempFolder()).entryList({stem + "*"}, QDir::Files | QDir::Hidden);
    return names;
}

} // namespace

// A stop between the record of a download's finish and the removal of its
// working files leaves them in the cache, for good until now: the next start
// removes the files that the record names, and only while the saved file is
// the one recorded.
class TestRecordedFinishLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void stopRightAfterAMergedDownloadIsSavedLeavesNoPartAfterTheNextStart();
    void onlyWhatAWholeFinishNamesGoes_data();
    void onlyWhatAWholeFinishNamesGoes();
    void aStartReadsTheRecordsOnlyForWorkFilesTheLastDidNotSee();
    void aFinishRecordedSinceTheLastWalkIsLookedFor();
    void aFinishAnotherWriterRecordedSinceTheLastWalkIsLookedFor_data();
    void aFinishAnotherWriterRecordedSinceTheLastWalkIsLookedFor();

private:
    DriverRunSite m_run;
};

void TestRecordedFinishLeftovers::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestRecordedFinishLeftovers::cleanup()
{
    DriverRunSite::resetSettings();
}

// A DASH link (video and sound apart) downloaded and merged; the program
// stops the moment the finish is recorded, before anyone removes the parts
// (the history takes them from the finished record and removes them once it
// holds the finish). The next start removes them.
void TestRecordedFinishLeftovers::stopRightAfterAMergedDownloadIsSavedLeavesNoPartAfterTheNextStart()
{
    downloadSpeedLimit.clear();
    DrovitzObj *driver = DriverRunSite::analyse(this, m_run.site.manifestUrl());
    DLJsonData *record = driver->m_stepOk ? driver->m_infoJson : nullptr;
    QVERIFY(record);
    for (DLFormatItem *format : qAsConst(record->m_formats)) {
        if (format->kind == DL_FormatVideoOnly)
            record->m_selected = format;
    }
    QVERIFY(record->m_selected);
    driver->m_formatId = record->m_selected->format_id;
    driver->m_saveFolder = TestSandbox::makeFolder("merged-save");
    connect(driver, &DrovitzObj::downloadFinished, this, [](void *finished) {
        // The stop: the parts are taken for the history, which never removes them.
        std::exchange(static_cast<DLJsonData *>(finished)->m_cachedFiles, QStringList());
    });
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));
    QCOMPARE(int(record->m_status), 3);
    const QString saved = record->m_outputPath;
    const QByteArray savedBytes = TestFiles::read(saved);
    QVERIFY(!savedBytes.isEmpty());
    const QStringList stems{driver->tempBaseName(QString()), driver->tempBaseName("audio")};
    const QString itemConfig = driver->m_itemFolder + "/config.ini";
    delete driver;
    // What the stop left: the two parts, as the item's record names them.
    QStringList named;
    {
        const QSettings config(itemConfig, QSettings::IniFormat);
        for (const char *key : {"TempVideo_OK", "TempAudio"})
            named << QFileInfo(config.value(key).toString()).fileName();
    }
    QStringList left = cachedFilesNamed(stems);
    named.sort();
    left.sort();
    QCOMPARE(left, named);

    // The next start, once the history is loaded.
    DownloadQueue queue;
    queue.finishLoading();
    QTRY_COMPARE_WITH_TIMEOUT(cachedFilesNamed(stems), QStringList(), 30000);
    QCOMPARE(TestFiles::read(saved), savedBytes);
    QVERIFY(QFileInfo::exists(itemConfig));
}

// Item folders as finishes left them, each with a video file and a sound
// file in the cache; the start removes what the record names of a finish
// whose saved file is in place and whole, and nothing else.
void TestRecordedFinishLeftovers::onlyWhatAWholeFinishNamesGoes_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("videoGoes");
    QTest::addColumn<bool>("soundGoes");
    QTest::newRow("a merged finish") << "" << true << true;
    QTest::newRow("the saved file changed since") << "saved changed" << false << false;
    QTest::newRow("the saved file is gone") << "saved gone" << false << false;
    QTest::newRow("a downloader writes the saved name") << "saved partial" << false << false;
    // Every other download of the link names its own video before its sound.
    QTest::newRow("the sound of a later download") << "later video" << true << false;
    QTest::newRow("a sound that is no working file") << "sound no work file" << true << false;
    QTest::newRow("recorded in another cache folder") << "other cache" << false << false;
}

void TestRecordedFinishLeftovers::onlyWhatAWholeFinishNamesGoes()
{
    QFETCH(QString, change);
    QFETCH(bool, videoGoes);
    QFETCH(bool, soundGoes);
    const QString cache = getDownloadTempFolder();
    const QString url = DriverFixture::closedPortUrl("/" + QString(change).replace(' ', '-'));
    const QString video = cache + "/" + getStringMd5(url + "137") + ".mp4";
    QString sound = cache + "/" + getStringMd5(url + "137audio") + ".m4a";
    if (change == "sound no work file")
        sound = cache + "/Sound of " + QString(change).replace(' ', '-') + ".m4a";
    const QString saved = TestSandbox::makeFolder("saved-" + QString(change).replace(' ', '-')) + "/Clip.mp4";
    QVERIFY(TestFiles::write(video, "video") && TestFiles::write(sound, "sound"));
    QVERIFY(TestFiles::write(saved, "merged"));
    const QString recordedVideo = change == "other cache" ? TestSandbox::makeFolder("old-cache") + "/"
                                                                + QFileInfo(video).fileName()
                                                          : video;
    {
        QSettings config(cache + "/" + getStringMd5(url) + "/config.ini", QSettings::IniFormat);
        config.setValue("TempVideo_OK", change == "later video" ? cache + "/" + getStringMd5(url + "22") + ".mp4"
                                                                : recordedVideo);
        config.setValue("TempAudio", sound);
        config.setValue("completed:" + recordedVideo, saved);
        config.setValue("completedsize:" + recordedVideo, QString::number(QFileInfo(saved).size()));
        config.setValue("completedtime:" + recordedVideo,
                        QString::number(QFileInfo(saved).lastModified().toMSecsSinceEpoch()));
    }
    if (change == "saved changed")
        QVERIFY(TestFiles::write(saved, "merged again, longer"));
    else if (change == "saved gone")
        QVERIFY(QFile::remove(saved));
    else if (change == "saved partial")
        QVERIFY(TestFiles::write(saved + ".part", ""));

    DownloadLeftovers(cache).removeFinishedWorkFiles();
    QCOMPARE(QFileInfo::exists(video), !videoGoes);
    QCOMPARE(QFileInfo::exists(sound), !soundGoes);
    QFile::remove(video);
    QFile::remove(sound);
}

// A large cache whose loose working files no record names: the first start
// reads every item folder's record and finds nothing to remove; the next
// reads none, until a working file lies there that the last walk did not see.
void TestRecordedFinishLeftovers::aStartReadsTheRecordsOnlyForWorkFilesTheLastDidNotSee()
{
    const QString cache = TestSandbox::makeFolder("walked-cache");
    const int itemFolders = 200;
    QStringList folders;
    for (int i = 0; i < itemFolders; ++i) {
        const QString url = QStringLiteral("http://127.0.0.1:9/walked/%1").arg(i);
        folders << cache + "/" + getStringMd5(url);
        QVERIFY(QDir().mkpath(folders.last()));
        // A finish whose saved file went since: its record names nothing to remove.
        QSettings config(folders.last() + "/config.ini", QSettings::IniFormat);
        config.setValue("completed:" + cache + "/" + getStringMd5(url + "18") + ".mp4", "/gone/Clip.mp4");
    }
    for (int i = 0; i < 20; ++i) {
        const QString stopped = getStringMd5(QStringLiteral("http://127.0.0.1:9/stopped/%1").arg(i));
        QVERIFY(TestFiles::write(cache + "/" + stopped + ".mp4.part", "part"));
    }
    FolderReads reads(folders);
    const DownloadLeftovers leftovers(cache);

    QCOMPARE(leftovers.removeFinishedWorkFiles(), QStringList());
    QVERIFY(reads.fileOpens() >= itemFolders);
    reads.reset();
    QCOMPARE(leftovers.removeFinishedWorkFiles(), QStringList());
    QCOMPARE(reads.fileOpens(), 0);

    QVERIFY(TestFiles::write(cache + "/" + getStringMd5("http://127.0.0.1:9/stopped/new") + ".mp4.part", "part"));
    QCOMPARE(leftovers.removeFinishedWorkFiles(), QStringList());
    QVERIFY(reads.fileOpens() >= itemFolders);
}

// A working file the last walk found unclaimed is named by a finish recorded
// since, and a stop came before the finish removed it: the next start
// removes it.
void TestRecordedFinishLeftovers::aFinishRecordedSinceTheLastWalkIsLookedFor()
{
    const QString cache = getDownloadTempFolder();
    const QString url = DriverFixture::closedPortUrl("/recorded-since.html");
    const QString video = cache + "/" + getStringMd5(url + "137") + ".mp4";
    QVERIFY(TestFiles::write(video, "video"));
    const DownloadLeftovers leftovers(cache);
    QCOMPARE(leftovers.removeFinishedWorkFiles(), QStringList());

    DrovitzObj driver;
    driver.m_url = url;
    driver.m_formatId = "137";
    driver.m_itemFolder = cache + "/" + getStringMd5(url);
    QVERIFY(QDir().mkpath(driver.m_itemFolder));
    DLFormatItem format;
    format.ext = "mp4";
    DLJsonData record;
    record.m_selected = &format;
    record.m_outputPath = TestSandbox::makeFolder("recorded-since-save") + "/Clip.mp4";
    QVERIFY(TestFiles::write(record.m_outputPath, "merged"));
    QVERIFY(driver.recordCompletedFile(&record));

    QCOMPARE(leftovers.removeFinishedWorkFiles(), QStringList{video});
    QVERIFY(!QFileInfo::exists(video));
}

// The same when the finish was recorded by a writer that knows nothing of
// what the last walk found (the version before this one, or any that writes
// the record in place): the next start still removes the file.
void TestRecordedFinishLeftovers::aFinishAnotherWriterRecordedSinceTheLastWalkIsLookedFor_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("written as settings are") << false;
    QTest::newRow("written over in place") << true;
}

void TestRecordedFinishLeftovers::aFinishAnotherWriterRecordedSinceTheLastWalkIsLookedFor()
{
    QFETCH(bool, inPlace);
    const QString tag = inPlace ? "in-place" : "settings";
    const QString cache = TestSandbox::makeFolder("another-writer-" + tag);
    const QString url = DriverFixture::closedPortUrl("/another-writer.html");
    const QString video = cache + "/" + getStringMd5(url + "137") + ".mp4";
    const QString saved = TestSandbox::makeFolder("another-writer-save-" + tag) + "/Clip.mp4";
    const QString config = cache + "/" + getStringMd5(url) + "/config.ini";
    QVERIFY(TestFiles::write(video, "video") && TestFiles::write(saved, "merged"));
    QVERIFY(QDir().mkpath(QFileInfo(config).path()));
    QSettings(config, QSettings::IniFormat).setValue("LoadJsonDate", "2026-12-01");
    const DownloadLeftovers leftovers(cache);
    QCOMPARE(leftovers.removeFinishedWorkFiles(), QStringList());

    const QString draft = TestSandbox::makeFolder("another-writer-draft-" + tag) + "/config.ini";
    QVERIFY(QFile::copy(config, draft));
    {
        QSettings record(inPlace ? draft : config, QSettings::IniFormat);
        record.setValue("completed:" + video, saved);
        record.setValue("completedsize:" + video, QString::number(QFileInfo(saved).size()));
        record.setValue("completedtime:" + video, QString::number(QFileInfo(saved).lastModified().toMSecsSinceEpoch()));
    }
    if (inPlace) {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(TestFiles::read(draft)) > 0);
    }

    QCOMPARE(leftovers.removeFinishedWorkFiles(), QStringList{video});
    QVERIFY(!QFileInfo::exists(video));
}

POMAREL_TEST_GUILESS_MAIN(TestRecordedFinishLeftovers)
#include "test_recordedfinishleftovers.moc"
