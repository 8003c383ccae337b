// The split page with the real ffmpeg on clips made here (a keyframe every
// second, unless said): loading a video learns its duration, the plan follows
// the edits, Start cuts the pieces by count or by seconds, and a run says how
// many pieces failed. The pieces of a stream with keyframes seconds apart
// hold every picture between them (from the very first, in FLV too), Ogg
// pieces play from their start, and a GIF's pieces hold just their
// stretch. A split whose last piece would hold nothing of the video, or a
// piece whose keyframe cannot be found, is refused with the reason.
#include "services/settingsstore.h"
#include "tests/support/clipcopies.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/support/standinffmpeg.h"
#include "tests/toolkit/toolclips.h"
#include "tests/toolkit/toolpagesession.h"
#include "tests/toolkit/writtenmedia.h"
#include "toolkit/segmentplan.h"
#include "toolkit/videospliterwidget.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>

namespace {
// Picks path on the page and waits for the duration probe to end.
bool loadVideo(ToolPageSession &driver, VideoSpliterWidget &page, const QString &path)
{
    // The path is handed to the driver before addfileButton is clicked, so the click that picks a
    // file finds it already given.
    driver.chooseFiles({path});
    driver.click(page.addfileButton);
    // True once Start turns on or any message arrives, within 60 s. A refused file also returns
    // true, with its message in driver.messages, so callers that expect a clean load still check
    // that list.
    return QTest::qWaitFor([&] { return page.startButton->buttonEnabled || !driver.messages.isEmpty(); }, 60000);
}

// The pieces of the file at path, in the order of their numbers.
QStringList piecesOf(const QString &path)
{
    const QFileInfo input(path);
    QStringList pieces;
    // Counts up from index 0 and stops at the first index with no file. A gap ends the list: with
    // pieces 0 and 2 but no 1, only piece 0 is returned.
    for (int index = 0;; ++index) {
        // completeBaseName keeps everything before the last dot. The ".*" lets a piece match
        // whatever suffix it was written with, including one that differs from the input's.
        const QString pattern = input.completeBaseName() + SegmentPlan::segmentTag(index) + ".*";
        const QStringList named = input.dir().entryList({pattern}, QDir::Files);
        if (named.isEmpty())
            return pieces;
        // If several files match one index, only the first in entryList's order is taken.
        pieces << input.dir().filePath(named.first());
    }
}

// A camcorder's MPEG-TS, a keyframe every so many pictures (at 25 a second).
QStringList camcorderEncoding(int keyframeEvery)
{
    // -g sets the distance between keyframes in pictures. -sc_threshold 0 keeps libx264 from
    // adding keyframes at scene changes, so keyframes fall only every keyframeEvery pictures; 75
    // at 25 a second gives one each 3 s.
    return {"-c:v", "libx264", "-g", QString::number(keyframeEvery), "-sc_threshold", "0",
            "-c:a", "ac3", "-f", "mpegts"};
}

// A clip of seconds from ffmpeg's test sources, written with the options
// of encoding, at name in a new folder; its path.
QString makeTestSourceClip(const QString &folderName, const QString &name, int seconds, const QStringList &encoding)
{
    // Each call makes its own folder, so the pieces of different clips never land side by side.
    const QString clip = TestSandbox::makeFolder(folderName) + "/" + name;
    const QString length = QString::number(seconds);
    QString error;
    // Two lavfi inputs: a 320x240 test pattern at 25 pictures a second, and a 440 Hz sine, both of
    // the given length. The encoding options sit between the inputs and the output path, so they
    // apply to the output. On failure the error is only warned and the path is still returned, so
    // the test's later checks are what fail.
    if (!ToolClips::runFfmpegQuietly(QStringList{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=" + length,
                                                 "-f", "lavfi", "-i", "sine=frequency=440:duration=" + length}
                                         + encoding + QStringList{clip},
                                     &error))
        qWarning("%s", qPrintable(error));
    return clip;
}

// Reads every file named clip_segment_* in folder, sorted by name, so it serves only inputs named
// clip.*. A suffixed name such as "clip_segment_0 (0).mp4" matches too.
QList<double> pieceDurations(const QString &folder)
{
    QList<double> durations;
    const QStringList pieces = QDir(folder).entryList({"clip_segment_*"}, QDir::Files, QDir::Name);
    for (const QString &piece : pieces)
        durations << MediaProbe::probe(folder + "/" + piece).durationSeconds;
    return durations;
}
}

