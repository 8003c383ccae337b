// The join page with the real ffmpeg on clips made here (a keyframe every
// second): files of one suffix join by stream copy through a concat list in
// a private folder, mixed files through the concat filter, a list join that
// fails falls back to the filter, and only the filter's failure is reported;
// a file without a picture, or one ffmpeg cannot read, is named without a
// join.
// What the joined file holds is judged by ffprobe and ffmpeg: its streams,
// the size it shows, the shape of its pixels, its frame rate, how long each
// stream runs, the pitch and channels of its sound, its subtitles and which
// way up its picture stands.
#include "services/folders.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/support/standinffmpeg.h"
#include "tests/toolkit/toolclips.h"
#include "tests/toolkit/toolpagesession.h"
#include "toolkit/videojionerwidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {
// One input of a join: a testsrc clip unless told otherwise.
struct Clip
{
    enum class Picture { Pattern, Marker, Phone, None };

    QString name;
    double seconds;
    bool withAudio = true;
    QSize size = QSize(320, 240);   // as shown
    int frameRate = 25;
    int sampleRate = 44100;
    int pitch = 440;
    Picture picture = Picture::Pattern;
    bool cover = false;
    bool soundFirst = false;
    QString sampleAspect = QString();        // of its pixels ("4/3"); empty: square
    QString exactFrameRate = QString();      // ("24000/1001"); empty: frameRate
    int channels = 1;
    QStringList subtitleLanguages = {};      // a SubRip track for each, saying name and language
    QString subtitleCodec = "copy";          // how those tracks are stored ("ass"); copy: SubRip
    bool secondSound = false;                // a second sound stream after the others

    Clip shown(Picture kind, const QSize &shownSize) const
    {
        Clip clip = *this;
        clip.picture = kind;
        clip.size = shownSize;
        return clip;
    }
    Clip sound(int hz, int rate = 44100) const
    {
        Clip clip = *this;
        clip.pitch = hz;
        clip.sampleRate = rate;
        return clip;
    }
    Clip at(int fps) const
    {
        Clip clip = *this;
        clip.frameRate = fps;
        return clip;
    }
    Clip withCover() const
    {
        Clip clip = *this;
        clip.cover = true;
        return clip;
    }
    Clip withSoundFirst() const
    {
        Clip clip = *this;
        clip.soundFirst = true;
        return clip;
    }
    Clip withPixels(const QString &aspect) const
    {
        Clip clip = *this;
        clip.sampleAspect = aspect;
        return clip;
    }
    Clip atExactly(const QString &rate) const
    {
        Clip clip = *this;
        clip.exactFrameRate = rate;
        return clip;
    }
    Clip inChannels(int count) const
    {
        Clip clip = *this;
        clip.channels = count;
        return clip;
    }
    Clip withSubtitles(const QStringList &languages) const
    {
        Clip clip = *this;
        clip.subtitleLanguages = languages;
        return clip;
    }
    Clip withSubtitlesAs(const QString &codec, const QStringList &languages) const
    {
        Clip clip = withSubtitles(languages);
        clip.subtitleCodec = codec;
        return clip;
    }
    Clip withSecondSound() const
    {
        Clip clip = *this;
        clip.secondSound = true;
        return clip;
    }
    // The text of its subtitle in one language.
    QString subtitleLine(const QString &language) const
    {
        return name + " " + language;
    }
};

// A file of sound alone.
Clip song(const QString &name, double seconds, int hz, int rate = 44100)
{
    return Clip{name, seconds}.shown(Clip::Picture::None, QSize()).sound(hz, rate);
}

