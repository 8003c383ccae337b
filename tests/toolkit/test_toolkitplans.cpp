// The split plan, the join plan and the private work folder of the tool
// pages, with the real ffmpeg running the argument lists they make on clips
// made here (a keyframe every second).
#include "download/mediainput.h"
#include "services/folders.h"
#include "toolkit/cutplan.h"
#include "toolkit/joinplan.h"
#include "toolkit/probedclip.h"
#include "toolkit/segmentplan.h"
#include "toolkit/toolworkfolder.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {
// The join's own list, whose files open as media only.
QStringList concatInput()
{
    // listArguments is expected to open its list through exactly this prefix, the whitelist
    // allowing concat plus the media demuxers.
    return {"-f", "concat", "-format_whitelist", "concat," + MediaInput::mediaDemuxers(), "-i", "/w/join.txt"};
}
}

namespace {
// An MP4 clip at path, whatever its name ends in.
bool makeClip(const QString &path, double seconds)
{
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    // The clip is built under a ".made.mp4" name and then renamed, so the wanted name can end in
    // anything or nothing; QFile::rename does not overwrite, so this fails if path already exists.
    const QString made = path + ".made.mp4";
    QString error;
    if (!ClipMaker::make(made, options, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return QFile::rename(made, path);
}

QStringList quiet(const QStringList &arguments)
{
    // -nostdin keeps ffmpeg from reading the terminal, and -hide_banner keeps the build banner out
    // of the error text that failing checks print.
    return QStringList{"-hide_banner", "-nostdin"} + arguments;
}

// Runs a join; empty when it wrote one video and one audio stream lasting
// seconds, else what went wrong.
QString joinProblem(const QStringList &arguments, const QString &output, double seconds)
{
    QString error;
    if (!ClipMaker::runFfmpeg(quiet(arguments), &error))
        return error;
    const MediaProbe probe = MediaProbe::probe(output);
    if (!probe.ok)
        return probe.error;
    if (probe.count("video") != 1 || probe.count("audio") != 1)
        return QString("streams: %1 video, %2 audio").arg(probe.count("video")).arg(probe.count("audio"));
    // For the 2 s and 3 s clips joined below, seconds is 5, and a probed length from 4.8 to 5.2
    // passes.
    if (qAbs(probe.durationSeconds - seconds) > 0.2)
        return QString("lasts %1 s").arg(probe.durationSeconds);
    return QString();
}
}

// Each case either feeds the plan classes fixed ffmpeg listings, or runs the real ffmpeg on clips
// made in a sandbox folder of its own.
class TestToolkitPlans : public QObject
{
    Q_OBJECT

private slots:
    void segmentPlan_data();
    void segmentPlan();
    void segmentDefaults_data();
    void segmentDefaults();
    void segmentArgumentsStartEachPieceAtItsOffset();
    void splitThatLeavesAPieceWithoutASecond_data();
    void splitThatLeavesAPieceWithoutASecond();
    void cutSeeksToTheKeyframeFoundWhereSeeksMissIt_data();
    void cutSeeksToTheKeyframeFoundWhereSeeksMissIt();
    void splitCutsWholeSecondPieces_data();
    void splitCutsWholeSecondPieces();

    void workingNameKeepsOnlyPlainSuffixes_data();
    void workingNameKeepsOnlyPlainSuffixes();
    void workFolderIsPrivateAndGoesAway();

    void joinOutputNameTakesFirstFreeNumber();
    void joinMethodAndExtension_data();
    void joinMethodAndExtension();
    void filterGraphTakesStreamsByKind();
    void probedClipsAreRead();
    void streamsNoDecoderReadsAreMarked();
    void exactFrameRates_data();
    void exactFrameRates();
    void channelCounts_data();
    void channelCounts();
    void probedClipsChooseTheMethodAndGraph();
    void durationsOfAllInputsAreSummed();
    void hostileSuffixCannotAddListLines();
    void listMethodJoinsSameSuffixFiles_data();
    void listMethodJoinsSameSuffixFiles();
    void filterMethodJoinsMixedFiles();
    void clipsOfAnotherTimeBaseAreNotCopiedTogether_data();
    void clipsOfAnotherTimeBaseAreNotCopiedTogether();
};

// By count, the length is the total over the count rounded up: 100 in 3 gives 34, and 10 in 6
// gives 2 while the count stays 6. An empty, zero or negative count gives one piece of the whole.
// By seconds, the count is rounded up: 100 by 30 gives 4, and a length past the total gives one
// piece. A length of 1 or unreadable text comes out as 2, so 9 s by "abc" gives 5 pieces.
void TestToolkitPlans::segmentPlan_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("byCount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("count");

    QTest::newRow("100 s in 3") << qint64(100) << true << "3" << 34 << 3;
    QTest::newRow("100 s in 4") << qint64(100) << true << "4" << 25 << 4;
    QTest::newRow("count empty") << qint64(100) << true << "" << 100 << 1;
    QTest::newRow("count 0") << qint64(100) << true << "0" << 100 << 1;
    QTest::newRow("count -5") << qint64(100) << true << "-5" << 100 << 1;
    QTest::newRow("10 s in 6") << qint64(10) << true << "6" << 2 << 6;
    QTest::newRow("100 s by 30") << qint64(100) << false << "30" << 30 << 4;
    QTest::newRow("100 s by 100") << qint64(100) << false << "100" << 100 << 1;
    QTest::newRow("100 s by 250") << qint64(100) << false << "250" << 250 << 1;
    QTest::newRow("seconds 1") << qint64(100) << false << "1" << 2 << 50;
    QTest::newRow("seconds text") << qint64(9) << false << "abc" << 2 << 5;
}

void TestToolkitPlans::segmentPlan()
{
    QFETCH(qint64, total);
    QFETCH(bool, byCount);
    QFETCH(QString, text);
    const SegmentPlan plan = byCount ? SegmentPlan::byCount(total, text) : SegmentPlan::bySeconds(total, text);
    QTEST(plan.segmentLength, "length");
    QTEST(plan.segmentCount, "count");
}

// The rows expect a default count of 2, rising to 10 at 3000 s; a count top of a tenth of the
// total, and 0 at 3 s; default seconds of half the total, up to 300; and a seconds top of the
// total less 2.
void TestToolkitPlans::segmentDefaults_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("countTop");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("secondsTop");

    QTest::newRow("100 s") << qint64(100) << 2 << 10 << 50 << 98;
    QTest::newRow("600 s") << qint64(600) << 2 << 60 << 300 << 598;
    QTest::newRow("3000 s") << qint64(3000) << 10 << 300 << 300 << 2998;
    QTest::newRow("3 s") << qint64(3) << 2 << 0 << 2 << 1;
}

void TestToolkitPlans::segmentDefaults()
{
    QFETCH(qint64, total);
    QTEST(SegmentPlan::defaultCount(total), "count");
    QTEST(SegmentPlan::countTop(total), "countTop");
    QTEST(SegmentPlan::defaultSeconds(total), "seconds");
    QTEST(SegmentPlan::secondsTop(total), "secondsTop");
}

// 100 s in 3 gives 34-second pieces, so piece 1 starts at 34 s and piece 2 at 68 s. The -ss sits
// before the input arguments, making it a seek on the input, and the streams 0:0 and 0:1 that the
// listing names are mapped and copied.
void TestToolkitPlans::segmentArgumentsStartEachPieceAtItsOffset()
{
    const SegmentPlan plan = SegmentPlan::byCount(100, "3");
    const CutPlan cut("/v/clip.mp4", "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/v/clip.mp4':\n"
                                     "  Duration: 00:01:40.00, start: 0.000000, bitrate: 200 kb/s\n"
                                     "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 320x240, 25 fps\n"
                                     "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, mono, fltp\n");
    // segmentTag gives the ending each piece's file name takes.
    QCOMPARE(SegmentPlan::segmentTag(2), QString("_segment_2"));
    const QStringList copied{"-map", "0:0", "-map", "0:1", "-c", "copy"};
    // The first piece reads the file from its beginning, without a seek.
    QCOMPARE(plan.segmentArguments(0, cut, "/v/clip_segment_0.mp4"),
             MediaInput::arguments("/v/clip.mp4") + copied + QStringList({"-t", "34", "/v/clip_segment_0.mp4"}));
    // Index 1 is the start time that follows -ss.
    QCOMPARE(plan.segmentArguments(1, cut, "o").at(1), QString("00:00:34"));
    QCOMPARE(plan.segmentArguments(2, cut, "o").at(1), QString("00:01:08"));
    // The last piece runs to the end of the file.
    QCOMPARE(plan.segmentArguments(2, cut, "o"),
             QStringList({"-ss", "00:01:08"}) + MediaInput::arguments("/v/clip.mp4") + copied + QStringList{"o"});
}

// Pieces start at multiples of the length. 10 s in 6 has 2-second pieces, the last starting at 10
// with nothing left; 10 in 7 also has 2-second pieces; 10 in 11 has 1-second pieces, the last
// again at 10; 1 s in 2 starts a second piece at 1. By seconds, 3 s by 2 leaves a last piece of 1
// s, which still holds.
void TestToolkitPlans::splitThatLeavesAPieceWithoutASecond_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("byCount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");

