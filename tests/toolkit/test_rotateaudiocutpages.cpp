// The rotate, add-audio and cut pages end to end with the real ffmpeg on clips
// made here: what lands on disk, the row words and the messages the user reads.
// How the rotate page turns each kind of clip is checked in test_rotateturns.cpp.
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolpagedriver.h"
#include "tests/support/standinffmpeg.h"
#include "tests/toolkit/rotatepage.h"
#include "tests/toolkit/toolclips.h"
#include "toolkit/videoaddaudiowidget.h"
#include "toolkit/videocutterwidget.h"
#include "toolkit/videorotatewidget.h"
#include "widgets/mytempbutton2.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// Runs the rotate, add-audio and cut pages with the real ffmpeg on clips that initTestCase makes
// in a temporary folder. Each test drives a page through its slots, with a DialogAnswerer
// answering the message boxes. Each test builds its own page and RecordingToolHost, whose
// overlayShown and texts are checked. Outputs are checked with MediaProbe and ToolClips. While a
// StandInFfmpeg object lives, its script stands in for ffmpeg on PATH: FailingFfmpeg forces a
// failed exit, and a two-piece probe checks that the whole probe output is read. Each wait for a
// job or probe is capped at one minute.
const int kJobTimeoutMs = 60000;

// ffprobe reads the file, with one picture and one sound stream.
bool holdsPictureAndSound(const QString &file)
{
    const MediaProbe probe = MediaProbe::probe(file);
    return probe.ok && probe.count("video") == 1 && probe.count("audio") == 1;
}

// Prepares the cut page and loads clip; false when its probe found no duration.
bool loadClip(VideoCutterWidget &page, const QString &clip)
{
    ToolPageDriver::prepare(page);
    page.videoFilePath = clip;
    page.loadVideoDuration();
    return QTest::qWaitFor([&] { return page.startButton->buttonEnabled; }, kJobTimeoutMs);
}

// Loads clip on the cut page, cuts the stretch of duration seconds from
// start (all of it when both are empty) and returns the end message.
QString cutClip(VideoCutterWidget &page, const QString &clip, const QString &start = QString(),
                const QString &duration = QString())
{
    DialogAnswerer answerer;
    if (!loadClip(page, clip))
        return QStringLiteral("no duration");
    if (!start.isEmpty()) {
        page.startTimeLineEdit->setText(start);
        page.durationsLineEdit->setText(duration);
    }
    // Queued before Start, so the end message is clicked as soon as it appears.
    answerer.clickButton("OK");
    page.startButton_slots();
    if (!QTest::qWaitFor([&] { return answerer.answeredCount() == 1; }, kJobTimeoutMs))
        return QStringLiteral("no message");
    return answerer.texts().first();
}

// An ffmpeg on PATH that writes a large output and then fails.
class FailingFfmpeg : public StandInFfmpeg
{
public:
    // The script walks to its last argument (the output path), writes 50000 zero bytes there and
    // exits 1, so a job must judge success by the exit code and not by the output file existing.
    FailingFfmpeg()
        : StandInFfmpeg("#!/bin/sh\nfor last; do :; done\nhead -c 50000 /dev/zero > \"$last\"\nexit 1\n")
    {
    }
};
} // namespace

class TestRotateAudioCutPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rotateRowThatFailsIsMarkedAndNothingIsLeft();
    void addAudioWritesThePictureAndTheNewSound_data();
    void addAudioWritesThePictureAndTheNewSound();
    void addAudioThatFailsSaysSo();
    void jobsThatExitWithAnErrorFail();
    void cutProbesThenCutsTheStretch();
    void cutOfAFileWithoutDurationCannotStart();
    void cutOfANameWithPercentSigns();
    void cutReadsStartAndLengthFromFfmpegsOwnLine();
    void cutProbeReadsTheWholeOutput();
    void cutNeverWritesThroughADanglingLink();
    void cutOfAFileWithoutASuffix_data();
    void cutOfAFileWithoutASuffix();
    void rotateOfFilesWithoutASuffix();
    void addAudioToAVideoWithoutASuffix();
    void pathLabelsShowNamesAsPlainText();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Removed with the test object, together with every clip below.
    QTemporaryDir m_dir;
    QString m_marker;
    QString m_markerMkv;
    QString m_sixSeconds;
    QString m_tune;
    // 4096 bytes of 'n' under an .mp4 name: no reader opens it, and its size shows whether a job
    // touched it.
    QString m_notAVideo;
};

