// Whole downloads that end in an ffmpeg job: the driver analyses a link on the
// local server with the real yt-dlp, downloads it and merges or converts it.
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/mediasite.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace {
// Only a guard against a run that hangs: a busy machine stays far below it.
const int kRunTimeoutMs = 600000;

// Walks the record's formats in list order and returns the first whose kind matches. It returns
// nullptr when none matches, and callers treat that as a failed setup.
DLFormatItem *firstOfKind(const DLJsonData &record, int kind)
{
    for (DLFormatItem *format : record.m_formats) {
        if (format->kind == kind)
            return format;
    }
    return nullptr;
}

// Only plain files are listed, not folders. A save folder that holds exactly the output's name
// therefore shows that no work or part file was left beside it.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files);
}
} // namespace

class TestFfmpegDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dashVideoWithoutSoundIsMergedWithItsAudio();
    void muxedDownloadIsConvertedToMp3();

private:
    // A driver that analysed url and selected format for a download into a
    // fresh save folder; null when the analysis failed.
    DrovitzObj *analysedDriver(const QString &url, int kind, const QString &saveName);
    // Returns true only when exactly one downloadFinished arrives within the timeout and its
    // argument is the same record pointer that startDownload was given. An extra or foreign report
    // fails the check.
    bool download(DrovitzObj *driver);

    LocalHttpServer m_server;
    MediaSite m_site;
};

void TestFfmpegDownload::initTestCase()
{
    TestSandbox::createDocuments();
    downloadSpeedLimit = "";
    // The local server must be listening before the site is built, since the site's links point at
    // it.
    QVERIFY(m_server.start());
    QString error;
    QVERIFY2(m_site.build(m_server, TestSandbox::makeFolder("site"), &error), qPrintable(error));
}

DrovitzObj *TestFfmpegDownload::analysedDriver(const QString &url, int kind, const QString &saveName)
{
    // The driver is parented to the test object, so it lives until the test object goes, and later
    // checks can still read its fields after the download ends.
    auto *driver = new DrovitzObj(this);
    QSignalSpy analysed(driver, &DrovitzObj::getInfoFinished);
    driver->getInfo(url, false);
    // There are three ways to fail, each giving null: no getInfoFinished before the timeout, a
    // step the driver marks as not ok, or no info record.
    if (!analysed.wait(kRunTimeoutMs) || !driver->m_stepOk || !driver->m_infoJson)
        return nullptr;
    DLFormatItem *format = firstOfKind(*driver->m_infoJson, kind);
    if (!format)
        return nullptr;
    // The choice is written both as the record's selected format and as the driver's format id,
    // which is how a user's pick would reach the download.
    driver->m_infoJson->m_selected = format;
    driver->m_formatId = format->format_id;
    // Each test gets a folder of its own, so filesIn sees only this download's result.
    driver->m_saveFolder = TestSandbox::makeFolder(saveName);
    return driver;
}

bool TestFfmpegDownload::download(DrovitzObj *driver)
{
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(driver->m_infoJson);
    // The first argument of the one report is compared as a pointer with the driver's record.
    return finished.wait(kRunTimeoutMs) && finished.count() == 1
           && finished.first().first().value<void *>() == driver->m_infoJson;
}

void TestFfmpegDownload::dashVideoWithoutSoundIsMergedWithItsAudio()
{
    DrovitzObj *driver = analysedDriver(m_site.manifestUrl(), DL_FormatVideoOnly, "dash-save");
    QVERIFY(driver);
    // A merge needs a separate sound format, so its absence would make the rest of the test
    // meaningless.
    QVERIFY(firstOfKind(*driver->m_infoJson, DL_FormatAudioOnly));

    QVERIFY(download(driver));

    DLJsonData *record = driver->m_infoJson;
    // Status 3 is the value every successful end in these tests reaches. Failed ends reach 4.
    QCOMPARE(int(record->m_status), 3);
    // Progress ends at 10000, the top of the record's scale.
    QCOMPARE(record->m_progress, 10000.0);
    QCOMPARE(filesIn(driver->m_saveFolder), QStringList{QFileInfo(record->m_outputPath).fileName()});
    const MediaProbe merged = MediaProbe::probe(record->m_outputPath);
    QVERIFY2(merged.ok, qPrintable(merged.error));
    QCOMPARE(merged.count("video"), 1);
    QCOMPARE(merged.count("audio"), 1);
    // The merged length must be within half a second of the clip the site serves.
    QVERIFY(qAbs(merged.durationSeconds - MediaProbe::probe(m_site.clipPath()).durationSeconds) < 0.5);
    QVERIFY(!QFileInfo::exists(record->m_workPath));
    // A non-empty audio path shows that a separate sound file was fetched, so the check below,
    // that it is gone, has something to test.
    QVERIFY(!driver->m_audioFile.isEmpty());
    QVERIFY(!QFileInfo::exists(driver->m_audioFile));
}

void TestFfmpegDownload::muxedDownloadIsConvertedToMp3()
{
    DrovitzObj *driver = analysedDriver(m_site.pageUrl(), DL_FormatMuxed, "mp3-save");
    QVERIFY(driver);
    // The conversion target is set after the analysis and before the download starts.
    driver->m_convertFormat = "mp3";

    QVERIFY(download(driver));

    DLJsonData *record = driver->m_infoJson;
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(QFileInfo(record->m_outputPath).suffix(), QString("mp3"));
    QCOMPARE(filesIn(driver->m_saveFolder), QStringList{QFileInfo(record->m_outputPath).fileName()});
    const MediaProbe converted = MediaProbe::probe(record->m_outputPath);
    QVERIFY2(converted.ok, qPrintable(converted.error));
    QCOMPARE(converted.count("video"), 0);
    QCOMPARE(converted.codecOf("audio"), QString("mp3"));
    QVERIFY(!QFileInfo::exists(record->m_workPath));
}

POMAREL_TEST_GUILESS_MAIN(TestFfmpegDownload)
#include "test_ffmpegdownload.moc"