    QTest::newRow("1 s in 2") << qint64(1) << true << "2" << false;
    QTest::newRow("1 s in 1") << qint64(1) << true << "1" << true;
    QTest::newRow("10 s in 6") << qint64(10) << true << "6" << false;
    QTest::newRow("10 s in 7") << qint64(10) << true << "7" << false;
    QTest::newRow("10 s in 10") << qint64(10) << true << "10" << true;
    QTest::newRow("10 s in 11") << qint64(10) << true << "11" << false;
    QTest::newRow("100 s in 3") << qint64(100) << true << "3" << true;
    QTest::newRow("3 s by 2") << qint64(3) << false << "2" << true;
    QTest::newRow("1 s by 2") << qint64(1) << false << "2" << true;
}

void TestToolkitPlans::splitThatLeavesAPieceWithoutASecond()
{
    QFETCH(qint64, total);
    QFETCH(bool, byCount);
    QFETCH(QString, text);
    const SegmentPlan plan = byCount ? SegmentPlan::byCount(total, text) : SegmentPlan::bySeconds(total, text);
    QTEST(plan.everyPieceHoldsASecond(total), "holds");
}

// input is the container name ffmpeg prints after "Input #0,". A search is expected for MPEG-TS,
// MPEG program stream and Ogg with a Theora picture, not for sound-only Ogg or Matroska.
void TestToolkitPlans::cutSeeksToTheKeyframeFoundWhereSeeksMissIt_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("listing");   // after the input line
    QTest::addColumn<bool>("searches");     // from second 5

    const QString picture = "  Stream #0:0: Video: h264 (High), yuv420p, 320x240, 25 fps\n";
    const QString sound = "  Stream #0:1: Audio: aac (LC), 44100 Hz, mono, fltp\n";
    QTest::newRow("mpeg-ts") << "mpegts" << picture + sound << true;
    QTest::newRow("mpeg program stream") << "mpeg" << picture + sound << true;
    QTest::newRow("ogg theora") << "ogg" << "  Stream #0:0: Video: theora, yuv420p, 320x240, 25 fps\n" + sound << true;
    QTest::newRow("ogg vorbis") << "ogg" << QString("  Stream #0:0: Audio: vorbis, 44100 Hz, mono, fltp\n") << false;
    QTest::newRow("matroska") << "matroska,webm" << picture + sound << false;
}