void TestRotateAudioCutPages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_marker = path("marker.mp4");
    m_markerMkv = path("marker.mkv");
    m_sixSeconds = path("six.mp4");
    m_tune = path("tune.mp3");
    m_notAVideo = path("notes.mp4");
    QString error;
    // Two-second marker clips in mp4 and matroska, used by the rotate and failure tests.
    QVERIFY2(ToolClips::makeMarkerClip(m_marker, 2.0, &error), qPrintable(error));
    QVERIFY2(ToolClips::makeMarkerClip(m_markerMkv, 2.0, &error), qPrintable(error));
    ClipMaker::Options six;
    six.durationSeconds = 6;
    QVERIFY2(ClipMaker::make(m_sixSeconds, six, &error), qPrintable(error));
    ClipMaker::Options tune;
    tune.audioOnly = true;
    tune.audioFrequency = 880;
    QVERIFY2(ClipMaker::make(m_tune, tune, &error), qPrintable(error));
    QVERIFY(TestFiles::write(m_notAVideo, QByteArray(4096, 'n')));

    // Files whose first stream is not the one a job wants.
    QVERIFY2(ClipMaker::make(path("soundfirst.mkv"), six, &error), qPrintable(error));
    // Reorders the streams so that the first stream is the sound, which checks that jobs choose
    // streams by type and not by position.
    QVERIFY2(ToolClips::putSoundFirst(path("soundfirst.mkv"), &error), qPrintable(error));
    QVERIFY2(ClipMaker::make(path("covered.mp4"), six, &error), qPrintable(error));
    // Adds a cover picture as a second video stream to the six-second clip and, below, to the
    // tune.
    QVERIFY2(ToolClips::addCover(path("covered.mp4"), &error), qPrintable(error));
    QVERIFY2(ClipMaker::make(path("tunecover.m4a"), tune, &error), qPrintable(error));
    QVERIFY2(ToolClips::addCover(path("tunecover.m4a"), &error), qPrintable(error));
}

void TestRotateAudioCutPages::rotateRowThatFailsIsMarkedAndNothingIsLeft()
{
    RecordingToolHost host;
    DialogAnswerer answerer;
    RotatePage page;
    ToolPageDriver::prepare(page);
    page.R180Button_slots();
    // The bad file comes first, so a failure must not stop the next row from converting.
    page.appendFileRows({m_notAVideo, m_markerMkv});

    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QCOMPARE(ToolPageDriver::rowWords(page.fileListTreeWidget), (QStringList{"Failed", "Converted"}));
    // The failed row leaves no partial output behind, the message reports "1 of 2" instead of
    // completion, and the source keeps all its 4096 bytes.
    QVERIFY(!QFileInfo::exists(path("notes_Rotate180.mp4")));
    QVERIFY(!answerer.texts().first().contains("Conversion completed."));
    QVERIFY(answerer.texts().first().contains("1 of 2"));
    QCOMPARE(TestFiles::read(m_notAVideo).size(), 4096);
}

void TestRotateAudioCutPages::addAudioWritesThePictureAndTheNewSound_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QString>("output");

    // The output is named after the video, with "_audio", and keeps the video's container suffix.
    QTest::newRow("plain files") << "six.mp4" << "tune.mp3" << "six_audio.mp4";
    QTest::newRow("video with its sound first") << "soundfirst.mkv" << "tune.mp3" << "soundfirst_audio.mkv";
    QTest::newRow("both with covers") << "covered.mp4" << "tunecover.m4a" << "covered_audio.mp4";
}

