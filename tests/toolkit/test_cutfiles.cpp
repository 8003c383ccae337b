// What the cut page writes, on the real ffmpeg, for the files people have: a
// film with two languages, two subtitles and a font, an mp4 with a subtitle,
// long-GOP mkv, webm and MPEG-TS files, clips of odd lengths, flac music and
// animated GIF and PNG pictures. One table: the tracks by kind and language,
// where picture and sound start, how long they last and what the header
// says. A cut copies: its picture is the source's packets from the last
// keyframe at or before the start (from the very first picture for a cut
// from second 0, in FLV too), and a song keeps its cover; a GIF, which no
// copy can start inside, holds just the stretch. Where that keyframe must
// be searched for (MPEG-TS, Ogg), the search leaves the window free, and a
// keyframe it cannot find refuses the cut.
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/standinffmpeg.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolclips.h"
#include "tests/toolkit/toolpagesession.h"
#include "tests/toolkit/writtenmedia.h"
#include "toolkit/videocutterwidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {
const int kJobTimeoutMs = 300000;
// A frame at 25 fps (and a little), and the most a stretch's length may
// differ by: for sound a packet at each end; for a picture the frames that
// a stream copy keeps after the end for their reordering.
const double kFrame = 0.045;
const double kSoundSlack = 0.1;
const double kPictureSlack = 0.25;
// How late a keyframe may show after the start of its file: the two B-frames
// stored ahead of it, and a frame.
const double kReordering = 0.125;

bool nearly(double value, double expected, double slack)
{
    return qAbs(value - expected) <= slack;
}

// The index of the last keyframe shown at or before the second; -1 without one.
int lastKeyframeAtOrBefore(const WrittenMedia::PicturePackets &packets, double seconds)
{
    int found = -1;
    for (int i = 0; i < packets.hashes.size(); ++i) {
        if (packets.keys.at(i) && packets.shown.at(i) <= seconds + kFrame / 2)
            found = i;
    }
    return found;
}

// The stream that holds an attached picture (a cover), as "v:<n>"; empty
// without one.
QString coverStream(const QString &path)
{
    const QStringList pictures = WrittenMedia::run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                                 "stream_disposition=attached_pic", "-of", "csv=p=0", "--", path})
                                     .split('\n', Qt::SkipEmptyParts);
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures.at(i).trimmed() == QLatin1String("1"))
            return "v:" + QString::number(i);
    }
    return QString();
}
} // namespace

class TestCutFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cutWrites_data();
    void cutWrites();
    void cutCopiesFromTheKeyframe_data();
    void cutCopiesFromTheKeyframe();
    void cutFromTheFirstSecondHoldsTheFirstPicture_data();
    void cutFromTheFirstSecondHoldsTheFirstPicture();
    void keyframeSearchLeavesTheWindowFree();
    void keyframeThatCannotBeFoundRefusesTheCut_data();
    void keyframeThatCannotBeFoundRefusesTheCut();
    void cutSongKeepsItsCover_data();
    void cutSongKeepsItsCover();
    void animationWithoutALengthIsRefused();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool ffmpeg(const QStringList &arguments);
    // Loads the file on the page and types start and duration; false when
    // the page did not take it.
    bool loadStretch(ToolPageSession &session, VideoCutterWidget &page, const QString &input, const QString &start,
                     const QString &duration);
    // Cuts the file through the page with start and duration as typed;
    // the output's path, empty when the page did not say it completed.
    QString cut(const QString &input, const QString &start, const QString &duration);
    // The packets of an input, read once: several rows cut the same one.
    const WrittenMedia::PicturePackets &sourcePackets(const QString &input);

    QTemporaryDir m_dir;
    QString m_error;
    QHash<QString, WrittenMedia::PicturePackets> m_sourcePackets;
};

bool TestCutFiles::ffmpeg(const QStringList &arguments)
{
    return ToolClips::runFfmpegQuietly(arguments, &m_error);
}

void TestCutFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString lavfiPicture = "testsrc=duration=%1:size=320x240:rate=25";
    const QString lavfiSound = "sine=frequency=%1:duration=%2";

    QVERIFY2(ToolClips::makeFilm(m_dir.path(), &m_error), qPrintable(m_error));
    QCOMPARE(WrittenMedia::tracksOf(path("film.mkv")),
             QString("video, audio eng, audio fra, subtitle ass, subtitle subrip, attachment"));

    // A webm with one keyframe; an MPEG-TS with keyframes at 0, 3.2, 6.4 s.
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(6), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(6),
                     "-c:v", "libvpx-vp9", "-deadline", "realtime", "-g", "1000", "-c:a", "libopus",
                     path("web.webm")}),
             qPrintable(m_error));
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(12), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(12),
                     "-c:v", "libx264", "-g", "80", "-sc_threshold", "0", "-c:a", "aac", path("camera.ts")}),
             qPrintable(m_error));

    // Lengths that are not whole seconds, and flac music.
    ClipMaker::Options odd;
    odd.durationSeconds = 12.92;
    QVERIFY2(ClipMaker::make(path("odd.mp4"), odd, &m_error), qPrintable(m_error));
    odd.durationSeconds = 0.8;
    QVERIFY2(ClipMaker::make(path("short.mp4"), odd, &m_error), qPrintable(m_error));
    ClipMaker::Options music;
    music.audioOnly = true;
    music.durationSeconds = 6;
    QVERIFY2(ClipMaker::make(path("music.flac"), music, &m_error), qPrintable(m_error));

    // Films with a keyframe every 5 s and pictures stored out of their
    // order (B-frames), in Matroska, MPEG-TS and an MPEG program stream
    // (closed groups of pictures, as a camera writes them).
    for (const char *name : {"long.mkv", "long.ts"}) {
        QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(20), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(20),
                         "-c:v", "libx264", "-g", "125", "-bf", "2", "-sc_threshold", "0", "-c:a", "aac", path(name)}),
                 qPrintable(m_error));
    }
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(20), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(20),
                     "-c:v", "mpeg2video", "-g", "125", "-bf", "2", "-flags", "+cgop", "-sc_threshold", "1000000000",
                     "-c:a", "mp2",
                     path("long.mpg")}),
             qPrintable(m_error));
    // The same in Ogg (Theora and Vorbis), and FLV files as ffmpeg writes
    // them, their first picture shown a little after 0: H.264 with B-frames
    // and AAC, and the older FLV1 with MP3, a keyframe every 2 s.
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(20), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(20),
                     "-c:v", "libtheora", "-g", "125", "-c:a", "libvorbis", path("long.ogv")}),
             qPrintable(m_error));
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(20), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(20),
                     "-c:v", "libx264", "-g", "50", "-bf", "2", "-sc_threshold", "0", "-c:a", "aac",
                     path("bframes.flv")}),
             qPrintable(m_error));
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(20), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(20),
                     "-c:v", "flv1", "-g", "50", "-c:a", "libmp3lame", "-ar", "44100", path("old.flv")}),
             qPrintable(m_error));

    // Animations of 4 s at 25 pictures a second: ffmpeg marks only the first
    // picture of each as a keyframe, and lists no length for the PNG.
    const QString animation = "testsrc=duration=4:size=160x120:rate=25";
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", animation, "-vf",
                     "split[a][b];[a]palettegen[p];[b][p]paletteuse", path("party.gif")}),
             qPrintable(m_error));
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", animation, "-plays", "0", "-f", "apng", path("sticker.png")}),
             qPrintable(m_error));

    // Songs with their covers.
    for (const char *name : {"song.mp3", "song.flac", "song.m4a"}) {
        QVERIFY2(ClipMaker::make(path(name), music, &m_error), qPrintable(m_error));
        QVERIFY2(ToolClips::addCover(path(name), &m_error), qPrintable(m_error));
        QVERIFY(!coverStream(path(name)).isEmpty());
    }
}

