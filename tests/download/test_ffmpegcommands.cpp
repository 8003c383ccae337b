// Command lines, concat list bytes, part names and output reading of the
// download core's ffmpeg jobs.
#include "download/concatlistfile.h"
#include "download/ffmpegcommandline.h"
#include "download/ffmpegoutputreader.h"
#include "download/mediainput.h"
#include "download/partfilenames.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFile>

namespace {
// An input as every job hands it to ffmpeg: opened as media only.
QStringList media(const QString &path)
{
    // Expected lists below are built from this, so they follow whatever MediaInput puts before
    // each input path.
    return MediaInput::arguments(path);
}
} // namespace

// Table-driven checks: each _data slot builds rows, and the paired slot fetches them and compares;
// no ffmpeg process is started.
class TestFfmpegCommands : public QObject
{
    Q_OBJECT

private slots:
    void mergeArguments_data();
    void mergeArguments();
    void joinArguments();

    void concatListBytes();
    void concatListReplacesOldFileAndReportsFailure();

    void partNames_data();
    void partNames();

    void progress_data();
    void progress();

    void audioStream_data();
    void audioStream();
    void inputFormat_data();
    void inputFormat();
    void pictureOrSoundStream_data();
    void pictureOrSoundStream();
};

void TestFfmpegCommands::mergeArguments_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QString>("convertFormat");
    QTest::addColumn<bool>("vr360");
    QTest::addColumn<bool>("fromInfoJson");
    QTest::addColumn<bool>("optimizingAudio");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("finalExtension");

    const QString v = "/c/x.mp4";
    // Example: x.mp4 with x.m4a copies both streams into x_tmp.mp4 beside the video, and
    // finalExtension stays empty.
    QTest::newRow("mp4 + m4a copies both") << v << "/c/x.m4a" << "" << false << false << false
        << media(v) + media("/c/x.m4a") + QStringList{"-vcodec", "copy", "-acodec", "copy", "/c/x_tmp.mp4"} << "";
    // The audio suffix is matched in any case, so .AAC is copied like .m4a.
    QTest::newRow("mp4 + AAC suffix in any case copies") << v << "/c/x.AAC" << "" << false << false << false
        << media(v) + media("/c/x.AAC") + QStringList{"-vcodec", "copy", "-acodec", "copy", "/c/x_tmp.mp4"} << "";
    QTest::newRow("optimizing audio re-encodes to mp3") << v << "/c/x.m4a" << "" << false << false << true
        << media(v) + media("/c/x.m4a") + QStringList{"-vcodec", "copy", "-acodec", "mp3", "/c/x_tmp.mp4"} << "";
    // Two webm inputs get only -vcodec copy, with no audio codec arguments.
    QTest::newRow("webm + webm copies video only") << "/c/x.webm" << "/c/y.webm" << "" << false << false << false
        << media("/c/x.webm") + media("/c/y.webm") + QStringList{"-vcodec", "copy", "/c/x_tmp.webm"} << "";
    // A conversion format equal to the video's extension gives the same plan as no conversion.
    QTest::newRow("same format as asked is no conversion") << v << "/c/x.m4a" << "mp4" << false << false << false
        << media(v) + media("/c/x.m4a") + QStringList{"-vcodec", "copy", "-acodec", "copy", "/c/x_tmp.mp4"} << "";
    // With no audio and an mp3 conversion, only the input and the _tmp.mp3 output are passed,
    // leaving the codecs to ffmpeg.
    QTest::newRow("mp3 conversion has no codec arguments") << v << "" << "mp3" << false << false << false
        << media(v) + QStringList{"/c/x_tmp.mp3"} << "mp3";
    QTest::newRow("mp4 conversion of webm") << "/c/x.webm" << "" << "mp4" << false << false << false
        << media("/c/x.webm") + QStringList{"/c/x_tmp.mp4"} << "mp4";
    // 360 with a record from the info file merges into _tmp.mkv without codec arguments and
    // reports mkv.
    QTest::newRow("360 merges into mkv") << v << "/c/x.m4a" << "" << true << true << false
        << media(v) + media("/c/x.m4a") + QStringList{"/c/x_tmp.mkv"} << "mkv";
    QTest::newRow("360 with mp4 conversion still mkv") << v << "" << "mp4" << true << true << false
        << media(v) + QStringList{"/c/x_tmp.mkv"} << "mkv";
    // An mp3 conversion wins over 360: the output is _tmp.mp3.
    QTest::newRow("360 with mp3 conversion converts") << v << "" << "mp3" << true << true << false
        << media(v) + QStringList{"/c/x_tmp.mp3"} << "mp3";
    // 360 without fromInfoJson falls back to the plain mp4 copy plan.
    QTest::newRow("360 needs a record from the info file") << v << "/c/x.m4a" << "" << true << false << false
        << media(v) + media("/c/x.m4a") + QStringList{"-vcodec", "copy", "-acodec", "copy", "/c/x_tmp.mp4"} << "";
    // Dots in the folder and earlier in the name stay; _tmp goes just before the last dot.
    QTest::newRow("only the last dot ends the name") << "/c.d/x.y.mp4" << "" << "mp3" << false << false << false
        << media("/c.d/x.y.mp4") + QStringList{"/c.d/x.y_tmp.mp3"} << "mp3";
}