void TestRotateAudioCutPages::addAudioWritesThePictureAndTheNewSound()
{
    QFETCH(QString, video);
    QFETCH(QString, audio);
    RecordingToolHost host;
    DialogAnswerer answerer;
    VideoAddAudioWidget page(nullptr);
    ToolPageDriver::prepare(page);
    page.videoFilePath = path(video);
    page.audioFilePath = path(audio);

    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY2(answerer.texts().first().startsWith("Adding audio completed.\n"), qPrintable(answerer.texts().first()));
    // The job ran with "Loading..." recorded and no overlay left showing.
    QVERIFY(!host.overlayShown);
    QVERIFY(host.texts.contains("Loading..."));

    QFETCH(QString, output);
    QCOMPARE(page.outputFilePath, path(output));
    const MediaProbe probe = MediaProbe::probe(page.outputFilePath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.streams.size(), 2);
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
    // The video's own picture, copied, never its cover.
    QCOMPARE(ToolClips::packetHash(page.outputFilePath, "v:0"), ToolClips::packetHash(path(video), "v:0"));
    QCOMPARE(ToolClips::frameAt(page.outputFilePath, 1.0).size, QSize(320, 240));
    // The sound is the audio file's, not the video's own.
    QVERIFY(ToolClips::packetHash(page.outputFilePath, "a:0") != ToolClips::packetHash(path(video), "a:0"));
    // 880 Hz is the tune's frequency set in initTestCase; a 15 Hz margin allows for the pitch
    // estimate.
    const double hz = ToolClips::pitchAt(page.outputFilePath, 0.5);
    QVERIFY2(qAbs(hz - 880) < 15, qPrintable(QString::number(hz)));
}

void TestRotateAudioCutPages::addAudioThatFailsSaysSo()
{
    RecordingToolHost host;
    DialogAnswerer answerer;
    VideoAddAudioWidget page(nullptr);
    ToolPageDriver::prepare(page);
    page.videoFilePath = m_marker;
    // A file that is not media as the sound makes ffmpeg fail.
    page.audioFilePath = m_notAVideo;

    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY(answerer.texts().first().contains("Adding audio failed."));
    QVERIFY(!answerer.texts().first().contains("Cut"));
    QVERIFY(!QFileInfo::exists(path("marker_audio.mp4")));
    // Start is enabled again so the user can retry, and no output is left.
    QVERIFY(page.startButton->buttonEnabled);
}

void TestRotateAudioCutPages::jobsThatExitWithAnErrorFail()
{
    FailingFfmpeg failing;
    RecordingToolHost host;
    DialogAnswerer answerer;

    VideoAddAudioWidget audioPage(nullptr);
    ToolPageDriver::prepare(audioPage);
    audioPage.videoFilePath = m_marker;
    audioPage.audioFilePath = m_tune;
    answerer.clickButton("OK");
    audioPage.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY(answerer.texts().at(0).contains("Adding audio failed."));

    VideoCutterWidget cutPage(nullptr);
    ToolPageDriver::prepare(cutPage);
    cutPage.videoFilePath = m_marker;
    cutPage.totalSeconds = 2;
    cutPage.durationsLineEdit->setText("2");
    answerer.clickButton("OK");
    cutPage.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, kJobTimeoutMs);
    QVERIFY(answerer.texts().at(1).contains("Cut failed."));
}