// Each slot drives a fresh VideoSpliterWidget through ToolPageSession with ffmpeg. A slot with a
// _data partner runs once per row of its table.
class TestVideoSpliterWidget : public QObject
{
    Q_OBJECT

private slots:
    void loadingAVideoFillsThePlan();
    void splits_data();
    void splits();
    void existingPieceNamesAreKept();
    void piecesOfAFileWithoutASuffix_data();
    void piecesOfAFileWithoutASuffix();
    void piecesOfALongNameFit();
    void badInputIsRefused();
    void namesAndTagsDoNotChangeTheLength_data();
    void namesAndTagsDoNotChangeTheLength();
    void probeReadsTheWholeOutput();
    void failedPiecesAreCounted();
    void fullDiskLeavesNoBrokenPiece();
    void piecesHoldEveryPicture_data();
    void piecesHoldEveryPicture();
    void oggPiecesPlayFromTheirStart();
    void splitLeavingAPieceEmptyIsRefused_data();
    void splitLeavingAPieceEmptyIsRefused();
    void pieceWhoseKeyframeCannotBeFoundIsRefused();
    void animationPiecesHoldTheirStretch_data();
    void animationPiecesHoldTheirStretch();

private:
    // Makes a 10 s clip through m_clips in a new folder and returns its path. A failure is only
    // warned.
    QString makeTenSecondClip(const QString &folderName, const QString &fileName = QStringLiteral("clip.mp4"));

    // Every clip made through makeTenSecondClip, or directly in splits and the short-split rows,
    // goes through this one member. fullDiskLeavesNoBrokenPiece calls ClipMaker::make directly
    // instead.
    ClipCopies m_clips;
};

QString TestVideoSpliterWidget::makeTenSecondClip(const QString &folderName, const QString &fileName)
{
    const QString path = TestSandbox::makeFolder(folderName) + "/" + fileName;
    ClipMaker::Options options;
    options.durationSeconds = 10;
    QString error;
    if (!m_clips.make(path, options, &error))
        qWarning("%s", qPrintable(error));
    return path;
}

void TestVideoSpliterWidget::loadingAVideoFillsThePlan()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    // Start stays off until a video has been loaded.
    QVERIFY(!page.startButton->buttonEnabled);
    const QString clip = makeTenSecondClip("plan");
    QVERIFY(loadVideo(driver, page, clip));

    QVERIFY(driver.messages.isEmpty());
    // totalSeconds is in whole seconds: 10 for the 10 s clip.
    QCOMPARE(page.totalSeconds, qint64(10));
    QCOMPARE(page.filePathLabel->text(), clip);
    // The folder of the loaded file is kept in the addVideoPath setting, with a trailing slash.
    QCOMPARE(getSettingValue("addVideoPath"), QFileInfo(clip).absolutePath() + "/");
    // After loading, the count defaults to 2 and the length to 5 s, that is 10 / 2.
    QCOMPARE(page.countLineEdit->text(), QString("2"));
    QCOMPARE(page.timesLineEdit->text(), QString("5"));
    QVERIFY(page.countLineEdit->isEnabled());
    // Count mode is active after loading: its edit is on, the seconds edit is off, and count's
    // button is the one disabled.
    QVERIFY(!page.timesLineEdit->isEnabled());
    QVERIFY(!page.countButton->buttonEnabled);   // the selected option
    // The host saw the "Loading..." text while the probe ran, and holds no overlay once loading
    // has ended.
    QVERIFY(!host.overlayShown);
    QVERIFY(host.texts.contains("Loading..."));

    // A count of 3 on 10 s gives pieces of 4 s: 10 / 3 = 3.33, rounded up to whole seconds. The
    // hint shows that as 00:00:04.
    page.countLineEdit->setText("3");
    QCOMPARE(page.segmentLength, 4);
    QVERIFY(page.countHintLabel->text().endsWith("00:00:10 , The each segment video will be divided into :00:00:04"));
    QVERIFY(page.timesHintLabel->text().endsWith(" , It will split to 3 files."));

    // The seconds button sets splitMode to 1 and swaps which of the two edits is enabled.
    driver.click(page.timesButton);
    QCOMPARE(page.splitMode, 1);
    QVERIFY(page.timesLineEdit->isEnabled());
    QVERIFY(!page.countLineEdit->isEnabled());
    // Pieces of 3 s on 10 s give 4 pieces: 3 + 3 + 3 + 1.
    page.timesLineEdit->setText("3");
    QCOMPARE(page.segmentCount, 4);

    // resetPage clears the path and its label, turns Start off and turns both mode buttons on, so
    // no option reads as selected.
    page.resetPage();
    QVERIFY(page.videoFilePath.isEmpty());
    QVERIFY(page.filePathLabel->text().isEmpty());
    QVERIFY(!page.startButton->buttonEnabled);
    QVERIFY(page.countButton->buttonEnabled && page.timesButton->buttonEnabled);
}

