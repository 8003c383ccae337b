// The ffmpeg argument lists of the rotate, add-audio and cut pages, run by the
// real ffmpeg on clips made here. What the rotate page writes is judged on
// the page itself, as it reads each file's rotation first.
#include "download/mediainput.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testmain.h"
#include "tests/toolkit/toolclips.h"
#include "toolkit/cutplan.h"
#include "toolkit/videoaddaudiowidget.h"
#include "toolkit/videocutterwidget.h"
#include "toolkit/videorotatewidget.h"

#include <QImage>
#include <QTemporaryDir>

class TestToolArguments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rotateArgumentForms_data();
    void rotateArgumentForms();
    void addAudioKeepsVideoPacketsAndAddsOneAudio();
    void cutCopiesTheStretchFromItsStart();
    void probeNamesTheDuration();

private:
    // Puts -hide_banner and -nostdin in front and returns ffmpeg's error text. The tests take an
    // empty text as success, as the bool result is dropped.
    QString runFfmpeg(const QStringList &arguments);

    QTemporaryDir m_dir;
};

void TestToolArguments::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestToolArguments::runFfmpeg(const QStringList &arguments)
{
    QString error;
    ClipMaker::runFfmpeg(QStringList{"-hide_banner", "-nostdin"} + arguments, &error);
    return error;
}

void TestToolArguments::rotateArgumentForms_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("rotateIndex");
    // Paths are never opened, so the argument lists are checked as pure functions of name, index
    // and rotation.
    QTest::addColumn<int>("rotation");   // of the input, counter-clockwise as ffmpeg lists it
    QTest::addColumn<QStringList>("expected");

    // The suffix ".Mp4" still counts as MP4 and is kept as written in the input arguments; "OUT"
    // always ends the list.
    QTest::newRow("mp4 tag, suffix case kept") << "/v/A.Mp4" << 0 << 0
        << MediaInput::arguments("/v/A.Mp4") + QStringList{"-metadata:s:v", "rotate=270", "-codec", "copy", "OUT"};
    // New tag = input rotation minus the clockwise turn: 270-90=180.
    QTest::newRow("mp4 phone clip 90") << "/v/phone.mp4" << 0 << 270
        << MediaInput::arguments("/v/phone.mp4") + QStringList{"-metadata:s:v", "rotate=180", "-codec", "copy", "OUT"};
    QTest::newRow("mp4 turned 180 twice") << "/v/a.mp4" << 1 << 180
        << MediaInput::arguments("/v/a.mp4") + QStringList{"-metadata:s:v", "rotate=0", "-codec", "copy", "OUT"};
    // 90-270=-180, which is written as 180, so the tag stays in 0..359.
    QTest::newRow("mp4 90 then 270") << "/v/a.mp4" << 2 << 90
        << MediaInput::arguments("/v/a.mp4") + QStringList{"-metadata:s:v", "rotate=180", "-codec", "copy", "OUT"};
    // Every suffix other than MP4 gets a filter and no codec copy; a 270 clockwise turn is a
    // counter-clockwise transpose.
    QTest::newRow("mkv 270 transposes") << "/v/clip.mkv" << 2 << 0
        << MediaInput::arguments("/v/clip.mkv") + QStringList{"-vf", "transpose=cclock", "OUT"};
    QTest::newRow("mov 90 transposes, whatever its rotation") << "/v/a.mov" << 0 << 270
        << MediaInput::arguments("/v/a.mov") + QStringList{"-vf", "transpose=clock", "OUT"};
    // 180 uses the rotate filter, whose angle is in radians, hence the 180*PI/180 expression.
    QTest::newRow("m4v 180 rotates") << "/v/a.m4v" << 1 << 0
        << MediaInput::arguments("/v/a.m4v") + QStringList{"-vf", "rotate=180*PI/180", "OUT"};
    // A name without a suffix takes the filter path, and an index outside 0..2 falls back to a 90
    // turn.
    QTest::newRow("no suffix, unknown index is 90") << "/v/clip" << 7 << 0
        << MediaInput::arguments("/v/clip") + QStringList{"-vf", "transpose=clock", "OUT"};
}