void TestRotateAudioCutPages::cutProbesThenCutsTheStretch()
{
    RecordingToolHost host;
    DialogAnswerer answerer;
    VideoCutterWidget page(nullptr);
    ToolPageDriver::prepare(page);
    page.videoFilePath = m_sixSeconds;
    page.loadVideoDuration();
    QTRY_VERIFY_WITH_TIMEOUT(page.startButton->buttonEnabled, kJobTimeoutMs);
    QCOMPARE(page.totalSeconds, qint64(6));
    QCOMPARE(page.startTimeLineEdit->text(), QString("0"));
    QCOMPARE(page.durationsLineEdit->text(), QString("6"));
    QVERIFY(page.startTimeLineEdit->isEnabled());
    QCOMPARE(answerer.answeredCount(), 0);

    // A later start shortens the duration to what is left of the video.
    page.startTimeLineEdit->setText("4");
    // 6 seconds in total minus a start of 4 leaves 2.
    QCOMPARE(page.durationsLineEdit->text(), QString("2"));
    QVERIFY(page.hintLabel->text().contains("from 0 to 4 seconds"));
    QVERIFY(page.hintLabel->text().contains("from 2 to 2 seconds"));

    page.startTimeLineEdit->setText("2");
    page.durationsLineEdit->setText("3");
    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY(answerer.texts().first().contains("Cut completed."));
    QVERIFY(!host.overlayShown);

    const QString output = page.outputFilePath;
    QCOMPARE(QFileInfo(output).fileName(), QString("six_cut.mp4"));
    const MediaProbe probe = MediaProbe::probe(output);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // A start of 2 with a duration of 3 must give about 3 seconds, and its first frame must equal
    // the source frame at 2 seconds.
    QVERIFY2(qAbs(probe.durationSeconds - 3.0) < 0.15, qPrintable(QString::number(probe.durationSeconds)));
    const QString cutFrame = path("cut.png");
    const QString sourceFrame = path("source.png");
    QVERIFY(ClipMaker::extractFrame(output, cutFrame, 0.0));
    QVERIFY(ClipMaker::extractFrame(m_sixSeconds, sourceFrame, 2.0));
    QCOMPARE(QImage(cutFrame), QImage(sourceFrame));
    // The video and the values stay for the next stretch.
    QCOMPARE(page.videoFilePath, m_sixSeconds);
    QCOMPARE(page.startTimeLineEdit->text(), QString("2"));
}

// After a failed probe the page clears the path and its label, and keeps Start and the start field
// disabled.
void TestRotateAudioCutPages::cutOfAFileWithoutDurationCannotStart()
{
    RecordingToolHost host;
    DialogAnswerer answerer;
    VideoCutterWidget page(nullptr);
    ToolPageDriver::prepare(page);
    // Queued before the probe, because the refusal comes from loadVideoDuration itself.
    answerer.clickButton("OK");
    page.videoFilePath = m_notAVideo;
    page.loadVideoDuration();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY(answerer.texts().at(0).contains("Read file failed, Please try again."));
    QVERIFY(page.videoFilePath.isEmpty());
    QVERIFY(page.pathLabel->text().isEmpty());
    QVERIFY(!page.startButton->buttonEnabled);
    QVERIFY(!page.startTimeLineEdit->isEnabled());
    QVERIFY(!host.overlayShown);
}

void TestRotateAudioCutPages::cutOfANameWithPercentSigns()
{
    // %1 and %2 in the name must stay literal; the existing "_cut" file is the user's, so the
    // output becomes " (0)" and that file keeps its bytes.
    const QString clip = path("pct%2x%1.mp4");
    const QString taken = path("pct%2x%1_cut.mp4");
    QVERIFY(QFile::copy(m_sixSeconds, clip));
    QVERIFY(TestFiles::write(taken, "a file of the user's"));
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    const QString message = cutClip(page, clip);
    QVERIFY2(message.startsWith("Cut completed."), qPrintable(message));
    QCOMPARE(page.outputFilePath, path("pct%2x%1_cut (0).mp4"));
    QVERIFY(MediaProbe::probe(page.outputFilePath).ok);
    QCOMPARE(TestFiles::read(taken), QByteArray("a file of the user's"));
}