void TestToolkitPlans::cutSeeksToTheKeyframeFoundWhereSeeksMissIt()
{
    QFETCH(QString, input);
    QFETCH(QString, listing);
    QFETCH(bool, searches);
    const CutPlan cut("/v/clip", "Input #0, " + input + ", from '/v/clip':\n"
                                 "  Duration: 00:00:20.00, start: 1.400000, bitrate: 200 kb/s\n" + listing);
    QCOMPARE(cut.inputPath(), QString("/v/clip"));
    // fileStart is read from "start: 1.400000" on the Duration line.
    QCOMPARE(cut.fileStart(), 1.4);
    // A cut from 0 needs no search in any container.
    QCOMPARE(cut.needsKeyframeSearch(0), false);
    QTEST(cut.needsKeyframeSearch(5), "searches");

    // From the keyframe found at 3.2 s to the asked end, 5 + 4 s.
    const QStringList arguments = cut.arguments(5, 4, "/v/out", 3.2);
    // With a search, start and length are printed with six decimals, the length being 9 − 3.2 =
    // 5.800000; without one, the asked start is a clock time and the length stays 4.
    QCOMPARE(arguments.mid(0, 2), searches ? QStringList({"-ss", "3.200000"}) : QStringList({"-ss", "00:00:05"}));
    QCOMPARE(arguments.mid(arguments.size() - 3), QStringList({"-t", searches ? "5.800000" : "4", "/v/out"}));
    // A cut from the first second never seeks.
    QVERIFY(!cut.arguments(0, 4, "/v/out").contains("-ss"));
}

// 10 s in 3 has 4-second pieces, the last keeping the 2 s left; 10 s by 5 has two of 5 s.
// Whole-second lengths hold because the clips carry a keyframe every second.
void TestToolkitPlans::splitCutsWholeSecondPieces_data()
{
    QTest::addColumn<bool>("byCount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("durations");

    QTest::newRow("10 s in 3") << true << "3" << QList<double>{4, 4, 2};
    QTest::newRow("10 s by 5") << false << "5" << QList<double>{5, 5};
}

void TestToolkitPlans::splitCutsWholeSecondPieces()
{
    QFETCH(bool, byCount);
    QFETCH(QString, text);
    QFETCH(QList<double>, durations);
    // Named after the data row so the rows do not share files.
    const QString folder = TestSandbox::makeFolder(QString("split-") + QTest::currentDataTag());
    const QString input = folder + "/clip.mp4";
    QVERIFY(makeClip(input, 10));

    QString probe;
    // The result is ignored: without an output ffmpeg fails, yet the text it returns is the input
    // listing CutPlan reads.
    ClipMaker::runFfmpeg(MediaInput::arguments(input), &probe);
    const CutPlan cut(input, probe);
    const SegmentPlan plan = byCount ? SegmentPlan::byCount(10, text) : SegmentPlan::bySeconds(10, text);
    QCOMPARE(plan.segmentCount, durations.size());
    for (int i = 0; i < plan.segmentCount; ++i) {
        const QString output = folder + "/clip" + SegmentPlan::segmentTag(i) + ".mp4";
        QString error;
        QVERIFY2(ClipMaker::runFfmpeg(quiet(plan.segmentArguments(i, cut, output)), &error), qPrintable(error));
        const MediaProbe probe = MediaProbe::probe(output);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.count("video"), 1);
        QCOMPARE(probe.count("audio"), 1);
        // Each piece must come within 0.15 s of its expected length.
        QVERIFY2(qAbs(probe.durationSeconds - durations.at(i)) < 0.15,
                 qPrintable(QString("piece %1 lasts %2 s").arg(i).arg(probe.durationSeconds)));
    }
}

// The source's base name never reaches the working name, so "it's" is harmless. A suffix is kept
// with its case, but one holding a quote, line break, blank, colon or non-ASCII letter is dropped
// whole rather than cleaned, leaving just segment_0.
void TestToolkitPlans::workingNameKeepsOnlyPlainSuffixes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "/v/a.mp4" << "segment_0.mp4";
    QTest::newRow("case kept") << "/v/a.MP4" << "segment_0.MP4";
    QTest::newRow("quote in name") << "/v/it's.mp4" << "segment_0.mp4";
    QTest::newRow("no suffix") << "/v/a" << "segment_0";
    QTest::newRow("quote and line") << "/v/a.mp4'\nfile '/etc/passwd" << "segment_0";
    QTest::newRow("trailing line feed") << "/v/a.mp4\n" << "segment_0";
    QTest::newRow("carriage return") << "/v/a.mp4\r" << "segment_0";
    QTest::newRow("blank") << "/v/a.mp4 " << "segment_0";
    QTest::newRow("colon") << "/v/a.x:y" << "segment_0";
    QTest::newRow("non-ASCII") << QString("/v/a.mp\u00e44") << "segment_0";
}

void TestToolkitPlans::workingNameKeepsOnlyPlainSuffixes()
{
    QFETCH(QString, source);
    QTEST(ToolWorkFolder::workingName("segment_0", source), "name");
}

void TestToolkitPlans::workFolderIsPrivateAndGoesAway()
{
    const QString outside = TestSandbox::makeFolder("workfolder") + "/clip.mp4";
    QVERIFY(TestFiles::write(outside, "bytes"));
    QString path;
    {
        const ToolWorkFolder folder;
        QVERIFY(folder.isValid());
        path = folder.path();
        QVERIFY(path.startsWith(getWorkTempFolder() + "/"));
        // No group or other permission bit may be set, so only the owner reaches the folder.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                  | QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        QVERIFY(folder.linkIn(outside, "segment_0.mp4"));
        QVERIFY(folder.copyIn(outside, "subtitle.srt"));
        QCOMPARE(TestFiles::read(folder.filePath("segment_0.mp4")), QByteArray("bytes"));
        QCOMPARE(TestFiles::read(folder.filePath("subtitle.srt")), QByteArray("bytes"));
        QVERIFY(!folder.copyIn(outside, "subtitle.srt"));   // never over an existing name
        // Two folders alive at once get distinct paths.
        const ToolWorkFolder other;
        QVERIFY(other.path() != path);
    }
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(TestFiles::read(outside), QByteArray("bytes"));   // the link's target stays
}

