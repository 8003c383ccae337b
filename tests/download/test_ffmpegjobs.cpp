// The driver's ffmpeg jobs with the real ffmpeg on clips made here: the audio
// probe, merge, conversions, the join of parts, failures and stopping.
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "download/mediainput.h"
#include "download/partfilenames.h"
#include "download/workfilelisting.h"
#include "platform/toolprocess.h"
#include "services/folders.h"
#include "tests/download/jobfixture.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/standinffmpeg.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace {
// Every wait in this file uses the same limit as the job fixture.
const int kJobTimeoutMs = JobFixture::timeoutMs;
// What a disk that is full takes of a job's output.
const int kFullDiskKb = 150;

// Makes a 2-second clip by default, with or without sound. Failure details go to error when it is
// given.
bool makeClip(const QString &path, bool withAudio, double seconds = 2.0, QString *error = nullptr)
{
    ClipMaker::Options options;
    options.withAudio = withAudio;
    options.durationSeconds = seconds;
    return ClipMaker::make(path, options, error);
}

// A silent clip larger than kFullDiskKb.
bool makeLargeClip(const QString &path)
{
    ClipMaker::Options options;
    options.withAudio = false;
    options.durationSeconds = 6;
    options.size = QSize(1280, 720);
    return ClipMaker::make(path, options) && QFileInfo(path).size() > (kFullDiskKb + 10) * 1024;
}

bool makeAudio(const QString &path)
{
    ClipMaker::Options options;
    options.audioOnly = true;
    // Only sound, with no picture, to serve as the separately fetched audio.
    return ClipMaker::make(path, options);
}

// The streams of a clip (with sound, or the silent large one) in a transport
// stream under path's name, as the downloader leaves an HLS download stopped
// before its remux.
bool makeTransportStream(const QString &path, bool large = false)
{
    // The temporary MP4 sits beside path and is removed whether or not the copy worked, so only
    // the transport stream stays.
    const QString clip = path + ".clip.mp4";
    // "-c copy" keeps the streams as they are, and "-f mpegts" forces a transport stream whatever
    // extension path has.
    const bool made = (large ? makeLargeClip(clip) : makeClip(clip, true))
                      && ClipMaker::runFfmpeg({"-y", "-i", clip, "-c", "copy", "-f", "mpegts", path});
    QFile::remove(clip);
    return made;
}

// An HLS playlist that names another file of the user's as its one segment:
// ffmpeg, left to choose its reader, reads that file through it.
QByteArray playlistNaming(const QString &path)
{
    // A one-segment playlist whose segment line is the file's encoded path. The test rows require
    // that no job follows it to that file.
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\n" + QFile::encodeName(path)
           + "\n#EXT-X-ENDLIST\n";
}

// A private clip of the user's, in a folder of its own.
QString makeSecretClip(const QString &name)
{
    // The private clip lives in a folder of its own, outside the job's folders. An empty result
    // means it could not be made, which callers check.
    const QString secret = TestSandbox::makeFolder("Private-" + name) + "/secret.mp4";
    return makeClip(secret, true, 4.0) ? secret : QString();
}

// The installed ffmpeg, except that a listing (an input and no output) waits
// until a file exists at markerPath, as on a machine too busy to answer.
QByteArray listingHeldUntil(const QString &markerPath)
{
    const QByteArray realFfmpeg = QStandardPaths::findExecutable("ffmpeg").toUtf8();
    // A call whose second-last argument is "-i" has an input and no output, which is a listing. It
    // polls for the marker every 0.1 s, up to 1200 times (about 120 s), and then runs the real
    // ffmpeg with the same arguments.
    return "#!/bin/bash\nlast=\"${@: -1}\"\nif [[ \"${@: -2:1}\" == -i ]]; then\n"
           "  for i in $(seq 1200); do [[ -e '" + markerPath.toUtf8() + "' ]] && break; sleep 0.1; done\nfi\n"
           "exec '" + realFfmpeg + "' \"$@\"\n";
}

// Rows of one download's end with a format below 1080 lines and one at 1080.
void addHeightRows()
{
    QTest::addColumn<int>("height");

    // The two rows cover 720, below the 1080 limit, and 1080 itself, which the driver takes as
    // video only without a sound check.
    QTest::newRow("probed for its sound") << 720;
    QTest::newRow("taken as video only by its height") << 1080;
}

// The files named after the download's work file left in the cache folder.
QStringList cachedWorkFiles(const JobFixture &job)
{
    QStringList left;
    // Both the main work file's base name and the audio one's are globbed, hidden files included,
    // so any leftover variant of either is caught.
    for (const QString &base : {job.driver.tempBaseName(QString()), job.driver.tempBaseName("audio")})
        left << QDir(getDownloadTempFolder()).entryList({base + "*"}, QDir::Files | QDir::Hidden);
    return left;
}
} // namespace

class TestFfmpegJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void probe_data();
    void probe();
    void listingThatNeverComesIsNotToldDone();
    void slowListingStillFindsTheTransportStream_data();
    void slowListingStillFindsTheTransportStream();
    void fileWithoutStreamsIsNotSaved_data();
    void fileWithoutStreamsIsNotSaved();
    void savedFileTakesItsContainersExtension_data();
    void savedFileTakesItsContainersExtension();
    void unwritableRecordStopsTheSave();

    void mergeVideoWithSeparateAudio_data();
    void mergeVideoWithSeparateAudio();
    void soundThatIsAPlaylistFailsTheMerge();
    void conversion_data();
    void conversion();
    void failingJobKeepsInputsAndFails_data();
    void failingJobKeepsInputsAndFails();
    void stoppedJobMovesNothing_data();
    void stoppedJobMovesNothing();
    void stoppedJobDoesNotEndTheNextOne();

    void joinThreeParts();
    void missingPartFailsTheJoin();
    void partThatIsAPlaylistFailsTheJoin();
    void failedJoinKeepsParts_data();
    void failedJoinKeepsParts();

    void progressFromTheDriversRecord();

    void transportStreamIsRemuxedIntoItsContainer();
    void failedRemuxSavesNothing_data();
    void failedRemuxSavesNothing();
    void plainDownloadEndListsItsWorkFileOnce_data();
    void plainDownloadEndListsItsWorkFileOnce();
    void workFilesLeaveTheCacheOnceSaved_data();
    void workFilesLeaveTheCacheOnceSaved();
};