void TestCutFiles::cutWrites_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("start");      // as typed; empty: the page's defaults
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("tracks");
    QTest::addColumn<double>("from");        // where in the input the stretch begins
    QTest::addColumn<double>("seconds");     // of picture (when there is one), sound and header
    QTest::addColumn<QString>("shown");      // the whole seconds the page offers

    // A copy begins at the last keyframe at or before the start and ends
    // at the asked end.
    QTest::newRow("film mkv, 7 + 4") << "film.mkv" << "7" << "4"
                                     << "video, audio eng, audio fra, subtitle ass, subtitle subrip, attachment"
                                     << 0.0 << 11.0 << "14";
    QTest::newRow("webm with one keyframe, 2 + 2") << "web.webm" << "2" << "2" << "video, audio" << 0.0 << 4.0 << "6";
    QTest::newRow("mpeg-ts, 6 + 3") << "camera.ts" << "6" << "3" << "video, audio" << 3.2 << 5.8 << "12";
    QTest::newRow("mp4 with a subtitle, 1 + 2") << "subtitled.mp4" << "1" << "2"
                                                << "video, audio eng, subtitle mov_text" << 1.0 << 2.0 << "4";
    QTest::newRow("12.92 s, defaults") << "odd.mp4" << "" << "" << "video, audio" << 0.0 << 12.92 << "12";
    QTest::newRow("12.92 s from 10") << "odd.mp4" << "10" << "2" << "video, audio" << 10.0 << 2.92 << "12";
    QTest::newRow("0.8 s, defaults") << "short.mp4" << "" << "" << "video, audio" << 0.0 << 0.8 << "0";
    QTest::newRow("flac, 2 + 3") << "music.flac" << "2" << "3" << "audio" << 2.0 << 3.0 << "6";
    QTest::newRow("animated gif, 1 + 2") << "party.gif" << "1" << "2" << "video" << 1.0 << 2.0 << "4";
    QTest::newRow("animated gif, to the end") << "party.gif" << "2" << "2" << "video" << 2.0 << 2.0 << "4";
}

void TestCutFiles::cutWrites()
{
    QFETCH(QString, input);
    QFETCH(QString, start);
    QFETCH(QString, duration);
    QFETCH(QString, tracks);
    QFETCH(double, from);
    QFETCH(double, seconds);
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    ToolPageSession session(&page);
    session.chooseFiles({path(input)});
    session.click(page.addfileButton);
    QTRY_VERIFY_WITH_TIMEOUT(page.startButton->buttonEnabled || !session.messages.isEmpty(), kJobTimeoutMs);
    QCOMPARE(session.messages, QStringList());
    // The page keeps its whole seconds.
    QTEST(page.durationsLineEdit->text(), "shown");
    if (!start.isEmpty()) {
        page.startTimeLineEdit->setText(start);
        page.durationsLineEdit->setText(duration);
    }

    QCOMPARE(session.startAndWaitForMessage(kJobTimeoutMs), QString("Cut completed."));
    const QString output = page.outputFilePath;
    QVERIFY2(QFileInfo(output).fileName().startsWith(QFileInfo(input).completeBaseName() + "_cut"), qPrintable(output));
    QCOMPARE(QFileInfo(output).suffix(), QFileInfo(input).suffix());
    QCOMPARE(WrittenMedia::tracksOf(output), tracks);
    const auto described = [](const WrittenMedia::Shown &shown) {
        return QString("from %1 to %2").arg(shown.start).arg(shown.end).toUtf8();
    };
    if (MediaProbe::probe(output).count("video") > 0) {
        const WrittenMedia::Shown picture = WrittenMedia::shownPart(output, "v:0");
        QVERIFY2(nearly(picture.start, 0, kFrame), described(picture).constData());
        QVERIFY2(nearly(picture.seconds(), seconds, kPictureSlack), described(picture).constData());
        QVERIFY(WrittenMedia::startsWithPictureAt(output, path(input), from));
    }
    if (tracks.contains("audio")) {
        const WrittenMedia::Shown sound = WrittenMedia::shownPart(output, "a:0");
        QVERIFY2(nearly(sound.start, 0, kFrame), described(sound).constData());
        QVERIFY2(nearly(sound.seconds(), seconds, kSoundSlack), described(sound).constData());
    }
    const double header = MediaProbe::probe(output).durationSeconds;
    QVERIFY2(nearly(header, seconds, kPictureSlack), qPrintable(QString::number(header)));
}

const WrittenMedia::PicturePackets &TestCutFiles::sourcePackets(const QString &input)
{
    if (!m_sourcePackets.contains(input))
        m_sourcePackets.insert(input, WrittenMedia::picturePackets(input));
    return m_sourcePackets[input];
}

bool TestCutFiles::loadStretch(ToolPageSession &session, VideoCutterWidget &page, const QString &input,
                               const QString &start, const QString &duration)
{
    session.chooseFiles({input});
    session.click(page.addfileButton);
    if (!QTest::qWaitFor([&] { return page.startButton->buttonEnabled || !session.messages.isEmpty(); },
                         kJobTimeoutMs)
        || !session.messages.isEmpty())
        return false;
    page.startTimeLineEdit->setText(start);
    page.durationsLineEdit->setText(duration);
    return true;
}

QString TestCutFiles::cut(const QString &input, const QString &start, const QString &duration)
{
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    ToolPageSession session(&page);
    if (!loadStretch(session, page, input, start, duration)
        || session.startAndWaitForMessage(kJobTimeoutMs) != QLatin1String("Cut completed."))
        return QString();
    return page.outputFilePath;
}