// What the joined file must hold.
struct Holds
{
    QSize shownSize = QSize();                 // of its picture; empty: no picture at all
    QList<QPair<double, int>> pitches = {};    // the sound's pitch at these seconds
    double uprightAt = -1;                     // a second at which a marker picture shows upright
    QSize uprightShape = QSize();              // the shape of that picture, fitted into the frame
    int audioStreams = 1;
    QString sampleAspect = "1:1";              // of its picture
    QString displayAspect = QString();         // of its picture; empty: not checked
    QString frameRate = "25/1";                // of its picture
    int channels = 1;                          // of its sound
    QStringList subtitleLanguages = {};        // of its subtitle tracks, in order
};
}
Q_DECLARE_METATYPE(Clip)
Q_DECLARE_METATYPE(Holds)

namespace {
// Only a last guard for a tool to start or end; the probe of every input comes
// before the join starts.
const int kToolGuardMs = 120000;

// A SubRip track per language, each with one cue from 0.5 s to 1 s that
// names the clip and the language.
bool addSubtitles(const QString &path, const Clip &clip, QString *error)
{
    QList<ToolClips::SubtitleTrack> tracks;
    for (const QString &language : clip.subtitleLanguages) {
        const QString subtitle = path + "." + language + ".srt";
        if (!TestFiles::write(subtitle, "1\r\n00:00:00,500 --> 00:00:01,000\r\n" + clip.subtitleLine(language).toUtf8()
                                            + "\r\n\r\n"))
            return false;
        tracks << ToolClips::SubtitleTrack{subtitle, clip.subtitleCodec, language};
    }
    return ToolClips::addSubtitles(path, tracks, error);
}

QString makeClip(const QString &path, const Clip &clip)
{
    ClipMaker::Options options = clip.picture == Clip::Picture::Pattern
                                     ? ClipMaker::Options()
                                     : ToolClips::markerOptions(clip.seconds, clip.size);
    options.durationSeconds = clip.seconds;
    options.size = clip.size;
    options.frameRate = clip.frameRate;
    options.withAudio = clip.withAudio;
    options.audioOnly = clip.picture == Clip::Picture::None;
    options.audioFrequency = clip.pitch;
    options.sampleRate = clip.sampleRate;
    options.channels = clip.channels;
    QStringList filters{options.pictureFilters};
    if (!clip.sampleAspect.isEmpty())
        filters << "setsar=" + clip.sampleAspect;
    if (!clip.exactFrameRate.isEmpty())
        filters << "fps=" + clip.exactFrameRate;
    filters.removeAll(QString());
    options.pictureFilters = filters.join(',');
    QString error;
    bool made = clip.picture == Clip::Picture::Phone ? ToolClips::makePhoneClip(path, options, &error)
                                                     : ClipMaker::make(path, options, &error);
    made = made && (!clip.cover || ToolClips::addCover(path, &error));
    made = made && (!clip.soundFirst || ToolClips::putSoundFirst(path, &error));
    made = made && (clip.subtitleLanguages.isEmpty() || addSubtitles(path, clip, &error));
    made = made && (!clip.secondSound || ToolClips::addSecondSound(path, clip.seconds, &error));
    return made ? QString() : "cannot make " + path + ": " + error;
}

// Makes the clips in a new folder; empty on success, else ffmpeg's complaint.
QString makeClips(const QString &folder, const QList<Clip> &clips)
{
    for (const Clip &clip : clips) {
        const QString error = makeClip(folder + "/" + clip.name, clip);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// A Matroska file with FFV1 video under an .mp4 name: the concat list copies
// its streams into an MP4 file, which cannot hold FFV1.
QString makeFfv1UnderMp4Name(const QString &folder, const QString &name)
{
    const QString source = folder + "/source-" + name + ".mkv";
    QString error;
    if (!ClipMaker::make(source, &error))
        return error;
    if (!ClipMaker::runFfmpeg({"-nostdin", "-y", "-i", source, "-c:v", "ffv1", "-c:a", "copy", "-f", "matroska",
                               folder + "/" + name},
                              &error))
        return error;
    QFile::remove(source);
    return QString();
}

// The second at which the SubRip cue with this line starts; -1 without one.
double cueStart(const QString &subRip, const QString &line)
{
    const QRegularExpression cue("(\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d) --> .*\\n"
                                 + QRegularExpression::escape(line) + "\\n");
    const QRegularExpressionMatch found = cue.match(QString(subRip).remove('\r') + '\n');
    if (!found.hasMatch())
        return -1;
    return found.captured(1).toInt() * 3600 + found.captured(2).toInt() * 60 + found.captured(3).toInt()
           + found.captured(4).toInt() / 1000.0;
}

void addFiles(ToolPageSession &session, VideoJionerWidget &page, const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << folder + "/" + name;
    session.chooseFiles(paths);
    session.click(page.addfileButton);
}

QStringList workFolderEntries()
{
    return QDir(getWorkTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}
}

class TestVideoJionerWidget : public QObject
{
    Q_OBJECT

private slots:
    void joins_data();
    void joins();
    void failedListJoinFallsBackToTheFilter();
    void failedFilterJoinIsReported();
    void fileWithoutPictureIsRefused_data();
    void fileWithoutPictureIsRefused();
    void joinThatCannotStartAfterItsProbeSaysSo();
    void stoppingLeavesNoFfmpeg();
};

void TestVideoJionerWidget::joins_data()
{
    QTest::addColumn<QList<Clip>>("clips");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("output");
    QTest::addColumn<Holds>("holds");
    QTest::addColumn<QString>("nextOutput");   // what the next join writes; empty: not tried

    using Picture = Clip::Picture;
    const QSize small(320, 240);
    const QSize wide(640, 360);
    const QSize tall(360, 640);

    QTest::newRow("same suffix, case apart") << QList<Clip>{{"a.MP4", 2}, {"b.mp4", 3}} << 0 << "Join_file.mp4"
                                             << Holds{small} << "Join_file(0).mp4";
    QTest::newRow("one file") << QList<Clip>{{"a.mkv", 5}} << 0 << "Join_file.mkv" << Holds{small}
                              << "Join_file(0).mkv";
    QTest::newRow("mixed") << QList<Clip>{{"a.mp4", 2}, {"b.mkv", 3}} << 1 << "Join_file.mp4" << Holds{small}
                           << "Join_file(0).mp4";
    QTest::newRow("mixed, webm first") << QList<Clip>{{"a.webm", 3}, {"b.mp4", 2}} << 1 << "Join_file.mp4"
                                       << Holds{small} << "Join_file(0).mp4";

    // Pictures of other sizes are fitted into the first clip's; silence
    // stands in for a clip without sound.
    QTest::newRow("silent 360p, then 720p with sound")
        << QList<Clip>{Clip{"a.mp4", 2, false}.shown(Picture::Pattern, wide),
                       Clip{"b.mp4", 3}.shown(Picture::Pattern, QSize(1280, 720))}
        << 1 << "Join_file.mp4" << Holds{wide} << QString();
    QTest::newRow("with sound, then silent") << QList<Clip>{{"a.mkv", 2}, {"b.mkv", 3, false}} << 1
                                             << "Join_file.mkv" << Holds{small} << QString();
    Holds silent{small};
    silent.audioStreams = 0;
    QTest::newRow("silent, two sizes")
        << QList<Clip>{{"a.mp4", 2, false}, Clip{"b.mp4", 3, false}.shown(Picture::Pattern, wide)} << 1
        << "Join_file.mp4" << silent << QString();

    // Clips that only look alike: each is brought to the first one's frame
    // rate and sample rate, and the second tone keeps its pitch.
    QTest::newRow("two frame and sample rates")
        << QList<Clip>{Clip{"a.mp4", 4}.shown(Picture::Pattern, wide),
                       Clip{"b.mp4", 4}.shown(Picture::Pattern, wide).at(30).sound(880, 48000)}
        << 1 << "Join_file.mp4" << Holds{wide, {{2.0, 440}, {6.0, 880}}} << QString();
    // A cover is never the picture.
    QTest::newRow("clips with covers")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Pattern, wide).withCover(),
                       Clip{"b.mp4", 3}.shown(Picture::Pattern, wide).withCover()}
        << 0 << "Join_file.mp4" << Holds{wide} << QString();
    // A phone clip stands upright, inside the first clip's frame.
    QTest::newRow("landscape, then phone")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Marker, wide), Clip{"b.mp4", 2}.shown(Picture::Phone, tall)}
        << 1 << "Join_file.mp4" << Holds{wide, {}, 2.5, tall} << QString();
    QTest::newRow("phone, then landscape")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Phone, tall), Clip{"b.mp4", 2}.shown(Picture::Marker, wide)}
        << 1 << "Join_file.mp4" << Holds{tall, {}, 2.5, wide} << QString();
    QTest::newRow("two phone clips")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Phone, tall), Clip{"b.mp4", 2}.shown(Picture::Phone, tall)}
        << 0 << "Join_file.mp4" << Holds{tall, {}, 2.5, tall} << QString();
    // Streams are taken by their kind, not by their place.
    QTest::newRow("sound first, mixed") << QList<Clip>{{"a.mp4", 2}, Clip{"b.mkv", 3}.withSoundFirst()} << 1
                                        << "Join_file.mp4" << Holds{small} << QString();
    QTest::newRow("sound first, both")
        << QList<Clip>{Clip{"a.mkv", 2}.withSoundFirst(), Clip{"b.mkv", 3}.withSoundFirst()} << 0 << "Join_file.mkv"
        << Holds{small} << QString();

    // Subtitles of alike clips are copied with the rest.
    Holds subtitled{small};
    subtitled.subtitleLanguages = QStringList{"eng", "fra"};
    QTest::newRow("alike clips with subtitles")
        << QList<Clip>{Clip{"a.mkv", 2}.withSubtitles({"eng", "fra"}), Clip{"b.mkv", 3}.withSubtitles({"eng", "fra"})}
        << 0 << "Join_file.mkv" << subtitled << QString();
    // Subtitles that differ, or another kind of stream in a subtitle's
    // place, are left out; picture and sound are still copied.
    QTest::newRow("subtitles of two codecs")
        << QList<Clip>{Clip{"a.mkv", 2}.withSubtitles({"eng"}), Clip{"b.mkv", 3}.withSubtitlesAs("ass", {"eng"})} << 0
        << "Join_file.mkv" << Holds{small} << QString();
    QTest::newRow("a subtitle, then a second sound in its place")
        << QList<Clip>{Clip{"a.mkv", 2}.withSubtitles({"eng"}), Clip{"c.mkv", 3}.withSecondSound()} << 0
        << "Join_file.mkv" << Holds{small} << QString();
    QTest::newRow("two subtitles, then one")
        << QList<Clip>{Clip{"a.mkv", 2}.withSubtitles({"eng", "fra"}), Clip{"b.mkv", 3}.withSubtitles({"eng"})} << 0
        << "Join_file.mkv" << Holds{small} << QString();
    // The sound takes the largest channel count.
    Holds stereo{small};
    stereo.channels = 2;
    QTest::newRow("mono, then stereo") << QList<Clip>{{"a.mp4", 2}, Clip{"b.mp4", 3}.inChannels(2)} << 1
                                       << "Join_file.mp4" << stereo << QString();
    // Clips alike but for the shape of their pixels: each keeps its own
    // shape as shown, inside the first clip's frame.
    Holds squareFrame{small, {}, 3.5, QSize(16, 9)};
    squareFrame.displayAspect = "4:3";
    QTest::newRow("square pixels, then wide ones")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Marker, small),
                       Clip{"b.mp4", 3}.shown(Picture::Marker, small).withPixels("4/3")}
        << 1 << "Join_file.mp4" << squareFrame << QString();
    Holds wideFrame{small, {}, 3.0, QSize(4, 3)};
    wideFrame.sampleAspect = "4:3";
    wideFrame.displayAspect = "16:9";
    QTest::newRow("wide pixels, then square ones, mixed")
        << QList<Clip>{Clip{"a.mkv", 2}.shown(Picture::Marker, small).withPixels("4/3"),
                       Clip{"b.mp4", 2}.shown(Picture::Marker, small)}
        << 1 << "Join_file.mp4" << wideFrame << QString();
    // The first clip's rate as it is, not as ffmpeg lists it rounded.
    Holds ntsc{small};
    ntsc.frameRate = "24000/1001";
    QTest::newRow("NTSC rate, then 25") << QList<Clip>{Clip{"a.mp4", 2}.atExactly("24000/1001"), {"b.mp4", 2}} << 1
                                        << "Join_file.mp4" << ntsc << QString();

    // Files of sound alone make a file of sound.
    const Holds tones{QSize(), {{1.0, 440}, {3.5, 880}}};
    QTest::newRow("songs of one suffix") << QList<Clip>{song("a.mp3", 2, 440), song("b.mp3", 3, 880)} << 0
                                         << "Join_file.mp3" << tones << "Join_file(0).mp3";
    QTest::newRow("songs with covers")
        << QList<Clip>{song("a.m4a", 2, 440).withCover(), song("b.m4a", 3, 880).withCover()} << 0 << "Join_file.m4a"
        << tones << QString();
    QTest::newRow("songs of two suffixes") << QList<Clip>{song("a.m4a", 2, 440), song("b.wav", 3, 880, 48000)}
                                           << 1 << "Join_file.mp4" << tones << QString();
    QTest::newRow("songs of two sample rates")
        << QList<Clip>{song("a.mp3", 2, 440), song("b.mp3", 3, 880, 48000)} << 1 << "Join_file.mp3" << tones
        << QString();
}