void TestVideoSpliterWidget::splits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("bySeconds");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<double>>("durations");

    // 10 s by count 3: pieces of 4 s, and the last holds the remaining 2 s.
    QTest::newRow("by count 3") << "clip.mp4" << 10.0 << false << "3" << QList<double>{4, 4, 2};
    QTest::newRow("by seconds 4") << "clip.mp4" << 10.0 << true << "4" << QList<double>{4, 4, 2};
    // A length above the video's gives a single piece holding all of it.
    QTest::newRow("by seconds 20") << "clip.mp4" << 10.0 << true << "20" << QList<double>{10};
    // The plan counts whole seconds; the last piece takes what is left.
    QTest::newRow("30.9 s of sound by count 3") << "clip.wav" << 30.9 << false << "3" << QList<double>{10, 10, 10.9};
    // The plan sees 30 of the 30.9 s, so a length of 15 gives 2 pieces. The last runs to the real
    // end, 15.9 s, rather than leaving a third piece of 0.9 s.
    QTest::newRow("30.9 s of sound by seconds 15") << "clip.wav" << 30.9 << true << "15"
                                                   << QList<double>{15, 15.9};
}

void TestVideoSpliterWidget::splits()
{
    QFETCH(QString, input);
    QFETCH(double, seconds);
    QFETCH(bool, bySeconds);
    QFETCH(QString, value);
    QFETCH(QList<double>, durations);
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    // The folder is named after the row, because pieceDurations reads a whole folder; a shared
    // folder would mix the pieces of different rows.
    const QString clip = TestSandbox::makeFolder(QString("split-") + QTest::currentDataTag()) + "/" + input;
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    // A .wav name makes the clip sound only, so its pieces hold no video stream.
    options.audioOnly = QFileInfo(clip).suffix() == "wav";
    QVERIFY(m_clips.make(clip, options));
    QVERIFY(loadVideo(driver, page, clip));
    // Seconds mode is chosen before its value is typed, as on the page, where the seconds edit is
    // enabled only in that mode.
    if (bySeconds)
        driver.click(page.timesButton);
    (bySeconds ? page.timesLineEdit : page.countLineEdit)->setText(value);

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    // Piece lengths are compared in name order, each within 0.15 s of the row's value.
    const QList<double> actual = pieceDurations(QFileInfo(clip).absolutePath());
    QCOMPARE(actual.size(), durations.size());
    for (int i = 0; i < durations.size(); ++i)
        QVERIFY2(qAbs(actual.at(i) - durations.at(i)) < 0.15, qPrintable(QString("piece %1: %2 s").arg(i).arg(actual.at(i))));
    const MediaProbe whole = MediaProbe::probe(clip);
    const QFileInfo source(clip);
    // The first piece keeps the input's suffix and its count of video streams (0 for the wav), and
    // holds exactly one sound stream.
    const MediaProbe first = MediaProbe::probe(source.absolutePath() + "/clip_segment_0." + source.suffix());
    QCOMPARE(first.count("video"), whole.count("video"));
    QCOMPARE(first.count("audio"), 1);
    QCOMPARE(whole.durationSeconds, seconds);   // the input stays as it was
}