void TestCutFiles::cutCopiesFromTheKeyframe_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("duration");

    QTest::newRow("mkv, 13 + 4") << "long.mkv" << 13 << 4;
    QTest::newRow("mkv, on a keyframe") << "long.mkv" << 10 << 3;
    QTest::newRow("mpeg-ts, 13 + 4") << "long.ts" << 13 << 4;
    QTest::newRow("mpeg-ts, on a keyframe") << "long.ts" << 10 << 3;
    QTest::newRow("mpeg-ts, just before a keyframe") << "long.ts" << 9 << 3;
    QTest::newRow("mpeg-ts, to the end") << "long.ts" << 16 << 4;
    QTest::newRow("mpeg program stream, 13 + 4") << "long.mpg" << 13 << 4;
    // A copy from a seek between Ogg keyframes would start before the
    // file, at a time its pages cannot tell.
    QTest::newRow("ogg theora, 13 + 4") << "long.ogv" << 13 << 4;
    QTest::newRow("ogg theora, to the end") << "long.ogv" << 16 << 4;
}

void TestCutFiles::cutCopiesFromTheKeyframe()
{
    QFETCH(QString, input);
    QFETCH(int, start);
    QFETCH(int, duration);
    const QString output = cut(path(input), QString::number(start), QString::number(duration));
    QVERIFY(!output.isEmpty());
    QCOMPARE(WrittenMedia::tracksOf(output), QString("video, audio"));

    // The picture is the source's own packets, from its last keyframe at or
    // before the start (one every 5 s) on.
    const WrittenMedia::PicturePackets source = sourcePackets(path(input));
    const WrittenMedia::PicturePackets copied = WrittenMedia::picturePackets(output);
    const int first = lastKeyframeAtOrBefore(source, start);
    QVERIFY(first >= 0);
    const double keyframe = source.shown.at(first);
    QVERIFY2(keyframe > start - 5.1, qPrintable(QString::number(keyframe)));
    QVERIFY(!copied.hashes.isEmpty());
    QVERIFY(copied.keys.first());
    QCOMPARE(copied.hashes, source.hashes.mid(first, copied.hashes.size()));
    QVERIFY(!copied.hashes.contains(QString()));
    // The first picture leads the file, but for the pictures stored ahead
    // of it for reordering; the copy runs to the asked end.
    QVERIFY2(nearly(copied.shown.first(), 0, kReordering), qPrintable(QString::number(copied.shown.first())));
    const double lastShown = *std::max_element(copied.shown.cbegin(), copied.shown.cend());
    const double end = qMin(start + duration, 20) - keyframe;
    QVERIFY2(lastShown >= end - 2 * kFrame && lastShown <= end + kPictureSlack, qPrintable(QString::number(lastShown)));
    const WrittenMedia::Shown sound = WrittenMedia::shownPart(output, "a:0");
    QVERIFY2(nearly(sound.start, 0, kFrame), qPrintable(QString::number(sound.start)));
    QVERIFY2(nearly(sound.end, end, kPictureSlack), qPrintable(QString::number(sound.end)));
}

void TestCutFiles::cutFromTheFirstSecondHoldsTheFirstPicture_data()
{
    QTest::addColumn<QString>("input");
    // ffmpeg's seek to 0 in an FLV file lands on its second keyframe.
    QTest::newRow("flv, h264 with B-frames") << "bframes.flv";
    QTest::newRow("flv, flv1 and mp3") << "old.flv";
    QTest::newRow("ogg theora") << "long.ogv";
    QTest::newRow("mpeg-ts") << "long.ts";
    QTest::newRow("matroska") << "long.mkv";
}

void TestCutFiles::cutFromTheFirstSecondHoldsTheFirstPicture()
{
    QFETCH(QString, input);
    const QString output = cut(path(input), "0", "10");
    QVERIFY(!output.isEmpty());

    const WrittenMedia::PicturePackets source = sourcePackets(path(input));
    const WrittenMedia::PicturePackets copied = WrittenMedia::picturePackets(output);
    QVERIFY(!copied.hashes.isEmpty());
    QCOMPARE(copied.hashes.first(), source.hashes.first());
    for (int i = 0; i < source.hashes.size(); ++i) {
        if (source.shown.at(i) < 10 - 2 * kFrame)
            QVERIFY2(copied.hashes.contains(source.hashes.at(i)),
                     qPrintable(QString("the picture at %1 s is missing").arg(source.shown.at(i))));
    }
}

