/*
 * Runs the table-driven save tests. start builds the media site and then the site of further
 * formats. Each round takes the fixture's setup but installs the ChoosingHost, given the same
 * history operations, in place of the recording host. saveRow applies the row's choice and
 * conversion settings and runs analysis and download. A missing-fragment row must fail first and
 * is then retried with the fragment served. Every row then has its file name, subtitle cues,
 * folder contents, stream counts and sound length checked against the source clip.
 */
#include "tests/download/itemsaves.h"

#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "platform/movefaults.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {
// A stream that loses a stretch (a skipped fragment) falls short by at least
// its second; encoders pad or trim far less.
constexpr double gapToleranceSeconds = 0.25;
} // namespace

bool ItemSaves::start(QString *error)
{
    // && builds the format site only once startSite succeeded.
    return fx.startSite(error) && formats.build(fx.server, TestSandbox::makeFolder("formats"), error);
}

void ItemSaves::beginRound()
{
    fx.beginRound();
    // Replaces the RecordingHost that fx.beginRound installed.
    host.setHistory(fx.operations.get());
    DLItemHost::install(&host);
}

void ItemSaves::endRound()
{
    // Move faults are cleared before the fixture's teardown, so the next round starts without
    // them.
    setMoveFaults(MoveFaults());
    fx.endRound();
}

void ItemSaves::addColumns()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("convert");        // the setting on: "mp4", "mp3" or none
    QTest::addColumn<QString>("subtitleLang");
    QTest::addColumn<bool>("missingFragment");
    QTest::addColumn<QString>("fileName");       // the video, beside it only its subtitles
    QTest::addColumn<int>("videoStreams");
    QTest::addColumn<int>("audioStreams");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QString>("cue");
}

void ItemSaves::saveRow()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(QString, ext);
    QFETCH(QString, convert);
    QFETCH(QString, subtitleLang);
    QFETCH(bool, missingFragment);
    QFETCH(QString, fileName);
    // videoStreams and audioStreams are not fetched here; QTEST reads them from the row at the
    // end.
    QFETCH(QStringList, subtitles);
    QFETCH(QString, cue);
    host.kind = kind;
    host.ext = ext;
    host.subtitleLang = subtitleLang;
    // "mp4" turns on only the video conversion and "mp3" only the audio one; an empty value leaves
    // both off.
    downloadOptions().DL_ConvertVideo2mp4 = convert == "mp4";
    downloadOptions().DL_ConvertAudio2mp3 = convert == "mp3";
    // With automatic re-download on, a failure starts the countdown timer that
    // verifyFailedWithPiecesKept checks.
    downloadOptions().AutoReDownload = true;
    const QString saveFolder = downloadOptions().saveFolder;

    DLItemData item;
    QVERIFY(analyseAndDownload(item, fx.server.url(path)));
    if (missingFragment) {
        // A failed QVERIFY returns only from the helper, so the test's failure state is checked
        // here.
        verifyFailedWithPiecesKept(item);
        if (QTest::currentTestFailed())
            return;
        // The next attempt, as the countdown or the row's button starts it.
        formats.serveMissingFragment(fx.server);
        // Counted before the retry: an equal count after it shows the retry fetched no video
        // fragment again.
        const int videoRequests = videoFragmentRequests();
        item.retryNow();
        QCOMPARE(item.m_state, int(DL_WaitDownload));
        item.startDownloadAndShow();
        QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);
        QCOMPARE(videoFragmentRequests(), videoRequests);
    }

    QCOMPARE(item.m_state, int(DL_Finished));
    const QString saved = item.takeFileInfo()->finishfilename;
    QCOMPARE(saved, saveFolder + "/" + fileName);
    for (const QString &subtitle : qAsConst(subtitles))
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(saveFolder + "/" + subtitle).contains(cue.toUtf8()), 30000);
    // Sorted like savedFiles, so any extra file, such as a leftover part, makes the comparison
    // fail.
    QStringList expectedFiles = subtitles + QStringList{fileName};
    expectedFiles.sort();
    QCOMPARE(savedFiles(saveFolder), expectedFiles);

    const MediaProbe probe = MediaProbe::probe(saved);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QTEST(probe.count("video"), "videoStreams");
    QTEST(probe.count("audio"), "audioStreams");
    // The sound lengths are compared by packets. For example, a source of 3.0 s and a save of 2.0
    // s differ by 1.0 s, more than 0.25, and fail.
    const double sourceSeconds = MediaProbe::packetSeconds(formats.clipPath(), "audio");
    const double savedSeconds = MediaProbe::packetSeconds(saved, "audio");
    QVERIFY2(qAbs(savedSeconds - sourceSeconds) < gapToleranceSeconds,
             qPrintable(QStringLiteral("sound of %1 s, source %2 s").arg(savedSeconds).arg(sourceSeconds)));
}

QStringList ItemSaves::savedFiles(const QString &folder)
{
    // Hidden files are listed too, so leftover dot files count.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

bool ItemSaves::analyseAndDownload(DLItemData &item, const QString &url)
{
    item.setUrl(url, false);
    // The item gets its history row before analysis, as a new link would.
    item.m_info->rowid = fx.history->addUrl(url);
    item.startAnalysis();
    // False if analysis has not reached waiting-to-download within the tool timeout.
    if (!QTest::qWaitFor([&] { return item.m_state == DL_WaitDownload; }, ItemFixture::toolTimeoutMs))
        return false;
    item.startDownloadAndShow();
    // True on any state after downloading, failed as well as finished; the caller checks which.
    return QTest::qWaitFor([&] { return item.m_state != DL_Downloading; }, ItemFixture::toolTimeoutMs);
}

void ItemSaves::verifyFailedWithPiecesKept(DLItemData &item)
{
    QCOMPARE(item.m_state, int(DL_DownloadFailed));
    QVERIFY(item.m_timer_autoredl->isActive());
    QCOMPARE(savedFiles(downloadOptions().saveFolder), QStringList());
    const DrovitzObj *driver = item.m_dlObj;
    QVERIFY2(driver->m_errorText.contains("fragment"), qPrintable(driver->m_errorText));
    // The working file and the audio's .part file must both remain for the next attempt.
    QVERIFY(QFileInfo::exists(driver->m_infoJson->m_workPath));
    QVERIFY(QFileInfo::exists(driver->m_audioFile + ".part"));
}

int ItemSaves::videoFragmentRequests() const
{
    int count = 0;
    for (const LocalHttpServer::Request &request : fx.server.requests())
        count += request.path.startsWith("/gap/chunk-stream0") ? 1 : 0;
    return count;
}