void TestVideoJionerWidget::joins()
{
    QFETCH(QList<Clip>, clips);
    QFETCH(Holds, holds);
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder(QString("join-") + QTest::currentDataTag());
    QCOMPARE(makeClips(folder, clips), QString());
    // Files of the user's under the working names stay untouched.
    const QString cache = getDownloadTempFolder();
    QVERIFY(TestFiles::write(cache + "/join.txt", "the user's list"));
    QVERIFY(TestFiles::write(cache + "/segment_0.mp4", "the user's video"));
    QStringList names;
    for (const Clip &clip : clips)
        names << clip.name;
    addFiles(session, page, folder, names);
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), clips.size());
    QVERIFY(page.startButton->buttonEnabled);

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QFETCH(int, method);
    QCOMPARE(page.joinMethod, method);
    QFETCH(QString, output);
    QCOMPARE(page.outputFilePath, folder + "/" + output);
    const QString joined = page.outputFilePath;
    const MediaProbe probe = MediaProbe::probe(joined);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), holds.shownSize.isEmpty() ? 0 : 1);
    QCOMPARE(probe.count("audio"), holds.audioStreams);
    if (!holds.shownSize.isEmpty()) {
        const MediaProbe::Stream picture = probe.streamsOf("video").constFirst();
        QCOMPARE(picture.codec, QString("h264"));
        QCOMPARE(picture.sampleAspect, holds.sampleAspect);
        if (!holds.displayAspect.isEmpty())
            QCOMPARE(picture.displayAspect, holds.displayAspect);
        QCOMPARE(picture.frameRate, holds.frameRate);
    }
    if (holds.audioStreams > 0)
        QCOMPARE(probe.streamsOf("audio").constFirst().channels, holds.channels);
    const QList<MediaProbe::Stream> subtitles = probe.streamsOf("subtitle");
    QCOMPARE(subtitles.size(), holds.subtitleLanguages.size());
    for (int i = 0; i < subtitles.size(); ++i) {
        const QString language = holds.subtitleLanguages.at(i);
        QCOMPARE(subtitles.at(i).language, language);
        // Every clip's cue, each at its clip's place.
        const QString text = ToolClips::subtitleText(joined, i);
        double start = 0;
        for (const Clip &clip : clips) {
            const double shown = cueStart(text, clip.subtitleLine(language));
            QVERIFY2(qAbs(shown - (start + 0.5)) < 0.1, qPrintable(text));
            start += clip.seconds;
        }
    }
    double total = 0;
    for (const Clip &clip : clips)
        total += clip.seconds;
    QVERIFY2(qAbs(probe.durationSeconds - total) < 0.25, qPrintable(QString::number(probe.durationSeconds)));
    // Picture and sound each run as long as the clips together.
    for (const QString &stream : {QString("v:0"), QString("a:0")}) {
        if (probe.count(stream.startsWith('v') ? "video" : "audio") == 0)
            continue;
        const double seconds = ToolClips::streamSeconds(joined, stream);
        QVERIFY2(qAbs(seconds - total) < 0.3, qPrintable(stream + " lasts " + QString::number(seconds)));
    }
    // Every clip shows in the first one's frame.
    double start = 0;
    for (const Clip &clip : clips) {
        if (!holds.shownSize.isEmpty())
            QCOMPARE(ToolClips::frameAt(joined, start + clip.seconds / 2).size, holds.shownSize);
        start += clip.seconds;
    }
    for (const auto &pitch : holds.pitches) {
        const double hz = ToolClips::pitchAt(joined, pitch.first);
        QVERIFY2(qAbs(hz - pitch.second) < pitch.second * 0.02,
                 qPrintable(QString("%1 Hz at %2 s").arg(hz).arg(pitch.first)));
    }
    if (holds.uprightAt >= 0) {
        const ToolClips::Frame frame = ToolClips::frameAt(joined, holds.uprightAt);
        const QString where = QString("marker %1,%2 %3x%4 in %5,%6 %7x%8")
                                  .arg(frame.marker.x()).arg(frame.marker.y())
                                  .arg(frame.marker.width()).arg(frame.marker.height())
                                  .arg(frame.content.x()).arg(frame.content.y())
                                  .arg(frame.content.width()).arg(frame.content.height());
        QVERIFY2(qAbs(frame.marker.left() - frame.content.left()) <= 3, qPrintable(where));
        QVERIFY2(qAbs(frame.marker.top() - frame.content.top()) <= 3, qPrintable(where));
        QVERIFY2(frame.marker.width() < frame.content.width() / 2, qPrintable(where));
        QVERIFY2(frame.marker.height() < frame.content.height() / 2, qPrintable(where));
        const double shape = double(holds.uprightShape.width()) / holds.uprightShape.height();
        // Stored pixels, widened by their sample aspect as a player shows them.
        const double pixel = holds.sampleAspect.section(':', 0, 0).toDouble() / holds.sampleAspect.section(':', 1).toDouble();
        const double shown = pixel * frame.content.width() / frame.content.height();
        QVERIFY2(qAbs(shown - shape) < shape * 0.05, qPrintable(where));
    }
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    // The filter's progress runs against the sum of the inputs' durations.
    const QRegularExpression progress("^Converting\\.\\.\\.\\d+\\.\\d\\d%$");
    if (method == 1)
        QVERIFY2(!host.texts.filter(progress).isEmpty(), qPrintable(host.texts.join(" | ")));
    QCOMPARE(TestFiles::read(cache + "/join.txt"), QByteArray("the user's list"));
    QCOMPARE(TestFiles::read(cache + "/segment_0.mp4"), QByteArray("the user's video"));
    QCOMPARE(workFolderEntries(), QStringList());

    QFETCH(QString, nextOutput);
    if (nextOutput.isEmpty())
        return;
    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QCOMPARE(page.outputFilePath, folder + "/" + nextOutput);
}