// ffprobe is held until the window has shown that it still answers.
void TestCutFiles::keyframeSearchLeavesTheWindowFree()
{
    QTemporaryDir gate;
    const QString held = gate.filePath("held");
    const QString released = gate.filePath("released");
    const QString gaveUp = gate.filePath("gave-up");
    const StandInFfmpeg ffprobe(StandInFfmpeg::installedOnceReleased("ffprobe", held, released, gaveUp), "ffprobe");
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    ToolPageSession session(&page);
    QVERIFY(loadStretch(session, page, path("long.ts"), "13", "4"));

    session.click(page.startButton);
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(held); }, kJobTimeoutMs));
    bool answered = false;
    bool overlayShown = false;
    QTimer::singleShot(0, &page, [&] {
        answered = true;
        overlayShown = host.overlayShown;
        TestFiles::write(released, "");
    });
    QVERIFY(QTest::qWaitFor([&] { return answered; }, kJobTimeoutMs));
    QVERIFY(overlayShown);

    QCOMPARE(session.waitForMessage(kJobTimeoutMs), QString("Cut completed."));
    QVERIFY2(!QFileInfo::exists(gaveUp), "the window did not answer while ffprobe ran");
    const WrittenMedia::PicturePackets source = sourcePackets(path("long.ts"));
    QCOMPARE(WrittenMedia::picturePackets(page.outputFilePath).hashes.first(),
             source.hashes.at(lastKeyframeAtOrBefore(source, 13)));
}

void TestCutFiles::keyframeThatCannotBeFoundRefusesTheCut_data()
{
    QTest::addColumn<QByteArray>("ffprobe");
    QTest::newRow("keyframes not flagged") << StandInFfmpeg::ffprobeWithoutKeyframes();
    QTest::newRow("ffprobe fails") << QByteArray("echo 'cannot read' >&2\nexit 1\n");
}

// No copy from another second is told as done.
void TestCutFiles::keyframeThatCannotBeFoundRefusesTheCut()
{
    QFETCH(QByteArray, ffprobe);
    const StandInFfmpeg standIn(ffprobe, "ffprobe");
    const QString input = m_dir.filePath("refused/long.ts");
    QVERIFY(QDir().mkpath(QFileInfo(input).path()));
    QVERIFY(QFile::exists(input) || QFile::copy(path("long.ts"), input));
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    ToolPageSession session(&page);
    QVERIFY(loadStretch(session, page, input, "13", "4"));

    QCOMPARE(session.startAndWaitForMessage(kJobTimeoutMs),
             QString("Cut failed.\nNo keyframe was found at or before second 13 of long.ts."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(QDir(QFileInfo(input).path()).entryList({"long_cut*"}), QStringList());
}

void TestCutFiles::cutSongKeepsItsCover_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("mp3 with an ID3 cover") << "song.mp3";
    QTest::newRow("flac with a picture block") << "song.flac";
    QTest::newRow("m4a with a cover") << "song.m4a";
}

void TestCutFiles::cutSongKeepsItsCover()
{
    QFETCH(QString, input);
    const QString output = cut(path(input), "2", "3");
    QVERIFY(!output.isEmpty());
    const QString cover = coverStream(output);
    QVERIFY2(!cover.isEmpty(), qPrintable(WrittenMedia::tracksOf(output)));
    QCOMPARE(ToolClips::packetHash(output, cover), ToolClips::packetHash(path(input), coverStream(path(input))));
    QCOMPARE(MediaProbe::probe(output).count("audio"), 1);
    const double soundSeconds = WrittenMedia::shownPart(output, "a:0").seconds();
    QVERIFY2(nearly(soundSeconds, 3, kSoundSlack), qPrintable(QString::number(soundSeconds)));
}

void TestCutFiles::animationWithoutALengthIsRefused()
{
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    ToolPageSession session(&page);
    session.chooseFiles({path("sticker.png")});
    session.click(page.addfileButton);
    QCOMPARE(session.waitForMessage(kJobTimeoutMs), QString("Read file failed, Please try again."));
    QVERIFY(!page.startButton->buttonEnabled);
    QCOMPARE(QDir(m_dir.path()).entryList({"sticker_cut*"}), QStringList());
}

POMAREL_TEST_MAIN(TestCutFiles)
#include "test_cutfiles.moc"