void TestFfmpegCommands::mergeArguments()
{
    QFETCH(QString, video);
    QFETCH(QString, audio);
    QFETCH(QString, convertFormat);
    QFETCH(bool, vr360);
    QFETCH(bool, fromInfoJson);
    QFETCH(bool, optimizingAudio);
    QFETCH(QStringList, expected);
    QFETCH(QString, finalExtension);

    FfmpegCommandLine::MergeRequest request;
    request.videoPath = video;
    request.audioPath = audio;
    request.convertFormat = convertFormat;
    request.support360VR = vr360;
    request.fromInfoJson = fromInfoJson;
    request.optimizingAudio = optimizingAudio;
    const FfmpegCommandLine::MergePlan plan = FfmpegCommandLine::merge(request);

    QCOMPARE(plan.arguments, expected);
    // The temporary output is always the last argument of the plan.
    QCOMPARE(plan.tempOutput, expected.last());
    QCOMPARE(plan.finalExtension, finalExtension);
}

void TestFfmpegCommands::joinArguments()
{
    // A join reads the list through the concat demuxer, whitelisting concat plus the media
    // demuxers, and copies the streams.
    QCOMPARE(FfmpegCommandLine::join("/item/list.txt", "/cache/out.mp4"),
             (QStringList{"-f", "concat", "-format_whitelist", "concat," + MediaInput::mediaDemuxers(), "-i",
                          "/item/list.txt", "-c", "copy", "/cache/out.mp4"}));
}

void TestFfmpegCommands::concatListBytes()
{
    // Each name becomes "file '<name>' " followed by CRLF, in the order given.
    QCOMPARE(ConcatListFile::contents({"segment_0.mp4", "segment_1.mp4", "segment_2.mp4"}),
             QByteArray("file 'segment_0.mp4' \r\nfile 'segment_1.mp4' \r\nfile 'segment_2.mp4' \r\n"));
    // UTF-8 bytes in a name pass through unchanged.
    QCOMPARE(ConcatListFile::contents({"s\xc3\xa9g.mp4"}), QByteArray("file 's\xc3\xa9g.mp4' \r\n"));
    // An empty list gives empty contents.
    QVERIFY(ConcatListFile::contents({}).isEmpty());
}

void TestFfmpegCommands::concatListReplacesOldFileAndReportsFailure()
{
    const QString folder = TestSandbox::makeFolder("concatlist");
    const QString path = folder + "/list.txt";
    // The old file is 4096 bytes long, so a write that only overwrote its start would leave x's
    // behind.
    QVERIFY(TestFiles::write(path, QByteArray(4096, 'x')));

    QVERIFY(ConcatListFile::write(path, {"segment_0.webm"}));
    QCOMPARE(TestFiles::read(path), QByteArray("file 'segment_0.webm' \r\n"));

    // A missing folder makes write return false.
    QVERIFY(!ConcatListFile::write(folder + "/missing/list.txt", {"segment_0.webm"}));
}