// The plain name is taken first, then numbered ones from (0) upward: with Join_file.mp4 and
// Join_file(0).mp4 present the next is (1), and with a link at (1) it is (2).
void TestToolkitPlans::joinOutputNameTakesFirstFreeNumber()
{
    const QString folder = TestSandbox::makeFolder("joinnames");
    const JoinPlan plan({folder + "/a.mp4", folder + "/b.mp4"});
    QCOMPARE(plan.outputPath(), folder + "/Join_file.mp4");
    QVERIFY(TestFiles::write(folder + "/Join_file.mp4", "x"));
    QVERIFY(TestFiles::write(folder + "/Join_file(0).mp4", "x"));
    QCOMPARE(plan.outputPath(), folder + "/Join_file(1).mp4");
    QVERIFY(QFile::link(folder + "/gone.mp4", folder + "/Join_file(1).mp4"));   // a dangling link is taken too
    QCOMPARE(plan.outputPath(), folder + "/Join_file(2).mp4");
}

// Suffixes compare without case and the extension comes in lower case. Mixed suffixes give mp4
// whichever comes first, a single file keeps its own, and suffixes that are not plain compare
// equal to each other yet yield mp4.
void TestToolkitPlans::joinMethodAndExtension_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<QString>("extension");

    QTest::newRow("same suffix, case apart") << QStringList{"/v/a.MP4", "/v/b.mp4"} << false << "mp4";
    QTest::newRow("matroska") << QStringList{"/v/a.mkv", "/v/b.MKV"} << false << "mkv";
    QTest::newRow("mixed") << QStringList{"/v/a.mp4", "/v/b.mkv"} << true << "mp4";
    QTest::newRow("mixed from mkv") << QStringList{"/v/a.mkv", "/v/b.mp4"} << true << "mp4";
    QTest::newRow("one file") << QStringList{"/v/a.webm"} << false << "webm";
    QTest::newRow("hostile suffix") << QStringList{"/v/a.mp4'\nx", "/v/b.mp4'\nx"} << false << "mp4";
}

void TestToolkitPlans::joinMethodAndExtension()
{
    QFETCH(QStringList, inputs);
    const JoinPlan plan(inputs);
    QTEST(plan.hasMixedSuffixes(), "mixed");
    QTEST(plan.outputExtension(), "extension");
}

// Without probed clips, the graph takes each input's first video that is not an attached picture
// (the capital V in ffmpeg's stream specifier) and its first audio, and the list method copies
// with no -map.
void TestToolkitPlans::filterGraphTakesStreamsByKind()
{
    const JoinPlan plan({"/v/a.mp4", "/v/b.mkv"});
    QCOMPARE(plan.filterArguments("/v/Join_file.mp4"),
             MediaInput::arguments("/v/a.mp4") + MediaInput::arguments("/v/b.mkv")
                 + QStringList({"-filter_complex", "[0:V:0] [0:a:0] [1:V:0] [1:a:0] concat=n=2:v=1:a=1 [v] [a]",
                                "-map", "[v]", "-map", "[a]", "/v/Join_file.mp4"}));
    QCOMPARE(plan.listArguments("/w/join.txt", "/v/Join_file.mp4"),
             concatInput() + QStringList({"-c", "copy", "/v/Join_file.mp4"}));
}

namespace {
// "ffmpeg -i" of: a phone clip whose sound comes first; a song with its
// cover; a clip whose cover comes before its picture, whose container
// widens its pixels and which holds two subtitles; a name that is not media.
const char kProbe[] =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
    "  Duration: 00:00:02.04, start: 0.000000, bitrate: 120 kb/s\n"
    "  Stream #0:0[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, stereo, fltp, 128 kb/s (default)\n"
    "  Stream #0:1[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
    "640x360 [SAR 1:1 DAR 16:9], 115 kb/s, 29.97 fps, 29.97 tbr, 30k tbn (default)\n"
    "    Metadata:\n      handler_name    : VideoHandler\n"
    "    Side data:\n      displaymatrix: rotation of -90.00 degrees\n"
    "Input #1, mp3, from 'b.mp3':\r\n  Duration: 01:00:03.50, start: 0.025057\r\n"
    "  Stream #1:0: Audio: mp3, 44100 Hz, mono, fltp, 128 kb/s\r\n"
    "  Stream #1:1: Video: png, rgba(pc), 300x300, 90k tbr, 90k tbn (attached pic)\n"
    "Input #2, matroska,webm, from 'c.mkv':\n  Duration: N/A, start: 0.0\n"
    "  Stream #2:0: Video: mjpeg (Baseline), yuvj420p(pc), 1280x720, 90k tbr, 90k tbn (attached pic)\n"
    "    Side data:\n      displaymatrix: rotation of 90.00 degrees\n"
    "  Stream #2:1: Video: vp9, yuv420p, 1280x720 [SAR 1:1 DAR 16:9], SAR 4:3 DAR 64:27, 1k tbn\n"
    "  Stream #2:2(eng): Audio: opus, 48000 Hz, 5.1(side), fltp (default)\n"
    "  Stream #2:3(eng): Subtitle: subrip\n"
    "  Stream #2:4(fra): Subtitle: hdmv_pgs_subtitle, 1920x1080\n"
    "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5588] moov atom not found\n"
    "d.mp4: Invalid data found when processing input\n";
}