void TestToolArguments::rotateArgumentForms()
{
    QFETCH(QString, input);
    QFETCH(int, rotateIndex);
    QFETCH(int, rotation);
    QFETCH(QStringList, expected);
    QCOMPARE(VideoRotateWidget::rotateArguments(input, rotateIndex, rotation, "OUT"), expected);
}

void TestToolArguments::addAudioKeepsVideoPacketsAndAddsOneAudio()
{
    const QString video = m_dir.filePath("withsound.mp4");
    const QString audio = m_dir.filePath("tune.mp3");
    ClipMaker::Options audioOnly;
    audioOnly.audioOnly = true;
    // The audio file gets its own tone, so the last check can require its packets to differ from
    // the video's own sound.
    audioOnly.audioFrequency = 880;
    QString error;
    QVERIFY2(ClipMaker::make(video, &error), qPrintable(error));
    QVERIFY2(ClipMaker::make(audio, audioOnly, &error), qPrintable(error));

    const QString output = m_dir.filePath("withsound_audio.mp4");
    error = runFfmpeg(VideoAddAudioWidget::addAudioArguments(video, audio, output));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const MediaProbe probe = MediaProbe::probe(output);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.streams.size(), 2);
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
    // The video stream must be copied packet for packet, not re-encoded.
    QCOMPARE(ToolClips::packetHash(output, "v:0"), ToolClips::packetHash(video, "v:0"));
    // The sound is the audio file's, not the video's own.
    QVERIFY(ToolClips::packetHash(output, "a:0") != ToolClips::packetHash(video, "a:0"));
}

void TestToolArguments::cutCopiesTheStretchFromItsStart()
{
    const QString video = m_dir.filePath("six.mp4");
    ClipMaker::Options options;
    options.durationSeconds = 6;
    QString error;
    QVERIFY2(ClipMaker::make(video, options, &error), qPrintable(error));

    const QString output = m_dir.filePath("six_cut.mp4");
    // The probe run fails for want of an output, but its error text carries the stream description
    // that CutPlan reads.
    ClipMaker::runFfmpeg(VideoCutterWidget::probeArguments(video), &error);
    // A start of 2 and a length of 3 give "-ss 00:00:02" before the input and "-t 3" before the
    // output.
    const QStringList arguments = CutPlan(video, error).arguments(2, 3, output);
    // MP4 hides the lead-in before the start: every track is copied.
    QCOMPARE(arguments, (QStringList{"-ss", "00:00:02"} + MediaInput::arguments(video)
                         + QStringList{"-map", "0:0", "-map", "0:1", "-c", "copy", "-t", "3", output}));
    error = runFfmpeg(arguments);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const MediaProbe probe = MediaProbe::probe(output);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // Allows 0.15 s either way around the 3 s length, as stream copy cuts on packet bounds.
    QVERIFY2(qAbs(probe.durationSeconds - 3.0) < 0.15, qPrintable(QString::number(probe.durationSeconds)));
    // testsrc draws a moving picture: the cut begins with the frame at 2 s.
    const QString cutFrame = m_dir.filePath("cut.png");
    const QString sourceFrame = m_dir.filePath("source.png");
    QVERIFY(ClipMaker::extractFrame(output, cutFrame, 0.0));
    QVERIFY(ClipMaker::extractFrame(video, sourceFrame, 2.0));
    // The images must match exactly: the first frame of the cut is the source frame at 2 s.
    QCOMPARE(QImage(cutFrame), QImage(sourceFrame));
}

void TestToolArguments::probeNamesTheDuration()
{
    const QString video = m_dir.filePath("probe.mkv");
    QString error;
    QVERIFY2(ClipMaker::make(video, &error), qPrintable(error));
    // The probe arguments are the input part alone and name no output.
    QCOMPARE(VideoCutterWidget::probeArguments(video), MediaInput::arguments(video));
    // ffmpeg ends with an error, as no output is named; its description stays.
    ClipMaker::runFfmpeg(VideoCutterWidget::probeArguments(video), &error);
    // ClipMaker::make gives 2-second clips, as the duration line shows.
    QVERIFY2(error.contains("Duration: 00:00:02.00"), qPrintable(error));
}

POMAREL_TEST_GUILESS_MAIN(TestToolArguments)
#include "test_toolarguments.moc"