void TestVideoSpliterWidget::existingPieceNamesAreKept()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString clip = makeTenSecondClip("names");
    const QString folder = QFileInfo(clip).absolutePath();
    // A file that is not media stands at the first piece's name before the split.
    QVERIFY(TestFiles::write(folder + "/clip_segment_0.mp4", "a file of the user's"));
    QVERIFY(loadVideo(driver, page, clip));

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    QCOMPARE(TestFiles::read(folder + "/clip_segment_0.mp4"), QByteArray("a file of the user's"));
    // The first piece goes to "clip_segment_0 (0).mp4" and leaves the existing file as it was.
    // Piece 1's plain name is free, so it keeps that name.
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_0 (0).mp4").ok);
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_1.mp4").ok);

    // The same split again writes new names.
    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    // On the second run "(0)" is taken as well, so piece 0 becomes "(1)". Piece 1's plain name is
    // now taken, so it becomes "(0)".
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_0 (1).mp4").ok);
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_1 (0).mp4").ok);
}

void TestVideoSpliterWidget::piecesOfAFileWithoutASuffix_data()
{
    // format is the name given to ffmpeg's -f; extension is the suffix its pieces are expected to
    // get.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::newRow("mp4") << "mp4" << "mp4";
    QTest::newRow("matroska") << "matroska" << "mkv";
    QTest::newRow("mpegts") << "mpegts" << "ts";
}

void TestVideoSpliterWidget::piecesOfAFileWithoutASuffix()
{
    QFETCH(QString, format);
    QFETCH(QString, extension);
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString made = makeTenSecondClip(QString("nosuffix-") + QTest::currentDataTag());
    const QString folder = QFileInfo(made).absolutePath();
    const QString clip = folder + "/lecture";
    // -c copy rewrites the clip's streams into format under the name "lecture", with no suffix.
    // The pieces must still get the format's usual suffix.
    QVERIFY(ClipMaker::runFfmpeg({"-nostdin", "-i", made, "-c", "copy", "-f", format, clip}));
    QVERIFY(loadVideo(driver, page, clip));

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    // Two pieces, from the count of 2 that loading sets.
    for (const QString piece : {"/lecture_segment_0.", "/lecture_segment_1."}) {
        const MediaProbe probe = MediaProbe::probe(folder + piece + extension);
        QVERIFY2(probe.ok, qPrintable(piece + extension + ": " + probe.error));
        QCOMPARE(probe.count("video"), 1);
        QCOMPARE(probe.count("audio"), 1);
    }
}

void TestVideoSpliterWidget::piecesOfALongNameFit()
{
    // 250 bytes of two-byte characters: a cut by bytes would split one.
    const QString stem(123, QChar(0xe9));
    // 123 characters of two bytes each, plus ".mp4", make a file name of 250 bytes in UTF-8.
    const QString clip = makeTenSecondClip("longname", stem + ".mp4");
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(loadVideo(driver, page, clip));

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    const QDir folder = QFileInfo(clip).dir();
    const QStringList pieces = folder.entryList({"*_segment_*"}, QDir::Files, QDir::Name);
    // The pieces keep the first 120 characters of the stem: 240 bytes plus "_segment_0.mp4" (14)
    // gives 254. The whole stem would give 260.
    QCOMPARE(pieces, (QStringList{stem.left(120) + "_segment_0.mp4", stem.left(120) + "_segment_1.mp4"}));
    for (const QString &piece : pieces) {
        // encodeName gives the name in the local file-name encoding, so this counts bytes, not
        // characters.
        QVERIFY(QFile::encodeName(piece).size() <= 255);
        QVERIFY(MediaProbe::probe(folder.filePath(piece)).ok);
    }
}

void TestVideoSpliterWidget::badInputIsRefused()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString good = makeTenSecondClip("bad");
    QVERIFY(loadVideo(driver, page, good));
    // Typed while the good video is loaded, to check that the later refusal leaves the edit as it
    // was.
    page.countLineEdit->setText("4");

    const QString bad = QFileInfo(good).absolutePath() + "/notes.mp4";
    // Text under an .mp4 name, so only its contents can reveal that it is not a video.
    QVERIFY(TestFiles::write(bad, "this is not a video\n"));
    driver.chooseFiles({bad});
    driver.click(page.addfileButton);
    QCOMPARE(driver.waitForMessage(), QString("Read file failed, Please try again."));
    QVERIFY(!host.overlayShown);
    QVERIFY(!page.startButton->buttonEnabled);
    // A refused file also drops the video loaded before it: path, label and length are all
    // cleared.
    QVERIFY(page.videoFilePath.isEmpty());
    QVERIFY(page.filePathLabel->text().isEmpty());
    QCOMPARE(page.totalSeconds, qint64(0));
    QCOMPARE(page.countLineEdit->text(), QString("4"));   // the edits keep what they held
    // With no video loaded, the count hint shows a length of zero.
    QVERIFY(page.countHintLabel->text().contains("00:00:00"));
}