void TestFfmpegCommands::partNames_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    const QString work = "/cache/0123abcd.mp4";
    // Relative to the working file's folder, where the downloader runs.
    QTest::newRow("template") << PartFileNames::downloaderTemplate(work) << "0123abcd_part%(playlist_index)d.mp4";
    QTest::newRow("template keeps a percent sign literal")
        << PartFileNames::downloaderTemplate("/cache 100%/01%23.m%p4") << "01%%23_part%(playlist_index)d.m%%p4";
    QTest::newRow("part 1") << PartFileNames::partPath(work, 1) << "/cache/0123abcd_part1.mp4";
    QTest::newRow("part 12") << PartFileNames::partPath(work, 12) << "/cache/0123abcd_part12.mp4";
    // Example: for a.flv.b.flv and part 2, every ".flv" leaves the name, giving ab, and then
    // _part2.flv is added.
    QTest::newRow("extension text inside the name goes too")
        << PartFileNames::partPath("/cache/a.flv.b.flv", 2) << "/cache/ab_part2.flv";
    QTest::newRow("a dot in a folder stays")
        << PartFileNames::partPath("/tmp/pomarel-tests.Ab12/cache/0123.webm", 3)
        << "/tmp/pomarel-tests.Ab12/cache/0123_part3.webm";
    QTest::newRow("segment") << PartFileNames::segmentName(0, "mp4") << "segment_0.mp4";
    // The saved name's base gets _partN and the given extension.
    QTest::newRow("kept part") << PartFileNames::keptPartPath("/save/My Clip.mp4", "mp4", 2)
                               << "/save/My Clip_part2.mp4";
    QTest::newRow("kept part after a collision")
        << PartFileNames::keptPartPath("/save/My Clip (0).mp4", "mp4", 3) << "/save/My Clip (0)_part3.mp4";
}

void TestFfmpegCommands::partNames()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestFfmpegCommands::progress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("inputBytes");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("expected");

    // Reads as 4883 kB, which is 5000192 bytes.
    const QString line = "frame=  120 fps=0.0 q=-1.0 size=    4883kB time=00:00:04.80 bitrate=8333.6kbits/s speed=9.6x";
    // Worked: 5000192 of 10000000 input bytes is 0.5000192 of the 200 points from 9800 to 10000,
    // giving 9900.00384 over the stored 9000.
    QTest::newRow("size against input total")
        << line << qint64(10000000) << 9000.0 << 9800 + 200.0 * 5000192 / 10000000;
    // The computed 9900.00384 is below the stored 9950, so 9950 is kept.
    QTest::newRow("never lowered") << line << qint64(10000000) << 9950.0 << 9950.0;
    // 5000192 bytes over a 1000-byte input would pass 10000, so the result is held at 9998.
    QTest::newRow("capped below done") << line << qint64(1000) << 9000.0 << 9998.0;
    // A zero input total returns the stored value unchanged.
    QTest::newRow("no input total moves nothing") << line << qint64(0) << 9000.0 << 9000.0;
    QTest::newRow("empty text") << QString() << qint64(10000000) << 9000.0 << 9000.0;
    // A line without frame= is still read: 977 kB is 1000448 bytes of 2000000, so half of 200 is
    // added to 9800.
    QTest::newRow("audio-only line without frame=")
        << "size=     977kB time=00:01:00.00 bitrate= 133.3kbits/s speed=60x" << qint64(2000000) << 0.0
        << 9800 + 200.0 * 977 * 1024 / 2000000;
    // Lsize is read like size: 102400 of 1024000 bytes is 0.1, giving 9800 + 20 = 9820.
    QTest::newRow("final Lsize line counts")
        << "frame=  50 fps=0.0 q=-1.0 Lsize=     100kB time=00:00:02.00 bitrate= 409.6kbits/s" << qint64(1024000)
        << 0.0 << 9820.0;
    // The chunk splits at carriage returns into 100 kB, N/A (skipped), 200 kB and 0 kB; 204800 of
    // 1024000 is 0.2, giving 9840.
    QTest::newRow("largest piece of a chunk wins; unreadable ones skipped")
        << "frame= 1 size=     100kB time=00:00:01.00\rframe= 2 size= N/AkB time=00:00:02.00\r"
           "frame= 3 size=     200kB time=00:00:03.00\rframe= 4 size=    0kB time=00:00:04.00"
        << qint64(1024000) << 0.0 << 9840.0;
    // A size without the kB unit is not read, so the stored value stays.
    QTest::newRow("size without kB") << "frame= 1 size=  12345 time=00:00:01.00" << qint64(1000) << 9000.0 << 9000.0;
    // A size= that comes after time= is not read either.
    QTest::newRow("size after time") << "frame= 1 time=00:00:01.00 size=  100kB" << qint64(1000) << 9000.0 << 9000.0;
}

void TestFfmpegCommands::progress()
{
    QFETCH(QString, text);
    QFETCH(qint64, inputBytes);
    QFETCH(double, stored);
    QFETCH(double, expected);
    QCOMPARE(FfmpegOutputReader::progress(text, inputBytes, stored), expected);
}