// readAll matches the listed inputs to the names it is given, so d.mp4, which has only an error
// line, still yields a fourth clip, marked unreadable.
void TestToolkitPlans::probedClipsAreRead()
{
    const QList<ProbedClip> clips = ProbedClip::readAll(kProbe, {"a.mp4", "b.mp3", "c.mkv", "d.mp4"});
    QCOMPARE(clips.size(), 4);
    const ProbedClip &phone = clips[0];
    QVERIFY(phone.readable);
    QCOMPARE(phone.videoStream, 1);
    QCOMPARE(phone.videoCodec, QString("h264"));
    QCOMPARE(phone.storedSize, QSize(640, 360));
    // The display matrix's -90 degrees becomes 270, and shownSize swaps the stored 640x360 to
    // 360x640.
    QCOMPARE(phone.rotation, 270);
    QCOMPARE(phone.shownSize(), QSize(360, 640));
    QCOMPARE(phone.frameRate, QString("29.97"));
    QCOMPARE(phone.exactFrameRate(), QString("30000/1001"));
    QCOMPARE(phone.sampleAspectWidth, 1);
    QCOMPARE(phone.sampleAspectHeight, 1);
    QCOMPARE(phone.subtitleCodecs, QStringList());
    QCOMPARE(phone.audioStream, 0);
    QCOMPARE(phone.audioCodec, QString("aac"));
    QCOMPARE(phone.sampleRate, QString("48000"));
    QCOMPARE(phone.channelLayout, QString("stereo"));
    // Lengths are kept as text with three decimals: 2.04 s gives "2.040", and 01:00:03.50 gives
    // "3603.500".
    QCOMPARE(phone.seconds, QString("2.040"));

    // Its lines end in CR LF and are read all the same.
    const ProbedClip &song = clips[1];
    QVERIFY(!song.hasVideo() && song.hasAudio());
    QCOMPARE(song.audioCodec, QString("mp3"));
    QCOMPARE(song.channelLayout, QString("mono"));
    QCOMPARE(song.seconds, QString("3603.500"));

    const ProbedClip &covered = clips[2];
    QCOMPARE(covered.videoStream, 1);   // not the cover before it
    QCOMPARE(covered.videoCodec, QString("vp9"));
    QCOMPARE(covered.rotation, 0);      // the cover's rotation is not the picture's
    QCOMPARE(covered.shownSize(), QSize(1280, 720));
    // The vp9 line lists no fps, so frameRate stays empty, and Duration N/A leaves seconds empty.
    QCOMPARE(covered.frameRate, QString());
    QCOMPARE(covered.audioStream, 2);
    QCOMPARE(covered.channelLayout, QString("5.1(side)"));
    QCOMPARE(covered.channelCount(), 6);
    QVERIFY(covered.seconds.isEmpty());
    // The container's sample aspect, not the codec's.
    QCOMPARE(covered.sampleAspectWidth, 4);
    QCOMPARE(covered.sampleAspectHeight, 3);
    // Both subtitles, in stream order.
    QCOMPARE(covered.subtitleCodecs, QStringList({"subrip", "hdmv_pgs_subtitle"}));

    QVERIFY(!clips[3].readable);
    QVERIFY(!clips[3].hasVideo() && !clips[3].hasAudio());
}

namespace {
// "ffmpeg -i" of files whose streams it lists though no decoder gave anything
// of them: an animated WebP; Commodore 64 characters with sound; a clip with
// Sonic sound, whose decoder is kept to experiments; and of plain PCM sound.
const char kUndecodedProbe[] =
    "Input #0, webp_pipe, from 'w.webp':\n"
    "  Duration: N/A, bitrate: N/A\n"
    "  Stream #0:0: Video: webp, none, 25 fps, 25 tbr, 25 tbn\n"
    "Input #1, nut, from 'c.nut':\n"
    "  Duration: 00:00:01.00, start: 0.000000, bitrate: 129 kb/s\n"
    "  Stream #1:0: Video: none (a64m / 0x6D343661), none, 160x120, SAR 1:1 DAR 4:3, 10 tbr, 81920 tbn\n"
    "  Stream #1:1: Audio: aac (LC) ([255][0][0][0] / 0x00FF), 44100 Hz, mono, fltp\n"
    "Input #2, matroska,webm, from 's.mkv':\n"
    "  Duration: 00:00:01.00, start: 0.000000, bitrate: 180 kb/s\n"
    "  Stream #2:0: Video: h264 (High), yuv420p(progressive), 160x120 [SAR 1:1 DAR 4:3], 10 fps, 10 tbr, 1k tbn\n"
    "  Stream #2:1: Audio: sonic (H [0][0] / 0x2048), 44100 Hz, mono, 128 kb/s\n"
    "  Stream #2:2: Audio: aac (LC), 44100 Hz, mono, fltp\n"
    "Input #3, wav, from 'p.wav':\n"
    "  Duration: 00:00:01.00, bitrate: 1411 kb/s\n"
    "  Stream #3:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz, 2 channels, s16, 1411 kb/s\n";
}