void TestFfmpegJobs::initTestCase()
{
    TestSandbox::createDocuments();
    // The cache folder must exist before any fixture writes its work file there.
    QVERIFY(QDir().mkpath(getDownloadTempFolder()));
}

void TestFfmpegJobs::probe_data()
{
    QTest::addColumn<QString>("clip");      // "audio", "silent", "garbage" or "" for no file
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("expected");

    QTest::newRow("mp4 with sound") << "audio" << "mp4" << 720 << true;
    QTest::newRow("mp4 without sound") << "silent" << "mp4" << 720 << false;
    QTest::newRow("webm without sound") << "silent" << "webm" << 480 << false;
    QTest::newRow("height 1079 is probed") << "audio" << "mp4" << 1079 << true;
    QTest::newRow("height 1080 counts as video only") << "audio" << "mp4" << 1080 << false;
    QTest::newRow("missing file") << "" << "mp4" << 720 << false;
    QTest::newRow("garbage file") << "garbage" << "mp4" << 720 << false;
}

void TestFfmpegJobs::probe()
{
    QFETCH(QString, clip);
    QFETCH(QString, ext);
    QFETCH(int, height);
    QFETCH(bool, expected);

    // Spaces in the data tag become underscores, so each row gets a distinct job name.
    JobFixture job(QString("probe-%1").arg(QTest::currentDataTag()).replace(' ', '_'), ext, height);
    // The fixture's work file is removed, so each row alone decides what is there. The empty clip
    // name leaves nothing.
    QFile::remove(job.record->m_workPath);
    if (clip == "garbage")
        QVERIFY(TestFiles::write(job.record->m_workPath, QByteArray(50000, '\x17')));
    else if (!clip.isEmpty())
        QVERIFY(makeClip(job.record->m_workPath, clip == "audio"));

    // The listing alone, without the save that follows it at the end of a download.
    WorkFileListing *listing = job.driver.findChild<WorkFileListing *>();
    QVERIFY(listing);
    // Cutting the listing off from the driver stops the save that would otherwise follow it, so
    // only the sound verdict is tested.
    listing->disconnect(&job.driver);
    QSignalSpy listed(listing, &WorkFileListing::listed);
    listing->start(job.record->m_workPath, kJobTimeoutMs);
    QVERIFY(listed.wait(kJobTimeoutMs));
    // The listing reports true in every row, the missing and garbage files included. Only
    // checkVideoHadAudioString tells the rows apart.
    QCOMPARE(listed.first().first().toBool(), true);
    // At 1079 lines the clip with sound is probed and found to have it. At 1080 the same clip
    // counts as video only, so the answer is false.
    QCOMPARE(job.driver.checkVideoHadAudioString(job.record), expected);
}

// A work file that ffmpeg never lists (a pipe without a writer keeps it from
// reading a header) is neither saved on a guess nor told done.
void TestFfmpegJobs::listingThatNeverComesIsNotToldDone()
{
    JobFixture job("listing-never-comes");
    QFile::remove(job.record->m_workPath);
    // A named pipe at the work path: with no writer, ffmpeg blocks while opening it and never
    // prints a listing.
    QCOMPARE(::mkfifo(QFile::encodeName(job.record->m_workPath).constData(), 0600), 0);

    TestClock clock;
    // Shrinks the driver's timed waits by the scale 0.01, so the wait for the listing ends quickly
    // instead of at its full length.
    clock.setIntervalScale(0.01);
    QCOMPARE(endDownloadRun(job), 1);
    // The run ends as failed (status 4) with a reason, not as saved.
    QCOMPARE(int(job.record->m_status), 4);
    QVERIFY(!job.driver.m_errorText.isEmpty());
    QCOMPARE(savedFiles(job), QStringList());
    // No completed path is recorded for the item.
    QCOMPARE(job.completedValue(), QString("NULL"));
    // The pipe is removed here, since nothing else in the test takes it away.
    QFile::remove(job.record->m_workPath);
}

void TestFfmpegJobs::slowListingStillFindsTheTransportStream_data()
{
    addHeightRows();
}

// ffmpeg lists the work file only after the window has handled its next
// event: a download's end waits for the listing without holding the window,
// and the transport stream under .mp4 is still remuxed, not saved as it is.
void TestFfmpegJobs::slowListingStillFindsTheTransportStream()
{
    QFETCH(int, height);
    JobFixture job(QString("slow-listing-%1").arg(height), "mp4", height);
    QVERIFY(makeTransportStream(job.record->m_workPath));
    // Each height has its own marker, so one row's marker cannot release the other row's listing.
    const QString marker = TestSandbox::makeFolder("listing-marker") + "/" + QString::number(height);
    StandInFfmpeg slowListing(listingHeldUntil(marker));

    // The zero-delay timer fires only once the event loop runs, that is while the download's end
    // waits. If the end blocked the loop, the marker would never be written and the listing would
    // hang for its full 120 s.
    QTimer::singleShot(0, [&] { QVERIFY(TestFiles::write(marker, "go")); });
    QCOMPARE(endDownloadRun(job), 1);
    QCOMPARE(int(job.record->m_status), 3);
    const QString output = job.saveFolder + "/Clip.mp4";
    QCOMPARE(job.record->m_outputPath, output);
    const MediaProbe saved = MediaProbe::probe(output);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    // ffmpeg names a format with a comma-separated list, so mp4 is looked for among its parts
    // rather than compared whole.
    QVERIFY2(saved.formatName.split(',').contains("mp4"), qPrintable(saved.formatName));
}