void TestRotateAudioCutPages::cutReadsStartAndLengthFromFfmpegsOwnLine()
{
    // A transport stream's copy seeks to a keyframe found from the file's
    // start time: a name and a title tag that look like ffmpeg's duration
    // line must cut as a plain name does.
    const QString tricky = path("Duration: 00:00:30.00, start: 25.000000, part 1.ts");
    const QString plain = path("plain.ts");
    ClipMaker::Options six;
    six.durationSeconds = 6;
    QString error;
    QVERIFY2(ClipMaker::make(plain, six, &error), qPrintable(error));
    // The title adds a line that looks like ffmpeg's own duration line, with other numbers (40 and
    // 30 seconds).
    six.title = "Talk\nDuration: 00:00:40.00, start: 30.000000, bitrate: 1 kb/s";
    QVERIFY2(ClipMaker::make(tricky, six, &error), qPrintable(error));
    RecordingToolHost host;
    VideoCutterWidget plainPage(nullptr);
    QVERIFY(cutClip(plainPage, plain, "2", "3").startsWith("Cut completed."));
    VideoCutterWidget trickyPage(nullptr);
    QVERIFY(cutClip(trickyPage, tricky, "2", "3").startsWith("Cut completed."));

    // totalSeconds must be the clip's real 6, not a number taken from the name or the title.
    QCOMPARE(trickyPage.totalSeconds, qint64(6));
    const double plainSeconds = MediaProbe::probe(plainPage.outputFilePath).durationSeconds;
    const double trickySeconds = MediaProbe::probe(trickyPage.outputFilePath).durationSeconds;
    QVERIFY2(plainSeconds >= 3 && plainSeconds < 4.5, qPrintable(QString::number(plainSeconds)));
    // The tricky cut must match the plain one to within 0.05 seconds and must start on the same
    // frame.
    QVERIFY2(qAbs(trickySeconds - plainSeconds) < 0.05, qPrintable(QString::number(trickySeconds)));
    QVERIFY(ClipMaker::extractFrame(plainPage.outputFilePath, path("plain-cut.png"), 0.0));
    QVERIFY(ClipMaker::extractFrame(trickyPage.outputFilePath, path("tricky-cut.png"), 0.0));
    QCOMPARE(QImage(path("tricky-cut.png")), QImage(path("plain-cut.png")));
}

void TestRotateAudioCutPages::cutNeverWritesThroughADanglingLink()
{
    QTemporaryDir folder;
    const QString clip = folder.filePath("clip.mp4");
    const QString target = folder.filePath("elsewhere.mp4");
    QVERIFY(QFile::copy(m_sixSeconds, clip));
    // A dangling link named clip_cut.mp4 must count as taken: the cut goes to "clip_cut (0).mp4",
    // the link target is never created, and the link stays as it was.
    QVERIFY(QFile::link(target, folder.filePath("clip_cut.mp4")));
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    const QString message = cutClip(page, clip);
    QVERIFY2(message.startsWith("Cut completed."), qPrintable(message));
    QCOMPARE(page.outputFilePath, folder.filePath("clip_cut (0).mp4"));
    QVERIFY(MediaProbe::probe(page.outputFilePath).ok);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QFileInfo(folder.filePath("clip_cut.mp4")).symLinkTarget(), target);
}

void TestRotateAudioCutPages::cutOfAFileWithoutASuffix_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // With no suffix, the cut's suffix follows the source's container: mp4 gives .mp4, and
    // matroska gives .mkv.
    QTest::newRow("mp4") << "six.mp4" << "lecture_cut.mp4";
    QTest::newRow("matroska") << "soundfirst.mkv" << "lecture_cut.mkv";
}

void TestRotateAudioCutPages::cutOfAFileWithoutASuffix()
{
    QFETCH(QString, source);
    QFETCH(QString, output);
    QTemporaryDir folder;
    const QString clip = folder.filePath("lecture");
    QVERIFY(QFile::copy(path(source), clip));
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    const QString message = cutClip(page, clip);
    QVERIFY2(message.startsWith("Cut completed."), qPrintable(message));
    QCOMPARE(page.outputFilePath, folder.filePath(output));
    QVERIFY2(holdsPictureAndSound(page.outputFilePath), qPrintable(page.outputFilePath));
}

void TestRotateAudioCutPages::rotateOfFilesWithoutASuffix()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(m_marker, folder.filePath("lecture")));
    QVERIFY(QFile::copy(m_markerMkv, folder.filePath("talk")));
    RecordingToolHost host;
    DialogAnswerer answerer;
    RotatePage page;
    ToolPageDriver::prepare(page);
    // A 90-degree turn must move the marker to the top-right corner, and each output takes its
    // container's suffix.
    page.R090Button_slots();
    page.appendFileRows({folder.filePath("lecture"), folder.filePath("talk")});

    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QCOMPARE(ToolPageDriver::rowWords(page.fileListTreeWidget), (QStringList{"Converted", "Converted"}));
    QCOMPARE(ToolClips::markerCorner(folder.filePath("lecture_Rotate90.mp4")), ToolClips::Corner::TopRight);
    QCOMPARE(ToolClips::markerCorner(folder.filePath("talk_Rotate90.mkv")), ToolClips::Corner::TopRight);
}