// A stream no decoder reads is marked, and a later one of its kind is not
// taken in its place: the join takes each file's first of a kind.
void TestToolkitPlans::streamsNoDecoderReadsAreMarked()
{
    const QList<ProbedClip> clips = ProbedClip::readAll(kUndecodedProbe, {"w.webp", "c.nut", "s.mkv", "p.wav"});
    const ProbedClip &webp = clips[0];
    QVERIFY(webp.readable && !webp.hasVideo() && webp.pictureUnreadable);
    QVERIFY(!webp.hasAudio() && !webp.soundUnreadable);
    const ProbedClip &characters = clips[1];
    QVERIFY(!characters.hasVideo() && characters.pictureUnreadable);
    QCOMPARE(characters.audioStream, 1);
    QVERIFY(!characters.soundUnreadable);
    const ProbedClip &sonic = clips[2];
    QCOMPARE(sonic.videoStream, 0);
    QVERIFY(!sonic.pictureUnreadable);
    QVERIFY(!sonic.hasAudio() && sonic.soundUnreadable);
    const ProbedClip &pcm = clips[3];
    QCOMPARE(pcm.audioStream, 0);
    // The layout is kept as printed when ffmpeg gives a count rather than a name.
    QCOMPARE(pcm.channelLayout, QString("2 channels"));
    QVERIFY(!pcm.soundUnreadable);

    // A picture no decoder reads is named before a file without any, and
    // makes no join of sound.
    JoinPlan withWebp({"/v/p.wav", "/v/w.webp"});
    withWebp.setClips({pcm, webp});
    // The pcm file at 0 has no picture and the WebP at 1 has one no decoder reads, which still
    // keeps this from being a join of sound.
    QVERIFY(!withWebp.isSoundJoin());
    QCOMPARE(withWebp.clipMissingPicture(), 0);
    QCOMPARE(withWebp.clipWithoutReadablePicture(), 1);
    JoinPlan withSonic({"/v/s.mkv", "/v/c.nut"});
    withSonic.setClips({sonic, characters});
    // In this pair the NUT file at 1 lacks a readable picture and the Sonic file at 0 holds the
    // unreadable sound.
    QCOMPARE(withSonic.clipWithoutReadablePicture(), 1);
    QCOMPARE(withSonic.clipWithUnreadableSound(), 0);
    // ffmpeg stops at a file it cannot read: that one is named first.
    const QList<ProbedClip> unread = ProbedClip::readAll(kProbe, {"a.mp4", "b.mp3", "c.mkv", "d.mp4"});
    JoinPlan withUnread({"/v/w.webp", "/v/d.mp4"});
    withUnread.setClips({webp, unread[3]});
    // With the unreadable d.mp4 at 1 after the WebP at 0, index 1 is reported.
    QCOMPARE(withUnread.clipWithoutReadablePicture(), 1);
    JoinPlan readable({"/v/a.mp4", "/v/p.wav"});
    readable.setClips({unread[0], pcm});
    // -1 means no clip matches.
    QCOMPARE(readable.clipWithUnreadableSound(), -1);
}

// Only the NTSC family, a whole rate times 1000/1001 as listed to two decimals, becomes a
// fraction; 29.99 is near 29.97 yet stays as listed, as do whole and half rates and an empty
// listing.
void TestToolkitPlans::exactFrameRates_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("exact");

    QTest::newRow("film") << "23.98" << "24000/1001";
    QTest::newRow("NTSC") << "29.97" << "30000/1001";
    QTest::newRow("NTSC fields") << "59.94" << "60000/1001";
    QTest::newRow("high") << "119.88" << "120000/1001";
    QTest::newRow("whole") << "25" << "25";
    QTest::newRow("half") << "12.5" << "12.5";
    QTest::newRow("near NTSC") << "29.99" << "29.99";
    QTest::newRow("not listed") << "" << "";
}

void TestToolkitPlans::exactFrameRates()
{
    QFETCH(QString, listed);
    ProbedClip clip;
    clip.frameRate = listed;
    QTEST(clip.exactFrameRate(), "exact");
}

// Named layouts count their channels, so 2.1 is 3 and 22.2 is 24; a layout ffmpeg gives as a
// number is read from it; no sound counts 0.
void TestToolkitPlans::channelCounts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("channels");

    QTest::newRow("mono") << "mono" << 1;
    QTest::newRow("stereo") << "stereo" << 2;
    QTest::newRow("2.1") << "2.1" << 3;
    QTest::newRow("quad") << "quad(side)" << 4;
    QTest::newRow("5.1") << "5.1(side)" << 6;
    QTest::newRow("7.1") << "7.1(wide)" << 8;
    QTest::newRow("22.2") << "22.2" << 24;
    QTest::newRow("without a name") << "3 channels" << 3;
    QTest::newRow("no sound") << "" << 0;
}

void TestToolkitPlans::channelCounts()
{
    QFETCH(QString, layout);
    ProbedClip clip;
    clip.channelLayout = layout;
    QTEST(clip.channelCount(), "channels");
}