void TestFfmpegJobs::fileWithoutStreamsIsNotSaved_data()
{
    QTest::addColumn<QString>("content");   // "script", "launcher" or "playlist"
    QTest::addColumn<QString>("convertFormat");

    QTest::newRow("shell script") << "script" << "";
    QTest::newRow("desktop launcher") << "launcher" << "";
    QTest::newRow("playlist naming a private clip") << "playlist" << "";
    QTest::newRow("playlist naming a private clip, converted") << "playlist" << "mkv";
}

// What a site sent under a video's name that holds no picture or sound of its
// own: the download fails with its reason, and nothing reaches the save folder.
void TestFfmpegJobs::fileWithoutStreamsIsNotSaved()
{
    QFETCH(QString, content);
    QFETCH(QString, convertFormat);
    JobFixture job(QString("no-streams-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    // A shell script is the default. The launcher and playlist rows replace it below.
    QByteArray bytes = "#!/bin/sh\necho hello\n";
    if (content == "launcher")
        bytes = "[Desktop Entry]\nType=Application\nName=Video\nExec=sh -c 'echo hello'\n";
    if (content == "playlist") {
        // The private clip's folder is named after the row, so the two playlist rows do not share
        // one.
        const QString secret = makeSecretClip(QTest::currentDataTag());
        QVERIFY(!secret.isEmpty());
        bytes = playlistNaming(secret);
    }
    QVERIFY(TestFiles::write(job.record->m_workPath, bytes));
    // The mkv row asks for a conversion, so the refusal is checked on the conversion path as well
    // as the plain save.
    job.driver.m_convertFormat = convertFormat;

    QCOMPARE(endDownloadRun(job), 1);
    QCOMPARE(int(job.record->m_status), 4);
    // The exact message is compared, as the tr call would give it, so a change of wording must
    // change this test too.
    QCOMPARE(job.driver.m_errorText, DrovitzObj::tr("The downloaded file holds no video or sound that can be read."));
    QCOMPARE(savedFiles(job), QStringList());
    QCOMPARE(job.completedValue(), QString("NULL"));
}

// An MP4 that the site named as a program is saved as what it is.
void TestFfmpegJobs::savedFileTakesItsContainersExtension_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("withAudio");
    QTest::addColumn<QString>("savedName");

    QTest::newRow("exe") << "exe" << true << "Clip.mp4";
    QTest::newRow("no extension") << "unknown_video" << true << "Clip.mp4";
    QTest::newRow("subtitle type") << "vtt" << true << "Clip.mp4";
    QTest::newRow("mp4 keeps its own") << "mp4" << true << "Clip.mp4";
    QTest::newRow("m4v keeps its own") << "m4v" << true << "Clip.m4v";
}

void TestFfmpegJobs::savedFileTakesItsContainersExtension()
{
    QFETCH(QString, ext);
    QFETCH(bool, withAudio);
    QFETCH(QString, savedName);
    JobFixture job("extension-" + ext, ext);
    // Made as an MP4, then named as the site named it.
    const QString made = job.record->m_workPath + ".made.mp4";
    QVERIFY(makeClip(made, withAudio));
    QVERIFY(QFile::rename(made, job.record->m_workPath));
    // The bytes are read to show below that the saved file is the same file moved, not re-encoded.
    const QByteArray clip = TestFiles::read(job.record->m_workPath);

    QCOMPARE(endDownloadRun(job), 1);
    QCOMPARE(int(job.record->m_status), 3);
    // exe, an unknown type and vtt are all saved as .mp4 because of what the file holds. An m4v
    // keeps its own extension.
    QCOMPARE(job.record->m_outputPath, job.saveFolder + "/" + savedName);
    QCOMPARE(TestFiles::read(job.record->m_outputPath), clip);
    QCOMPARE(job.completedValue(), job.record->m_outputPath);
}

// The item's record cannot be written (here its file is a folder): the file
// is not moved without the record that a stop would need, and the row says why.
void TestFfmpegJobs::unwritableRecordStopsTheSave()
{
    JobFixture job("record-unwritable");
    QVERIFY(makeClip(job.record->m_workPath, true));
    // A folder at config.ini means the record file cannot be written there.
    QVERIFY(QDir().mkpath(job.driver.m_itemFolder + "/config.ini"));

    QCOMPARE(endDownloadRun(job), 1);
    QCOMPARE(int(job.record->m_status), 4);
    // The reason shown names the record file that failed.
    QVERIFY2(job.driver.m_errorText.contains("config.ini"), qPrintable(job.driver.m_errorText));
    QCOMPARE(savedFiles(job), QStringList());
    // The work file stays where it was, so nothing is lost.
    QVERIFY(QFileInfo::exists(job.record->m_workPath));
}

void TestFfmpegJobs::mergeVideoWithSeparateAudio_data()
{
    QTest::addColumn<bool>("optimizingAudio");
    QTest::addColumn<QString>("audioCodec");

    QTest::newRow("audio copied") << false << "aac";
    QTest::newRow("optimizing audio makes mp3") << true << "mp3";
}

void TestFfmpegJobs::mergeVideoWithSeparateAudio()
{
    QFETCH(bool, optimizingAudio);
    QFETCH(QString, audioCodec);

    JobFixture job(QString("merge-%1").arg(optimizingAudio));
    // The option is shared by the whole program. It is set back at 908, right after the job has
    // started with it, so later tests see false.
    downloadOptions().optimizingAudio = optimizingAudio;
    const QString video = job.record->m_workPath;
    const QString audio = job.audioPath("m4a");
    QVERIFY(makeClip(video, false));
    QVERIFY(makeAudio(audio));
    job.driver.m_audioFile = audio;
    // The audio run type together with m_audioFile makes convertVideoAndAudio merge the two files.
    job.driver.m_runType = DrovitzObj::Run_Audio;
    job.record->m_progress = 9000;

    double progressBeforeFinish = 0;
    // Records the progress each time ffmpeg writes, so the last value seen is the one just before
    // the end.
    connect(job.driver.convertProcess, &QProcess::readyReadStandardOutput, this,
            [&] { progressBeforeFinish = job.record->m_progress; });
    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.convertVideoAndAudio(job.record);
    downloadOptions().optimizingAudio = false;
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().value<void *>(), static_cast<void *>(job.record));
    QCOMPARE(int(job.record->m_status), 3);
    QCOMPARE(job.record->m_progress, 10000.0);
    // During the merge, progress must rise from 9000 to above 9800 and stay below 9999. Only the
    // end sets it to the full 10000.
    QVERIFY2(progressBeforeFinish > 9800 && progressBeforeFinish <= 9998,
             qPrintable(QString::number(progressBeforeFinish)));

    const QString output = job.saveFolder + "/Clip.mp4";
    QCOMPARE(job.record->m_outputPath, output);
    const MediaProbe merged = MediaProbe::probe(output);
    QVERIFY2(merged.ok, qPrintable(merged.error));
    QCOMPARE(merged.count("video"), 1);
    QCOMPARE(merged.count("audio"), 1);
    QCOMPARE(merged.codecOf("audio"), audioCodec);

    QVERIFY(!QFile::exists(video));
    QVERIFY(!QFile::exists(audio));
    QVERIFY(!QFile::exists(job.driver.m_convertOutput));
    QCOMPARE(job.completedValue(), output);
    // Both size fields of the selected format are set to the saved file's real size.
    QCOMPARE(job.record->m_selected->filesize, QFileInfo(output).size());
    QCOMPARE(job.record->m_selected->totalFilesize, QFileInfo(output).size());
}