void TestVideoJionerWidget::failedListJoinFallsBackToTheFilter()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("fallback");
    QCOMPARE(makeFfv1UnderMp4Name(folder, "a.mp4"), QString());
    QCOMPARE(makeFfv1UnderMp4Name(folder, "b.mp4"), QString());
    addFiles(session, page, folder, {"a.mp4", "b.mp4"});

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QCOMPARE(page.joinMethod, 1);
    QCOMPARE(session.messages.size(), 1);   // nothing said about the list join
    QCOMPARE(page.outputFilePath, folder + "/Join_file.mp4");
    const MediaProbe probe = MediaProbe::probe(page.outputFilePath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.codecOf("video"), QString("h264"));
    QVERIFY2(qAbs(probe.durationSeconds - 4) < 0.25, qPrintable(QString::number(probe.durationSeconds)));
    QCOMPARE(QDir(folder).entryList({"Join_file*"}), QStringList{"Join_file.mp4"});
    QCOMPARE(workFolderEntries(), QStringList());
}

void TestVideoJionerWidget::failedFilterJoinIsReported()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("filterfails");
    QCOMPARE(makeClips(folder, {{"a.mp4", 2, true}, {"b.mkv", 2, true}}), QString());
    addFiles(session, page, folder, {"a.mp4", "b.mkv"});
    StandInFfmpeg fullDisk(StandInFfmpeg::installedWithFileLimit(8));

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion failed."));
    QCOMPARE(page.joinMethod, 1);
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(QDir(folder).entryList({"Join_file*"}), QStringList());
}