void TestVideoSpliterWidget::namesAndTagsDoNotChangeTheLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // Each row puts text that reads like a duration into the file name or the title tag. The
    // loaded length must stay the clip's real 4 s.
    QTest::newRow("name like the duration line") << "Duration: 00:30:00, part 1.mp4" << QString();
    QTest::newRow("name in words") << "Talk (Duration: 5 min).mp4" << QString();
    QTest::newRow("title tag") << "workout.mp4" << "Workout - Duration: 20 minutes";
}

void TestVideoSpliterWidget::namesAndTagsDoNotChangeTheLength()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString folder = TestSandbox::makeFolder(QString("tricky-") + QTest::currentDataTag());
    ClipMaker::Options options;
    options.durationSeconds = 4;
    options.title = title;
    QVERIFY(m_clips.make(folder + "/" + name, options));
    QVERIFY(loadVideo(driver, page, folder + "/" + name));
    QCOMPARE(driver.messages, QStringList());
    // 4 s, not the 30 minutes, 5 minutes or 20 minutes written in the name or the title.
    QCOMPARE(page.totalSeconds, qint64(4));
    QVERIFY(page.timesHintLabel->text().contains("The current video duration is: 00:00:04"));
    // A count of 2 on 4 s: two pieces of 2 s, each checked below within 0.15 s.
    page.countLineEdit->setText("2");

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    const QStringList pieces = QDir(folder).entryList({"*_segment_*"}, QDir::Files, QDir::Name);
    QCOMPARE(pieces.size(), 2);
    for (const QString &piece : pieces) {
        const double seconds = MediaProbe::probe(folder + "/" + piece).durationSeconds;
        QVERIFY2(qAbs(seconds - 2) < 0.15, qPrintable(QString("%1: %2 s").arg(piece).arg(seconds)));
    }
}

void TestVideoSpliterWidget::probeReadsTheWholeOutput()
{
    const QString folder = TestSandbox::makeFolder("pieces");
    const QString marker = folder + "/second-piece";
    StandInFfmpeg probe(StandInFfmpeg::probeInTwoPieces(marker));
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    // The file only has to exist to be picked; its text is never used as media here.
    QVERIFY(TestFiles::write(folder + "/clip.mp4", "picked, not read"));
    // Watches the page's own ffmpegProcess for output becoming ready to read.
    QSignalSpy output(&page.ffmpegProcess, &QProcess::readyReadStandardOutput);
    driver.chooseFiles({folder + "/clip.mp4"});
    driver.click(page.addfileButton);
    QVERIFY(output.wait(60000));   // the page has read the first piece
    // The marker is made only after the page has handled some output. The 30 s and the count of 2
    // checked below then show that loading did not stop at that first read.
    QVERIFY(TestFiles::write(marker, ""));

    QVERIFY(QTest::qWaitFor([&] { return page.startButton->buttonEnabled || !driver.messages.isEmpty(); }, 60000));
    QCOMPARE(driver.messages, QStringList());
    QCOMPARE(page.totalSeconds, qint64(30));
    // Count 2 is the default set once a length is known, as in loadingAVideoFillsThePlan.
    QCOMPARE(page.countLineEdit->text(), QString("2"));
}

void TestVideoSpliterWidget::failedPiecesAreCounted()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString clip = makeTenSecondClip("failed");
    QVERIFY(loadVideo(driver, page, clip));
    page.countLineEdit->setText("3");
    QVERIFY(QFile::rename(clip, clip + ".moved"));   // gone before Start

    // Each of the three pieces fails on the missing input, and the message counts them as "3 of
    // 3".
    QCOMPARE(driver.startAndWaitForMessage(), QString("3 of 3 segments failed."));
    QVERIFY(page.startButton->buttonEnabled);
    // No piece file is left behind for the failed run.
    QVERIFY(pieceDurations(QFileInfo(clip).absolutePath()).isEmpty());
}