void TestFfmpegJobs::conversion_data()
{
    QTest::addColumn<QString>("sourceExt");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("collideAtFinish");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<int>("videoStreams");

    QTest::newRow("mp3 from mp4") << "mp4" << "mp3" << false << "Clip.mp3" << 0;
    // Another file takes Clip.mp3 after the output path is chosen and before the job ends. The
    // result moves to "Clip (0).mp3", still with its mp3 extension, and the other file is left
    // alone.
    QTest::newRow("mp3 keeps its extension on a collision") << "mp4" << "mp3" << true << "Clip (0).mp3" << 0;
    QTest::newRow("mp4 from webm") << "webm" << "mp4" << false << "Clip.mp4" << 1;
}

void TestFfmpegJobs::conversion()
{
    QFETCH(QString, sourceExt);
    QFETCH(QString, target);
    QFETCH(bool, collideAtFinish);
    QFETCH(QString, expectedName);
    QFETCH(int, videoStreams);

    JobFixture job(QString("convert-%1").arg(QTest::currentDataTag()).replace(' ', '_'), sourceExt);
    const QString video = job.record->m_workPath;
    QVERIFY(makeClip(video, true));
    // An audio file left from an earlier run must not be mixed into a conversion.
    job.driver.m_audioFile = job.audioPath("m4a");
    QVERIFY(makeAudio(job.driver.m_audioFile));
    job.driver.m_convertFormat = target;

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.convertVideoAndAudio(job.record);
    // The output path is chosen when the job starts, before ffmpeg has finished.
    QCOMPARE(job.record->m_outputPath, job.saveFolder + "/Clip." + target);
    if (collideAtFinish)
        QVERIFY(TestFiles::write(job.saveFolder + "/Clip." + target, "someone else's file"));
    QVERIFY(waitForFinish(finished));

    QCOMPARE(int(job.record->m_status), 3);
    const QString output = job.saveFolder + "/" + expectedName;
    QCOMPARE(job.record->m_outputPath, output);
    const MediaProbe converted = MediaProbe::probe(output);
    QVERIFY2(converted.ok, qPrintable(converted.error));
    QCOMPARE(converted.count("video"), videoStreams);
    QCOMPARE(converted.count("audio"), 1);
    QVERIFY(!QFile::exists(video));
    // The conversion leaves the stray audio file in place rather than removing it.
    QVERIFY(QFile::exists(job.driver.m_audioFile));
    if (collideAtFinish)
        QCOMPARE(TestFiles::read(job.saveFolder + "/Clip." + target), QByteArray("someone else's file"));
    QCOMPARE(job.completedValue(), output);
}

void TestFfmpegJobs::failingJobKeepsInputsAndFails_data()
{
    QTest::addColumn<QString>("fault");

    QTest::newRow("corrupt video") << "video";
    QTest::newRow("corrupt audio") << "audio";
    // ffmpeg reports the failed write and still exits with 0.
    QTest::newRow("full disk") << "disk";
}