void TestToolkitPlans::probedClipsChooseTheMethodAndGraph()
{
    const QList<ProbedClip> probed = ProbedClip::readAll(kProbe, {"a.mp4", "b.mp3", "c.mkv", "d.mp4"});
    const ProbedClip &phone = probed[0];

    JoinPlan mixed({"/v/a.mp4", "/v/b.mp3", "/v/c.mkv", "/v/d.mp4"});
    mixed.setClips(probed);
    QVERIFY(!mixed.isSoundJoin());
    // b.mp3 at 1 is the first without a picture, and d.mp4 at 3 the first ffmpeg cannot read.
    QCOMPARE(mixed.clipMissingPicture(), 1);
    QCOMPARE(mixed.unreadableClip(), 3);

    // Alike clips: the list copies the first one's streams by their places,
    // and its subtitles.
    JoinPlan alike({"/v/a.mp4", "/v/b.mp4"});
    alike.setClips({phone, phone});
    QVERIFY(alike.streamsAlike());
    QCOMPARE(alike.unreadableClip(), -1);
    // The phone clip lists sound at 0:0 and picture at 0:1, and the list maps the picture first;
    // "0:s?" maps subtitles only if there are any, the question mark making that map optional.
    QCOMPARE(alike.listArguments("/w/join.txt", "/v/out.mp4"),
             concatInput() + QStringList({"-map", "0:1", "-map", "0:0", "-map", "0:s?", "-c", "copy", "/v/out.mp4"}));
    // Index 9 is the graph, after both inputs' arguments and -filter_complex.
    QCOMPARE(alike.filterArguments("/v/out.mp4").at(9),
             QString("[0:V:0] [0:a:0] [1:V:0] [1:a:0] concat=n=2:v=1:a=1 [v] [a]"));

    // Anything a copy keeps that differs sends the clips through the filter.
    const auto differing = [&phone](const std::function<void(ProbedClip &)> &change) {
        ProbedClip other = phone;
        change(other);
        JoinPlan plan({"/v/a.mp4", "/v/b.mp4"});
        plan.setClips({phone, other});
        return !plan.streamsAlike();
    };
    QVERIFY(differing([](ProbedClip &c) { c.videoCodec = "hevc"; }));
    QVERIFY(differing([](ProbedClip &c) { c.frameRate = "25"; }));
    // Rotations of 90 and of 0 both differ from the phone's 270.
    QVERIFY(differing([](ProbedClip &c) { c.rotation = 90; }));
    QVERIFY(differing([](ProbedClip &c) { c.rotation = 0; }));
    QVERIFY(differing([](ProbedClip &c) { c.audioCodec = "opus"; }));
    QVERIFY(differing([](ProbedClip &c) { c.sampleRate = "44100"; }));
    QVERIFY(differing([](ProbedClip &c) { c.channelLayout = "mono"; }));
    QVERIFY(differing([](ProbedClip &c) { c.sampleAspectWidth = 4; c.sampleAspectHeight = 3; }));
    // 2:2 is the same shape as 1:1, so only the ratio matters there.
    QVERIFY(!differing([](ProbedClip &c) { c.sampleAspectWidth = 2; c.sampleAspectHeight = 2; }));
    // Swapped stream places differ even with the same streams.
    QVERIFY(differing([](ProbedClip &c) { c.videoStream = 0; c.audioStream = 1; }));
    QVERIFY(!differing([](ProbedClip &c) { c.seconds = "9.000"; }));
    // The time base is read from the "30k tbn" field.
    QCOMPARE(phone.timeBase, QStringLiteral("30k"));
    QVERIFY(differing([](ProbedClip &c) { c.timeBase = "1k"; }));

    // The filter brings every clip to the first one's shown size and shape
    // (the second, 64:27 as shown, fitted in), exact frame rate and sample
    // rate, and to the largest channel count.
    JoinPlan unlike({"/v/a.mp4", "/v/c.mkv"});
    unlike.setClips({phone, probed[2]});
    // The phone shows 360x640. The second clip is 1280x720 in 4:3 pixels, shown 64:27 wide, so at
    // 360 across it is 360 × 27 / 64 = 151.875 high, scaled to 152 and padded to 360x640. Both go
    // to the phone's 48000 Hz and to 5.1(side), its six channels beating the phone's stereo.
    QCOMPARE(unlike.filterArguments("/v/out.mp4").at(9),
             QString("[0:V:0]scale=360:640,pad=360:640:(ow-iw)/2:(oh-ih)/2,setsar=1/1,fps=30000/1001[v0];"
                     "[0:a:0]aresample=48000,aformat=channel_layouts=5.1(side)[a0];"
                     "[1:V:0]scale=360:152,pad=360:640:(ow-iw)/2:(oh-ih)/2,setsar=1/1,fps=30000/1001[v1];"
                     "[1:a:0]aresample=48000,aformat=channel_layouts=5.1(side)[a1];"
                     "[v0] [a0] [v1] [a1] concat=n=2:v=1:a=1 [v] [a]"));
    // In the second clip's wide pixels, the phone clip is narrower still.
    JoinPlan wideFirst({"/v/c.mkv", "/v/a.mp4"});
    wideFirst.setClips({probed[2], phone});
    // Here the target is 1280x720 stored in 4:3 pixels. The phone's 9:16 shape at 720 high is 405
    // across as shown, 405 × 3 / 4 = 303.75 stored pixels, scaled to 304. The first clip lists no
    // frame rate, and no fps step appears.
    QVERIFY(wideFirst.filterArguments("/v/out.mp4").at(9).startsWith(
        "[0:V:0]scale=1280:720,pad=1280:720:(ow-iw)/2:(oh-ih)/2,setsar=4/3[v0];"
        "[0:a:0]aresample=48000,aformat=channel_layouts=5.1(side)[a0];"
        "[1:V:0]scale=304:720,pad=1280:720:(ow-iw)/2:(oh-ih)/2,setsar=4/3[v1];"));

    // Files without a picture join their sound alone.
    JoinPlan songs({"/v/b.mp3", "/v/e.m4a"});
    ProbedClip other = probed[1];
    other.audioCodec = "aac";
    songs.setClips({probed[1], other});
    // Neither file has a picture, so only sound is joined (v=0); with codecs apart, both are
    // resampled to the first file's 44100 Hz mono.
    QVERIFY(songs.isSoundJoin());
    QCOMPARE(songs.clipMissingPicture(), -1);
    QCOMPARE(songs.filterArguments("/v/Join_file.mp4"),
             MediaInput::arguments("/v/b.mp3") + MediaInput::arguments("/v/e.m4a")
                 + QStringList({"-filter_complex",
                          "[0:a:0]aresample=44100,aformat=channel_layouts=mono[a0];"
                          "[1:a:0]aresample=44100,aformat=channel_layouts=mono[a1];[a0] [a1] concat=n=2:v=0:a=1 [a]",
                          "-map", "[a]", "/v/Join_file.mp4"}));
    // Identical clips need no resampling and are concatenated as they are.
    songs.setClips({probed[1], probed[1]});
    QCOMPARE(songs.filterArguments("/v/Join_file.mp4").at(9), QString("[0:a:0] [1:a:0] concat=n=2:v=0:a=1 [a]"));
    // The list copies stream 0:0, the sound, and any subtitles; the cover stream is left out.
    QCOMPARE(songs.listArguments("/w/join.txt", "/v/Join_file.mp3"),
             concatInput() + QStringList({"-map", "0:0", "-map", "0:s?", "-c", "copy", "/v/Join_file.mp3"}));
}