void TestRotateAudioCutPages::addAudioToAVideoWithoutASuffix()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(m_sixSeconds, folder.filePath("lecture")));
    RecordingToolHost host;
    DialogAnswerer answerer;
    VideoAddAudioWidget page(nullptr);
    ToolPageDriver::prepare(page);
    page.videoFilePath = folder.filePath("lecture");
    page.audioFilePath = m_tune;

    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY2(answerer.texts().first().startsWith("Adding audio completed."), qPrintable(answerer.texts().first()));
    // Adding audio to a video with no suffix writes matroska.
    QCOMPARE(page.outputFilePath, folder.filePath("lecture_audio.mkv"));
    QVERIFY2(holdsPictureAndSound(page.outputFilePath), qPrintable(page.outputFilePath));
}

void TestRotateAudioCutPages::pathLabelsShowNamesAsPlainText()
{
    QTemporaryDir folder;
    // The names hold HTML tags; the labels must show the full path text and render it as written,
    // not as markup.
    const QString video = folder.filePath("<b>Cooking class <img src=x>.mp4");
    const QString audio = folder.filePath("<i>tune.mp3");
    QVERIFY(QFile::copy(m_sixSeconds, video));
    QVERIFY(QFile::copy(m_tune, audio));
    RecordingToolHost host;

    VideoCutterWidget cutter(nullptr);
    QVERIFY(loadClip(cutter, video));
    QCOMPARE(cutter.pathLabel->text(), video);
    QVERIFY(PlainTextCheck::showsAsWritten(cutter.pathLabel));

    DialogAnswerer answerer;
    VideoAddAudioWidget adder(nullptr);
    ToolPageDriver::prepare(adder);
    // The file dialogs are answered and the slots are called directly, as the buttons would.
    ToolPageDriver::chooseInNextFileDialog(answerer, folder.path(), {QFileInfo(video).fileName()});
    adder.addfileButton_slots();
    ToolPageDriver::chooseInNextFileDialog(answerer, folder.path(), {QFileInfo(audio).fileName()});
    adder.addaudioButton_slots();
    QCOMPARE(adder.videoPathLabel->text(), video);
    QCOMPARE(adder.audioPathLabel->text(), audio);
    QVERIFY(PlainTextCheck::showsAsWritten(adder.videoPathLabel));
    QVERIFY(PlainTextCheck::showsAsWritten(adder.audioPathLabel));
}

void TestRotateAudioCutPages::cutProbeReadsTheWholeOutput()
{
    const QString marker = path("second-piece");
    StandInFfmpeg probe(StandInFfmpeg::probeInTwoPieces(marker));
    RecordingToolHost host;
    DialogAnswerer answerer;
    VideoCutterWidget page(nullptr);
    ToolPageDriver::prepare(page);
    // Fires when the page's probe process has output ready to read.
    QSignalSpy output(&page.ffmpegProcess, &QProcess::readyReadStandardOutput);
    answerer.clickButton("OK");   // for a refusal
    page.videoFilePath = m_sixSeconds;
    page.loadVideoDuration();
    QVERIFY(output.wait(kJobTimeoutMs));   // the page has read the first piece
    QVERIFY(TestFiles::write(marker, ""));

    // Waits for either outcome, so a refusal fails on the next check instead of waiting out the
    // timeout.
    QTRY_VERIFY_WITH_TIMEOUT(page.startButton->buttonEnabled || answerer.answeredCount() > 0, kJobTimeoutMs);
    QCOMPARE(answerer.answeredCount(), 0);
    QCOMPARE(page.totalSeconds, qint64(30));
    QCOMPARE(page.durationsLineEdit->text(), QString("30"));
}

POMAREL_TEST_MAIN(TestRotateAudioCutPages)
#include "test_rotateaudiocutpages.moc"