void TestFfmpegJobs::failingJobKeepsInputsAndFails()
{
    QFETCH(QString, fault);

    JobFixture job(QString("fail-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    const QString video = job.record->m_workPath;
    const QString audio = job.audioPath("m4a");
    const QByteArray garbage(40000, '\x5a');
    // In the disk row the video is the large clip, so its output passes the 150 KB limit. In the
    // audio row it is also the large clip, with garbage sound.
    QVERIFY(fault == "video" ? TestFiles::write(video, garbage) : makeLargeClip(video));
    QVERIFY(fault == "audio" ? TestFiles::write(audio, garbage) : makeAudio(audio));
    std::unique_ptr<StandInFfmpeg> fullDisk;
    if (fault == "disk")
        fullDisk = std::make_unique<StandInFfmpeg>(StandInFfmpeg::installedWithFileLimit(kFullDiskKb));
    job.driver.m_audioFile = audio;
    job.driver.m_runType = DrovitzObj::Run_Audio;
    job.record->m_progress = 9800;
    // The video's bytes are kept to show below that a failed job leaves its input as it was.
    const QByteArray videoBytes = TestFiles::read(video);

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.convertVideoAndAudio(job.record);
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 4);
    // A failed merge never reaches full progress.
    QVERIFY(job.record->m_progress < 10000);
    QCOMPARE(TestFiles::read(video), videoBytes);
    QVERIFY(QFile::exists(audio));
    QVERIFY(!QFile::exists(job.record->m_outputPath));
    // ffmpeg's own output file is removed as well as never being moved to the save path.
    QVERIFY(!QFile::exists(job.driver.m_convertOutput));
    QCOMPARE(job.completedValue(), QString("NULL"));
}

void TestFfmpegJobs::stoppedJobMovesNothing_data()
{
    QTest::addColumn<bool>("resumedMeanwhile");
    // Without a resume, the kill stays set when ffmpeg ends.
    QTest::newRow("stopped") << false;
    // The resumed item starts a downloader run, which clears the kill, while
    // the stopped item's ffmpeg is still at work.
    QTest::newRow("resumed while the job runs") << true;
}

void TestFfmpegJobs::stoppedJobMovesNothing()
{
    QFETCH(bool, resumedMeanwhile);
    const QString name = resumedMeanwhile ? "resumed" : "stopped";
    JobFixture job(name, "mkv");
    // ffmpeg blocks on the pipe until the test feeds it, so the stop lands mid-job.
    const QString video = job.record->m_workPath;
    // ffmpeg blocks opening the pipe until the test opens it to write, so killProcess below always
    // lands while the job is running.
    QCOMPARE(::mkfifo(QFile::encodeName(video).constData(), 0600), 0);
    // The source clip sits one level above the save folder, so it is never counted as saved.
    const QString source = job.saveFolder + "/../" + name + "-source.mkv";
    QVERIFY(makeClip(source, true));
    job.driver.m_convertFormat = "mp4";

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    QSignalSpy ffmpegEnded(job.driver.convertProcess, SIGNAL(finished(int)));
    job.driver.convertVideoAndAudio(job.record);
    job.driver.killProcess();
    if (resumedMeanwhile)
        job.driver.m_killed = false;

    // Feeding the pipe after the stop lets ffmpeg finish and exit, so any late handling of its end
    // is triggered.
    QFile pipe(video);
    QVERIFY(pipe.open(QIODevice::WriteOnly));
    pipe.write(TestFiles::read(source));
    pipe.close();
    QVERIFY(ffmpegEnded.wait(kJobTimeoutMs));
    // Runs any queued handling of ffmpeg's end before the checks, so a late report would be
    // counted.
    QCoreApplication::processEvents();

    QCOMPARE(finished.count(), 0);
    // The item keeps status 2, as the stop left it, in both rows.
    QCOMPARE(int(job.record->m_status), 2);
    QVERIFY(!QFile::exists(job.record->m_outputPath));
    QCOMPARE(job.completedValue(), QString("NULL"));
    // The work path is not moved or removed.
    QVERIFY(QFileInfo(video).exists());
}

void TestFfmpegJobs::stoppedJobDoesNotEndTheNextOne()
{
    JobFixture job("restart");
    const QString video = job.record->m_workPath;
    const QString blockedInput = job.saveFolder + "/../restart-pipe.mkv";
    // A pipe left by an earlier run would make mkfifo fail, so it is removed first.
    QFile::remove(blockedInput);
    QCOMPARE(::mkfifo(QFile::encodeName(blockedInput).constData(), 0600), 0);

    // The stopped item's job hangs on its pipe; the resumed download merges again.
    job.record->m_workPath = blockedInput;
    job.driver.m_convertFormat = "mp3";
    job.driver.convertVideoAndAudio(job.record);
    // The first job is confirmed to be running and blocked on its pipe before it is killed.
    QCOMPARE(job.driver.convertProcess->state(), QProcess::Running);
    job.driver.killProcess();

    job.record->m_workPath = video;
    job.driver.m_killed = false;
    job.driver.m_convertFormat.clear();
    job.driver.m_runType = DrovitzObj::Run_Audio;
    job.driver.m_audioFile = job.audioPath("m4a");
    QVERIFY(makeClip(video, false));
    QVERIFY(makeAudio(job.driver.m_audioFile));
    // The output path is worked out again for the new merge, as a resumed download would do.
    job.record->m_outputPath = job.driver.uniqueOutputPath(job.record, QString());

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.convertVideoAndAudio(job.record);
    QVERIFY(waitForFinish(finished));
    // Lets any queued report of the killed job arrive, so the count below would include it.
    QCoreApplication::processEvents();

    // Exactly one report means the killed job's end did not also end the resumed merge.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 3);
    const MediaProbe merged = MediaProbe::probe(job.saveFolder + "/Clip.mp4");
    QCOMPARE(merged.count("video"), 1);
    QCOMPARE(merged.count("audio"), 1);
}

void TestFfmpegJobs::joinThreeParts()
{
    JobFixture job("join");
    // The first part record is the item's own. Parts 2 and 3 get fresh records with an mp4 format
    // at 720 lines.
    job.driver.m_partRecords = {job.record};
    for (int n = 1; n <= 3; ++n) {
        // The parts last 2, 3 and 4 seconds, 9 seconds in all.
        QVERIFY(makeClip(PartFileNames::partPath(job.record->m_workPath, n), true, 1.0 + n));
        if (n > 1) {
            auto *part = new DLJsonData;
            selectFormat(*part, "mp4", 720);
            job.driver.m_partRecords.append(part);
        }
    }
    // The list file is named after the work file's base and lives in the item folder.
    const QString listFile = job.driver.m_itemFolder + "/" + job.driver.tempBaseName(QString()) + ".txt";

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.concatParts(job.record);
    // concatParts writes the list before the job ends. The parts are copied to segment_0 to
    // segment_2, and each line ends with a space and CRLF.
    QCOMPARE(TestFiles::read(listFile),
             QByteArray("file 'segment_0.mp4' \r\nfile 'segment_1.mp4' \r\nfile 'segment_2.mp4' \r\n"));
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 3);
    QCOMPARE(job.record->m_progress, 10000.0);
    const QString output = job.saveFolder + "/Clip.mp4";
    QCOMPARE(job.record->m_outputPath, output);
    const MediaProbe joined = MediaProbe::probe(output);
    QVERIFY2(joined.ok, qPrintable(joined.error));
    // The joined length is 2 + 3 + 4 = 9 seconds, within half a second.
    QVERIFY2(qAbs(joined.durationSeconds - 9.0) < 0.5, qPrintable(QString::number(joined.durationSeconds)));
    QCOMPARE(joined.count("video"), 1);
    QCOMPARE(joined.count("audio"), 1);

    for (int n = 1; n <= 3; ++n) {
        const QString kept = job.saveFolder + QString("/Clip_part%1.mp4").arg(n);
        // Each part is also saved on its own as Clip_partN.mp4, keeping its own length.
        QVERIFY2(qAbs(MediaProbe::probe(kept).durationSeconds - (1.0 + n)) < 0.3, qPrintable(kept));
        QVERIFY(!QFile::exists(PartFileNames::partPath(job.record->m_workPath, n)));
        // Both the part files and their numbered segment copies are gone from the item folder.
        QVERIFY(!QFile::exists(job.driver.m_itemFolder + QString("/segment_%1.mp4").arg(n - 1)));
    }
    QVERIFY(!QFile::exists(listFile));
    QCOMPARE(job.completedValue(), output);
}