void TestVideoSpliterWidget::fullDiskLeavesNoBrokenPiece()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString folder = TestSandbox::makeFolder("fulldisk");
    const QString clip = folder + "/clip.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 10;
    // A 1280x720 picture, made directly with ClipMaker::make rather than through m_clips.
    options.size = QSize(1280, 720);
    QVERIFY(ClipMaker::make(clip, options));
    // A file of the user's already stands at piece 1's name.
    QVERIFY(TestFiles::write(folder + "/clip_segment_1.mp4", "a file of the user's"));
    QVERIFY(loadVideo(driver, page, clip));
    // Created only after loadVideo has returned, so loading runs before this object exists. It
    // lives until the end of the test, through the split.
    StandInFfmpeg fullDisk(StandInFfmpeg::installedWithFileLimit(100));

    QCOMPARE(driver.startAndWaitForMessage(), QString("2 of 2 segments failed."));
    // Neither failed piece leaves a file, and the user's file at piece 1's name is neither removed
    // nor overwritten.
    QCOMPARE(QDir(folder).entryList({"clip_segment_*"}), QStringList{"clip_segment_1.mp4"});
    QCOMPARE(TestFiles::read(folder + "/clip_segment_1.mp4"), QByteArray("a file of the user's"));
}

void TestVideoSpliterWidget::piecesHoldEveryPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("encoding");   // ffmpeg's options for the 10 s clip
    QTest::addColumn<QString>("count");

    // A copy of an MPEG stream would begin at the keyframe after its start.
    QTest::newRow("camcorder file, a keyframe every 3 s, in two") << "camcorder.MTS" << camcorderEncoding(75) << "2";
    // -g 1000 is more than the 250 pictures of 10 s, so only the very first picture is a keyframe.
    // The second piece, from 5 s, has none of its own.
    QTest::newRow("one keyframe, in two") << "camcorder.MTS" << camcorderEncoding(1000) << "2";
    // The same stream under a name without a suffix, cut into three pieces of 4, 4 and 2 s.
    QTest::newRow("camcorder file without its suffix, in three") << "camcorder" << camcorderEncoding(75) << "3";
    // ffmpeg's seek to 0 in an FLV file lands on its second keyframe.
    QTest::newRow("flv, h264 with B-frames, in two")
        << "clip.flv" << QStringList{"-c:v", "libx264", "-g", "50", "-bf", "2", "-c:a", "aac"} << "2";
    // flv1 video with mp3 sound at 44100 Hz, a keyframe every 50 pictures, or 2 s.
    QTest::newRow("flv, flv1 and mp3, in two")
        << "clip.flv" << QStringList{"-c:v", "flv1", "-g", "50", "-c:a", "libmp3lame", "-ar", "44100"} << "2";
}

void TestVideoSpliterWidget::piecesHoldEveryPicture()
{
    QFETCH(QString, name);
    QFETCH(QStringList, encoding);
    QFETCH(QString, count);
    const QString clip = makeTestSourceClip(QString("sparse-") + QTest::currentDataTag(), name, 10, encoding);
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(loadVideo(driver, page, clip));
    page.countLineEdit->setText(count);

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    const QStringList pieces = piecesOf(clip);
    // piecesOf stops at the first missing index, so a piece lost in the middle also shows up as a
    // short count here.
    QCOMPARE(pieces.size(), count.toInt());
    QSet<QString> held;
    for (const QString &piece : pieces) {
        const WrittenMedia::PicturePackets packets = WrittenMedia::picturePackets(piece);
        QVERIFY2(!packets.hashes.isEmpty(), qPrintable(piece + " holds no picture"));
        // Each piece must hold pictures, and its first packet must be a keyframe.
        QVERIFY2(packets.keys.first(), qPrintable(piece + " begins without a keyframe"));
        // Packets are pooled by hash across all pieces, so a picture held by two neighbouring
        // pieces counts once.
        for (const QString &hash : packets.hashes)
            held.insert(hash);
    }
    const QStringList source = WrittenMedia::picturePackets(clip).hashes;
    // 10 s at 25 pictures a second gives 250 packets in the source.
    QCOMPARE(source.size(), 250);
    int missing = 0;
    for (const QString &hash : source)
        missing += held.contains(hash) ? 0 : 1;
    // Every source picture must appear, by hash, in at least one piece.
    QCOMPARE(missing, 0);
    // The first piece must begin at the source's very first picture, the case the FLV rows cover.
    QCOMPARE(WrittenMedia::picturePackets(pieces.first()).hashes.first(), source.first());
}