void TestFfmpegCommands::audioStream_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("expected");

    const QString header = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x.mp4':\n  Duration: 00:00:02.00\n";
    const QString video = "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 320x240, 25 fps\n";
    const QString audio = "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, mono, fltp, 69 kb/s\n";
    QTest::newRow("video and audio") << header + video + audio << true;
    QTest::newRow("video only") << header + video << false;
    // CRLF line ends give the same result as LF.
    QTest::newRow("CRLF lines") << QString(header + video + audio).replace("\n", "\r\n") << true;
    // The Audio word counts only inside a Stream line.
    QTest::newRow("audio word without a stream") << "Audio: 44100 Hz, in a title\n" << false;
    QTest::newRow("no such file") << "x.mp4: No such file or directory\n" << false;
}

void TestFfmpegCommands::audioStream()
{
    QFETCH(QString, output);
    QFETCH(bool, expected);
    QCOMPARE(FfmpegOutputReader::hasAudioStream(output), expected);
}

void TestFfmpegCommands::inputFormat_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("expected");

    const QString banner = "ffmpeg version 5.1\n  built with gcc 12\n";
    // The format is the text between "Input #0, " and the ", from '" that follows it.
    QTest::newRow("transport stream") << banner + "Input #0, mpegts, from 'x.mp4':\n  Duration: 00:00:08.02\n"
                                      << "mpegts";
    QTest::newRow("mp4 family") << banner + "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x.mp4':\n"
                                << "mov,mp4,m4a,3gp,3g2,mj2";
    // Only the first ", from '" ends the format, so a file name that repeats the pattern does not
    // change the result.
    QTest::newRow("name that repeats the line")
        << "Input #0, matroska,webm, from 'a, from 'Input #0, mpegts, from 'b.mkv':\r\n" << "matroska,webm";
    // Output with no Input line gives an empty format.
    QTest::newRow("no such file") << banner + "x.mp4: No such file or directory\n" << "";
    QTest::newRow("nothing read") << "" << "";
}

void TestFfmpegCommands::inputFormat()
{
    QFETCH(QString, output);
    QFETCH(QString, expected);
    QCOMPARE(FfmpegOutputReader::inputFormat(output), expected);
}

void TestFfmpegCommands::pictureOrSoundStream_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("pictureOrSound");
    QTest::addColumn<bool>("video");

    const QString header = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x.mp4':\n  Duration: 00:00:02.00\n";
    const QString video = "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 320x240, 25 fps\n";
    const QString audio = "  Stream #0:1[0x2](und): Audio: aac (LC), 44100 Hz, mono, fltp, 69 kb/s\n";
    // Cover art is a video stream marked attached pic.
    const QString cover = "  Stream #0:1: Video: mjpeg (Baseline), yuvj420p, 300x300, 90k tbr (attached pic)\n";
    QTest::newRow("video and audio") << header + video + audio << true << true;
    QTest::newRow("video only") << header + video << true << true;
    QTest::newRow("sound only") << header + audio << true << false;
    // A cover picture does not make sound into video, though it still counts as picture or sound.
    QTest::newRow("sound with its cover") << header + audio + cover << true << false;
    // A subtitle-only input counts as neither picture nor sound.
    QTest::newRow("subtitles only")
        << "Input #0, webvtt, from 'x.vtt':\n  Stream #0:0: Subtitle: webvtt\n" << false << false;
    QTest::newRow("a script") << "x.mp4: Invalid data found when processing input\n" << false << false;
    // A playlist refused by the whitelist gives no streams at all.
    QTest::newRow("a refused playlist")
        << "[hls @ 0x1] Format hls is not on the format whitelist\nx.webm: Invalid argument\n" << false << false;
    // Metadata values that look like stream lines are not counted as streams.
    QTest::newRow("a tag that reads as a stream")
        << "Input #0, ffmetadata, from 'x':\n  Metadata:\n    title           : Stream #0:0: Video: h264\n"
           "                    : Stream #0:1: Audio: aac, 44100 Hz,\n"
        << false << false;
}

void TestFfmpegCommands::pictureOrSoundStream()
{
    QFETCH(QString, output);
    QFETCH(bool, pictureOrSound);
    QFETCH(bool, video);
    QCOMPARE(FfmpegOutputReader::hasPictureOrSoundStream(output), pictureOrSound);
    QCOMPARE(FfmpegOutputReader::hasVideoStream(output), video);
}

POMAREL_TEST_GUILESS_MAIN(TestFfmpegCommands)
#include "test_ffmpegcommands.moc"