void TestFfmpegJobs::failedJoinKeepsParts_data()
{
    QTest::addColumn<int>("brokenPart");
    // ffmpeg ends with code 1 when the first part is unreadable, but with
    // code 0 and a shorter file when a later one is.
    QTest::newRow("first part broken") << 1;
    QTest::newRow("second part broken") << 2;
}

void TestFfmpegJobs::failedJoinKeepsParts()
{
    QFETCH(int, brokenPart);
    JobFixture job(QString("joinfail%1").arg(brokenPart));
    // The second record has no format: its part takes the working file's extension.
    job.driver.m_partRecords = {job.record, new DLJsonData};
    // 3 − brokenPart picks the other of the two parts: if part 1 is broken, part 2 is good, and
    // the reverse.
    const QString good = PartFileNames::partPath(job.record->m_workPath, 3 - brokenPart);
    const QString broken = PartFileNames::partPath(job.record->m_workPath, brokenPart);
    QVERIFY(makeClip(good, true));
    // Holds 30000 bytes of a single value, which ffmpeg cannot read.
    QVERIFY(TestFiles::write(broken, QByteArray(30000, '\x33')));

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.concatParts(job.record);
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 4);
    QVERIFY(QFile::exists(good));
    QVERIFY(QFile::exists(broken));
    QVERIFY(!QFile::exists(job.record->m_outputPath));
    // No part is saved on its own either when the join fails.
    QVERIFY(!QFile::exists(job.saveFolder + "/Clip_part1.mp4"));
    // The segment copies and the list file are cleaned up even on failure.
    const QStringList leftInItemFolder =
        QDir(job.driver.m_itemFolder).entryList({"segment_*", "*.txt"}, QDir::Files);
    QVERIFY2(leftInItemFolder.isEmpty(), qPrintable(leftInItemFolder.join(", ")));
    QCOMPARE(job.completedValue(), QString("NULL"));
}

void TestFfmpegJobs::missingPartFailsTheJoin()
{
    JobFixture job("joinmissing");
    job.driver.m_partRecords = {job.record, new DLJsonData};
    const QString first = PartFileNames::partPath(job.record->m_workPath, 1);
    QVERIFY(makeClip(first, true));

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    // The missing second part makes its copy fail with a warning, which the test expects rather
    // than letting it be reported as unexpected output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("concatParts: cannot copy .*"));
    job.driver.concatParts(job.record);
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 4);
    QVERIFY(QFile::exists(first));
    QVERIFY(!QFile::exists(job.record->m_outputPath));
    const QStringList leftInItemFolder =
        QDir(job.driver.m_itemFolder).entryList({"segment_*", "*.txt"}, QDir::Files);
    QVERIFY2(leftInItemFolder.isEmpty(), qPrintable(leftInItemFolder.join(", ")));
    QCOMPARE(job.completedValue(), QString("NULL"));
}