// A piece between Ogg keyframes starts at the one before it, its times
// from 0, as a player needs them.
void TestVideoSpliterWidget::oggPiecesPlayFromTheirStart()
{
    // 20 s of Theora with a keyframe every 50 pictures, so keyframes fall at 0, 2, 4, 6 s and so
    // on.
    const QString clip =
        makeTestSourceClip("ogg", "clip.ogv", 20, {"-c:v", "libtheora", "-g", "50", "-c:a", "libvorbis"});
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(loadVideo(driver, page, clip));
    driver.click(page.timesButton);
    page.timesLineEdit->setText("7");

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    const QStringList pieces = piecesOf(clip);
    // Pieces of 7 s on 20 s give 3 pieces: 7 + 7 + 6.
    QCOMPARE(pieces.size(), 3);
    const WrittenMedia::PicturePackets source = WrittenMedia::picturePackets(clip);
    // Pieces from 0, 7 and 14 s begin at the keyframes of 0, 6 and 14 s.
    const QList<double> keyframes{0, 6, 14};
    const QList<double> ends{7, 14, 20};
    for (int i = 0; i < pieces.size(); ++i) {
        const WrittenMedia::Shown picture = WrittenMedia::shownPart(pieces.at(i), "v:0");
        const QByteArray shown =
            QString("%1 from %2 to %3").arg(pieces.at(i)).arg(picture.start).arg(picture.end).toUtf8();
        QVERIFY2(qAbs(picture.start) < 0.05, shown.constData());
        // Each piece runs from its keyframe to its end: 7 - 0 = 7, 14 - 6 = 8 and 20 - 14 = 6 s.
        QVERIFY2(qAbs(picture.seconds() - (ends.at(i) - keyframes.at(i))) < 0.15, shown.constData());
        // Finds the first source picture shown at the keyframe's time or after it, with 0.02 s of
        // slack, and requires that picture to be a keyframe.
        int first = 0;
        while (first < source.shown.size() && source.shown.at(first) < keyframes.at(i) - 0.02)
            ++first;
        QVERIFY(first < source.shown.size() && source.keys.at(first));
        // The piece's first packet must be that very keyframe of the source.
        QCOMPARE(WrittenMedia::picturePackets(pieces.at(i)).hashes.first(), source.hashes.at(first));
    }
}

void TestVideoSpliterWidget::splitLeavingAPieceEmptyIsRefused_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    // The number of piece files expected; a refused split writes none.
    QTest::addColumn<int>("pieces");

    // Pieces of the whole seconds the count gives; the last would start at
    // the video's end.
    QTest::newRow("1 s in two") << 1.0 << "2"
                                << "The video is too short for 2 segments of 00:00:01, Please enter a smaller number."
                                << 0;
    // 10 / 6 = 1.67, rounded up to pieces of 2 s starting at 0, 2, 4, 6, 8 and 10. The sixth would
    // begin at the end, so the split is refused. Likewise 1 s in two gives pieces of 1 s, the
    // second starting at 1.
    QTest::newRow("10 s in six") << 10.0 << "6"
                                 << "The video is too short for 6 segments of 00:00:02, Please enter a smaller number."
                                 << 0;
    // Five pieces of 2 s start at 0, 2, 4, 6 and 8, so each holds something.
    QTest::newRow("10 s in five") << 10.0 << "5" << "Splite completed." << 5;
}

void TestVideoSpliterWidget::splitLeavingAPieceEmptyIsRefused()
{
    QFETCH(double, seconds);
    QFETCH(QString, count);
    QFETCH(int, pieces);
    const QString clip = TestSandbox::makeFolder(QString("short-") + QTest::currentDataTag()) + "/clip.mp4";
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    QVERIFY(m_clips.make(clip, options));
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(loadVideo(driver, page, clip));
    page.countLineEdit->setText(count);

    // QTEST compares the reported message with the row's message column.
    QTEST(driver.startAndWaitForMessage(), "message");
    QVERIFY(!host.overlayShown);
    // Start is on again after a refusal, so the user can enter another count.
    QVERIFY(page.startButton->buttonEnabled);
    const QStringList written = piecesOf(clip);
    QCOMPARE(written.size(), pieces);
    for (const QString &piece : written)
        QVERIFY2(!WrittenMedia::picturePackets(piece).hashes.isEmpty(), qPrintable(piece + " holds no picture"));
}