void TestVideoJionerWidget::fileWithoutPictureIsRefused_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("named");

    QTest::newRow("sound among pictures") << QStringList{"a.mp4", "tune.m4a"} << "tune.m4a";
    QTest::newRow("unreadable first file") << QStringList{"notes.mp4", "a.mp4"} << "notes.mp4";
}

void TestVideoJionerWidget::fileWithoutPictureIsRefused()
{
    QFETCH(QStringList, names);
    QFETCH(QString, named);
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder(QString("nopicture-") + QTest::currentDataTag());
    QCOMPARE(makeClips(folder, {{"a.mp4", 2, true}}), QString());
    ClipMaker::Options tune;
    tune.audioOnly = true;
    QVERIFY(ClipMaker::make(folder + "/tune.m4a", tune));
    QVERIFY(TestFiles::write(folder + "/notes.mp4", "Not a video, but notes.\n"));
    addFiles(session, page, folder, names);

    QCOMPARE(session.startAndWaitForMessage(), "Conversion failed.\nNo picture was found in " + named + ".");
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(QDir(folder).entryList({"Join_file*"}), QStringList());
    QCOMPARE(workFolderEntries(), QStringList());
}

void TestVideoJionerWidget::joinThatCannotStartAfterItsProbeSaysSo()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("nostart");
    QCOMPARE(makeClips(folder, {{"a.mp4", 2}, {"b.mp4", 2}}), QString());
    addFiles(session, page, folder, {"a.mp4", "b.mp4"});
    session.click(page.startButton);
    // The probe runs; a start or stop that holds the lock when it ends keeps
    // the join from starting.
    page.processLock.lockForWrite();

    const QString message = session.waitForMessage();
    page.processLock.unlock();
    QCOMPARE(message, QString("Conversion failed."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(QDir(folder).entryList({"Join_file*"}), QStringList());
}

void TestVideoJionerWidget::stoppingLeavesNoFfmpeg()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("stop");
    QCOMPARE(makeClips(folder, {{"a.mp4", 30, true}, {"b.mkv", 30, true}}), QString());
    addFiles(session, page, folder, {"a.mp4", "b.mkv"});
    session.click(page.startButton);
    QTRY_VERIFY_WITH_TIMEOUT(page.ffmpegProcess.processGroupId() > 1, kToolGuardMs);
    const qint64 group = page.ffmpegProcess.processGroupId();

    page.stopProcess();
    QVERIFY(ProcessInspector::waitForGroupGone(group, kToolGuardMs));
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 0);
    QCoreApplication::processEvents();
    QVERIFY(session.messages.isEmpty());
}

POMAREL_TEST_MAIN(TestVideoJionerWidget)
#include "test_videojionerwidget.moc"