// A part that is a playlist naming a private clip: the join reads no other
// file than the parts, and saves nothing.
void TestFfmpegJobs::partThatIsAPlaylistFailsTheJoin()
{
    JobFixture job("joinplaylist");
    job.driver.m_partRecords = {job.record, new DLJsonData};
    // The playlist part is given an mp4 format, like a real part, so it reaches ffmpeg under a
    // video's extension.
    selectFormat(*job.driver.m_partRecords.last(), "mp4", 720);
    QVERIFY(makeClip(PartFileNames::partPath(job.record->m_workPath, 1), true));
    const QString secret = makeSecretClip("join");
    QVERIFY(!secret.isEmpty());
    QVERIFY(TestFiles::write(PartFileNames::partPath(job.record->m_workPath, 2), playlistNaming(secret)));

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.concatParts(job.record);
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 4);
    QCOMPARE(savedFiles(job), QStringList());
    QCOMPARE(job.completedValue(), QString("NULL"));
}

void TestFfmpegJobs::progressFromTheDriversRecord()
{
    JobFixture job("progress");
    job.record->m_progress = 9000;
    // The input is taken as 10000000 bytes, so progress is the share of it that ffmpeg's output
    // size has reached.
    job.driver.m_convertInputBytes = 10000000;
    job.driver.parseFfmpegProgress("frame=  120 fps=0.0 q=-1.0 size=    4883kB time=00:00:04.80 bitrate=8333.6kbits/s");
    // size=4883kB is 4883 · 1024 = 5000192 bytes. 9800 + 200 · 5000192 / 10000000 gives about
    // 9900.004. The record's earlier 9000 is replaced, not added to.
    QCOMPARE(job.record->m_progress, 9800 + 200.0 * 5000192 / 10000000);

    // With m_runJson cleared, the next line changes nothing, so the progress goes only through the
    // record the driver holds there.
    job.driver.m_runJson = nullptr;
    job.driver.parseFfmpegProgress("frame= 1 size=  9000kB time=00:00:05.00");
    QCOMPARE(job.record->m_progress, 9800 + 200.0 * 5000192 / 10000000);
}

// The separately fetched sound is a playlist naming a private clip: the merge
// takes no other file's sound, and nothing is saved.
void TestFfmpegJobs::soundThatIsAPlaylistFailsTheMerge()
{
    JobFixture job("merge-playlist");
    QVERIFY(makeClip(job.record->m_workPath, false));
    const QString secret = makeSecretClip("merge");
    QVERIFY(!secret.isEmpty());
    job.driver.m_audioFile = job.audioPath("m4a");
    // The sound file that the merge would read is a playlist pointing at the private clip.
    QVERIFY(TestFiles::write(job.driver.m_audioFile, playlistNaming(secret)));
    job.driver.m_runType = DrovitzObj::Run_Audio;

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.convertVideoAndAudio(job.record);
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 4);
    QCOMPARE(savedFiles(job), QStringList());
    QCOMPARE(job.completedValue(), QString("NULL"));
}

// A finished download whose work file holds a transport stream under .mp4 is
// saved as an MP4 with the same streams, copied, not as the stream it is.
void TestFfmpegJobs::transportStreamIsRemuxedIntoItsContainer()
{
    JobFixture job("remux");
    QVERIFY(makeTransportStream(job.record->m_workPath));
    const MediaProbe source = MediaProbe::probe(job.record->m_workPath);
    // The source is confirmed to be a transport stream before the end runs, so the remux has
    // something to do.
    QCOMPARE(source.formatName, QString("mpegts"));
    // Set as a finished download would leave it before its end handler runs.
    job.driver.m_completeSeen = true;

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.downLoadThread_Finished_Type3();
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 3);
    const QString output = job.saveFolder + "/Clip.mp4";
    QCOMPARE(job.record->m_outputPath, output);
    const MediaProbe saved = MediaProbe::probe(output);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY2(saved.formatName.split(',').contains("mp4"), qPrintable(saved.formatName));
    // The same codecs and a length within 0.2 s show the streams were copied into the MP4, not
    // re-encoded.
    QCOMPARE(saved.codecOf("video"), source.codecOf("video"));
    QCOMPARE(saved.codecOf("audio"), source.codecOf("audio"));
    QVERIFY(qAbs(saved.durationSeconds - source.durationSeconds) < 0.2);
    QCOMPARE(job.completedValue(), output);
    // Neither the work file nor any file named after it stays in the cache.
    QCOMPARE(cachedWorkFiles(job), QStringList());
}

void TestFfmpegJobs::failedRemuxSavesNothing_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<bool>("workFileKept");

    // Another attempt on the same file could only fail again.
    QTest::newRow("streams the container refuses") << false << false;
    QTest::newRow("full disk") << true << true;
}