void TestVideoSpliterWidget::pieceWhoseKeyframeCannotBeFoundIsRefused()
{
    // 10 s with a keyframe every 3 s, in MPEG-TS.
    const QString clip = makeTestSourceClip("unflagged", "camcorder.MTS", 10, camcorderEncoding(75));
    // Made before the page and kept until the end of the test, under the name "ffprobe".
    const StandInFfmpeg ffprobe(StandInFfmpeg::ffprobeWithoutKeyframes(), "ffprobe");
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(loadVideo(driver, page, clip));
    page.countLineEdit->setText("3");

    // A count of 3 gives pieces from 0, 4 and 8 s. Pieces 1 and 2 fail, and the message names
    // second 4, the start of the first piece that failed.
    QCOMPARE(driver.startAndWaitForMessage(),
             QString("2 of 3 segments failed.\nNo keyframe was found at or before second 4 of camcorder.MTS."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    // The first piece needs no search.
    const QStringList pieces = piecesOf(clip);
    // Only piece 0 was written, and it begins at the clip's first picture.
    QCOMPARE(pieces.size(), 1);
    QCOMPARE(WrittenMedia::picturePackets(pieces.first()).hashes.first(),
             WrittenMedia::picturePackets(clip).hashes.first());
}

void TestVideoSpliterWidget::animationPiecesHoldTheirStretch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("writing");   // ffmpeg's options for the animation
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<double>>("starts");   // of the pieces in the animation, 2 s each

    // ffmpeg marks only the first picture of each as a keyframe, and lists
    // no length for the PNG.
    QTest::newRow("gif in two") << "party.gif"
                                << QStringList{"-vf", "split[a][b];[a]palettegen[p];[b][p]paletteuse"}
                                << "Splite completed." << QList<double>{0, 2};
    // The animated PNG is refused at loading, so Start is never pressed and no piece exists.
    QTest::newRow("animated png") << "sticker.png" << QStringList{"-plays", "0", "-f", "apng"}
                                  << "Read file failed, Please try again." << QList<double>{};
}

void TestVideoSpliterWidget::animationPiecesHoldTheirStretch()
{
    QFETCH(QString, name);
    QFETCH(QStringList, writing);
    QFETCH(QList<double>, starts);
    const QString animation = TestSandbox::makeFolder(QString("animation-") + QTest::currentDataTag()) + "/" + name;
    QString error;
    // A 4 s test pattern at 25 pictures a second, 160x120. The writing options sit before the
    // output name; for the GIF they build a palette from one copy of the picture and apply it to
    // the other.
    QVERIFY2(ToolClips::runFfmpegQuietly(QStringList{"-f", "lavfi", "-i", "testsrc=duration=4:size=160x120:rate=25"}
                                             + writing + QStringList{animation},
                                         &error),
             qPrintable(error));
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(loadVideo(driver, page, animation));
    // A message from loading is the result on its own; Start is pressed only when loading passed.
    if (driver.messages.isEmpty())
        QTEST(driver.startAndWaitForMessage(), "message");
    else
        QTEST(driver.messages.first(), "message");

    const QStringList pieces = piecesOf(animation);
    // Count 2, the loading default, cuts 4 s into two pieces of 2 s. The refused row expects none.
    QCOMPARE(pieces.size(), starts.size());
    for (int i = 0; i < pieces.size(); ++i) {
        const WrittenMedia::Shown picture = WrittenMedia::shownPart(pieces.at(i), "v:0");
        const QByteArray shown =
            QString("%1 from %2 to %3").arg(pieces.at(i)).arg(picture.start).arg(picture.end).toUtf8();
        // Each piece's pictures start at time 0 and last 2 s, within the same tolerances as the
        // Ogg pieces.
        QVERIFY2(qAbs(picture.start) < 0.05 && qAbs(picture.seconds() - 2) < 0.15, shown.constData());
        // The piece's first picture must be the animation's picture at that piece's start second.
        QVERIFY2(WrittenMedia::startsWithPictureAt(pieces.at(i), animation, starts.at(i)), shown.constData());
    }
}

POMAREL_TEST_MAIN(TestVideoSpliterWidget)
#include "test_videospliterwidget.moc"