void TestToolkitPlans::durationsOfAllInputsAreSummed()
{
    const QString text = "Input #0, mov,mp4, from 'a.mp4':\n  Duration: 00:01:00.00, start: 0.000000, bitrate: 5 kb/s\n"
                         "Input #1, matroska, from 'b.mkv':\r\n  Duration: 00:00:30.50, start: 0.000000\r\n"
                         "Input #2, mp3, from 'c':\n  Duration: N/A, bitrate: N/A\n";
    // 60 s plus 30.5 s comes back as 90, the half second dropped, and N/A adds nothing; lines
    // ending in CR LF are read too.
    QCOMPARE(JoinPlan::summedDurations(text, {"a.mp4", "b.mkv", "c"}), qint64(90));
    // A length counts only under the line of an input the job was given.
    QCOMPARE(JoinPlan::summedDurations(text, {"a.mp4"}), qint64(60));
    // A Duration line with no Input line above it, or a progress line's time, counts for nothing.
    QCOMPARE(JoinPlan::summedDurations("  Duration: 01:00:02.00", {"a.mp4"}), qint64(0));
    QCOMPARE(JoinPlan::summedDurations("frame= 10 fps= 5 time=00:00:05.00 bitrate=", {"a.mp4"}), qint64(0));
}

void TestToolkitPlans::hostileSuffixCannotAddListLines()
{
    const QString folder = TestSandbox::makeFolder("hostilelist");
    const QStringList inputs{folder + "/a.mp4'\nfile 'passwd", folder + "/b.mp4\r\nfile 'x"};
    for (const QString &input : inputs)
        QVERIFY(TestFiles::write(input, "media"));
    const ToolWorkFolder work;
    // Each list line names only segment_N: these suffixes are not plain and are dropped, so a
    // quote or line break in a source name never reaches the list.
    QVERIFY(JoinPlan(inputs).prepareListMethod(work));
    QCOMPARE(TestFiles::read(work.filePath(JoinPlan::listFileName())),
             QByteArray("file 'segment_0' \r\nfile 'segment_1' \r\n"));
    // The source is placed in the work folder under its working name.
    QCOMPARE(TestFiles::read(work.filePath("segment_1")), QByteArray("media"));
}

void TestToolkitPlans::listMethodJoinsSameSuffixFiles_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("list");

    QTest::newRow("suffix case apart") << QStringList{"a.MP4", "b.mp4"}
                                       << QByteArray("file 'segment_0.MP4' \r\nfile 'segment_1.mp4' \r\n");
    QTest::newRow("hostile suffix") << QStringList{"a.mp4'\nfile 'x", "b.mp4'\nfile 'x"}
                                    << QByteArray("file 'segment_0' \r\nfile 'segment_1' \r\n");
}

void TestToolkitPlans::listMethodJoinsSameSuffixFiles()
{
    QFETCH(QStringList, names);
    const QString folder = TestSandbox::makeFolder(QString("listjoin-%1").arg(QTest::currentDataTag()));
    const QStringList inputs{folder + "/" + names.at(0), folder + "/" + names.at(1)};
    // The 2 s and 3 s clips must join to 5 s; joinProblem runs the copy and probes the result.
    QVERIFY(makeClip(inputs.at(0), 2));
    QVERIFY(makeClip(inputs.at(1), 3));
    const JoinPlan plan(inputs);
    QVERIFY(!plan.hasMixedSuffixes());
    const ToolWorkFolder work;
    QVERIFY(plan.prepareListMethod(work));
    QTEST(TestFiles::read(work.filePath(JoinPlan::listFileName())), "list");

    const QString output = plan.outputPath();
    // The output lands beside the first input, and stays .mp4 even in the row whose suffixes are
    // dropped.
    QCOMPARE(output, folder + "/Join_file.mp4");
    const QString problem = joinProblem(plan.listArguments(work.filePath("join.txt"), output), output, 5);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestToolkitPlans::clipsOfAnotherTimeBaseAreNotCopiedTogether_data()
{
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QStringList>("remux");
    // The first row rewrites the MP4 with a video track timescale of 16000; the second remuxes to
    // Matroska under a name with no suffix, beside an MP4 that has none either.
    QTest::newRow("mp4 of another time base") << "b.mp4" << QStringList{"-video_track_timescale", "16000"};
    QTest::newRow("matroska, neither with a suffix") << "b" << QStringList{"-f", "matroska"};
}

// Alike in every other way, so the suffixes alone would choose a copy.
void TestToolkitPlans::clipsOfAnotherTimeBaseAreNotCopiedTogether()
{
    QFETCH(QString, secondName);
    QFETCH(QStringList, remux);
    const QString folder = TestSandbox::makeFolder(QString("timebase-%1").arg(QTest::currentDataTag()));
    // Copies the name before replacing, so "b.mp4" gives "a.mp4" and "b" gives "a", while
    // secondName stays as fetched.
    const QString first = folder + "/" + QString(secondName).replace('b', 'a');
    const QString second = folder + "/" + secondName;
    QVERIFY(makeClip(first, 2));
    QString error;
    QVERIFY2(ClipMaker::runFfmpeg(quiet({"-i", first, "-c", "copy"}) + remux + QStringList{second}, &error),
             qPrintable(error));
    // ffmpeg describes its inputs and fails for want of an output.
    QString description;
    QVERIFY(!ClipMaker::runFfmpeg(quiet({"-i", first, "-i", second}), &description));

    JoinPlan plan({first, second});
    plan.setClips(ProbedClip::readAll(description, {first, second}));
    QVERIFY(!plan.hasMixedSuffixes());
    QVERIFY(!plan.streamsAlike());
}

void TestToolkitPlans::filterMethodJoinsMixedFiles()
{
    const QString folder = TestSandbox::makeFolder("filterjoin");
    const QStringList inputs{folder + "/a.mp4", folder + "/b.mkv"};
    QVERIFY(makeClip(inputs.at(0), 2));
    QVERIFY(makeClip(inputs.at(1), 2));
    // Mixed suffixes go through filterArguments, here with no probed clips; two 2 s clips must
    // give one of 4 s.
    const JoinPlan plan(inputs);
    QVERIFY(plan.hasMixedSuffixes());
    const QString output = plan.outputPath();
    const QString problem = joinProblem(plan.filterArguments(output), output, 4);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

POMAREL_TEST_GUILESS_MAIN(TestToolkitPlans)
#include "test_toolkitplans.moc"