void TestFfmpegJobs::failedRemuxSavesNothing()
{
    QFETCH(bool, fullDisk);
    QFETCH(bool, workFileKept);
    JobFixture job(QString("remux-fails-%1").arg(fullDisk));
    // The large stream is used so its remux passes the 150 KB file limit.
    QVERIFY(makeTransportStream(job.record->m_workPath, true));
    const QByteArray realFfmpeg = QStandardPaths::findExecutable("ffmpeg").toUtf8();
    // The stand-in fails only the remux, the one job that copies every stream.
    StandInFfmpeg failing(fullDisk ? StandInFfmpeg::installedWithFileLimit(kFullDiskKb)
                                   : "#!/bin/bash\n[[ \" $* \" == *' -map 0 '* ]] && exit 1\nexec '" + realFfmpeg
                                         + "' \"$@\"\n");
    job.driver.m_completeSeen = true;

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.downLoadThread_Finished_Type3();
    QVERIFY(waitForFinish(finished));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(job.record->m_status), 4);
    // Hidden files are counted too, so no partial output hides in the save folder.
    QCOMPARE(QDir(job.saveFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(job.completedValue(), QString("NULL"));
    // Whether the work file remains depends on the row, as its data says.
    QCOMPARE(QFile::exists(job.record->m_workPath), workFileKept);
    QVERIFY(!QFile::exists(job.driver.m_convertOutput));
}

void TestFfmpegJobs::plainDownloadEndListsItsWorkFileOnce_data()
{
    addHeightRows();
}

// The container check reads the listing the sound check made; without one it
// lists the file itself, once.
void TestFfmpegJobs::plainDownloadEndListsItsWorkFileOnce()
{
    QFETCH(int, height);
    JobFixture job(QString("probes-%1").arg(height), "mp4", height);
    QVERIFY(makeClip(job.record->m_workPath, true));
    const QString calls = TestSandbox::makeFolder("ffmpeg-calls") + "/" + QString::number(height) + ".log";
    const QByteArray realFfmpeg = QStandardPaths::findExecutable("ffmpeg").toUtf8();
    // Each call appends its arguments as one line to the log, then runs the real ffmpeg.
    StandInFfmpeg counting("#!/bin/bash\nprintf '%s\\n' \"$*\" >> '" + calls.toUtf8() + "'\nexec '" + realFfmpeg
                           + "' \"$@\"\n");
    job.driver.m_completeSeen = true;

    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.downLoadThread_Finished_Type3();
    QVERIFY(waitForFinish(finished));

    QCOMPARE(int(job.record->m_status), 3);
    // The log must hold exactly one line, the listing of the work file, at both heights. At 1080
    // that is the container check's own listing, since no sound check runs.
    QCOMPARE(TestFiles::read(calls), MediaInput::arguments(job.record->m_workPath).join(' ').toUtf8() + "\n");
}

void TestFfmpegJobs::workFilesLeaveTheCacheOnceSaved_data()
{
    QTest::addColumn<QString>("step");   // how the work files become the saved file

    QTest::newRow("merge") << "merge";
    QTest::newRow("conversion") << "conversion";
    QTest::newRow("remux") << "remux";
    QTest::newRow("join") << "join";
    QTest::newRow("plain") << "plain";
}

// The save folder on another file system than the cache: the saved file is a
// copy, and no work file, the job's output included, stays behind.
void TestFfmpegJobs::workFilesLeaveTheCacheOnceSaved()
{
    QFETCH(QString, step);
    QTemporaryDir otherDisk(QStringLiteral("/dev/shm/pomarel-saved-XXXXXX"));
    // The two st_dev values tell whether /dev/shm is on another file system than the cache. If
    // not, or if either stat fails, the test is skipped.
    struct stat cache {}, other {};
    if (!otherDisk.isValid() || ::stat(QFile::encodeName(getDownloadTempFolder()).constData(), &cache) != 0
        || ::stat(QFile::encodeName(otherDisk.path()).constData(), &other) != 0 || cache.st_dev == other.st_dev)
        QSKIP("/dev/shm is no other file system here");

    JobFixture job("elsewhere-" + step);
    job.driver.m_saveFolder = otherDisk.path();
    // The output path is chosen again after the save folder changes, so it points at the other
    // disk.
    job.record->m_outputPath = job.driver.uniqueOutputPath(job.record, QString());
    const QString video = job.record->m_workPath;
    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    if (step == "merge") {
        QVERIFY(makeClip(video, false));
        job.driver.m_audioFile = job.audioPath("m4a");
        QVERIFY(makeAudio(job.driver.m_audioFile));
        job.driver.m_runType = DrovitzObj::Run_Audio;
        job.driver.convertVideoAndAudio(job.record);
    } else if (step == "join") {
        job.driver.m_partRecords = {job.record, new DLJsonData};
        selectFormat(*job.driver.m_partRecords.last(), "mp4", 720);
        for (int n = 1; n <= 2; ++n)
            QVERIFY(makeClip(PartFileNames::partPath(video, n), true));
        job.driver.concatParts(job.record);
    } else if (step == "conversion") {
        QVERIFY(makeClip(video, true));
        job.driver.m_convertFormat = "mp3";
        job.driver.convertVideoAndAudio(job.record);
    } else {
        // Remux and plain share the end handler. They differ only in whether the work file is a
        // transport stream.
        QVERIFY(step == "remux" ? makeTransportStream(video) : makeClip(video, true));
        job.driver.m_completeSeen = true;
        job.driver.downLoadThread_Finished_Type3();
    }
    QVERIFY(waitForFinish(finished));

    QCOMPARE(int(job.record->m_status), 3);
    // The saved file lies in the other disk's folder, so it must have been copied across file
    // systems.
    QCOMPARE(QFileInfo(job.record->m_outputPath).path(), otherDisk.path());
    QVERIFY(MediaProbe::probe(job.record->m_outputPath).ok);
    QCOMPARE(job.completedValue(), job.record->m_outputPath);
    // Once saved, nothing from the job, ffmpeg's output included, is left in the cache.
    QCOMPARE(cachedWorkFiles(job), QStringList());
}

POMAREL_TEST_GUILESS_MAIN(TestFfmpegJobs)
#include "test_ffmpegjobs.moc"
