/*
 * Checks that ClipMaker writes media files whose streams, codecs, size, duration, keyframe spacing
 * and colour follow its options, by reading them back with MediaProbe, ffprobe and one extracted
 * frame. Every clip and the extracted frame go into one sandbox folder made in initTestCase, so
 * the other tests rely on that slot running first. Failure is checked too: a make into a folder
 * that does not exist and a probe of a missing file must both report false with an error text.
 */
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testmain.h"

#include <QImage>
#include <QProcess>

namespace {

// Times of the keyframes of the first video stream, by ffprobe.
QList<double> keyframeTimes(const QString &path)
{
    // If ffprobe cannot be started, no output comes back and the caller gets an empty list, which
    // fails the count check.
    QProcess ffprobe;
    // With -skip_frame nokey only keyframes are decoded, and csv=p=0 prints each frame's pts_time
    // alone on its line, so each non-blank line is one keyframe time in seconds.
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-skip_frame", "nokey", "-show_entries",
                              "frame=pts_time", "-of", "csv=p=0", path});
    ffprobe.waitForFinished(30000);
    QList<double> times;
    for (const QByteArray &line : ffprobe.readAllStandardOutput().split('\n')) {
        // Splitting on '\n' leaves an empty last piece after the final newline, and a line may
        // keep a '\r'; trimming drops both.
        if (!line.trimmed().isEmpty())
            times.append(line.trimmed().toDouble());
    }
    return times;
}

} // namespace

class TestClipMaker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void streamsFollowOptions_data();
    void streamsFollowOptions();
    void keyframeEverySecond();
    void solidColour();
    void failureExplains();

private:
    // Made once in initTestCase; all clips and the extracted frame are written here.
    QString m_folder;
};

void TestClipMaker::initTestCase()
{
    m_folder = TestSandbox::makeFolder("clips");
}

void TestClipMaker::streamsFollowOptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("withAudio");
    QTest::addColumn<bool>("audioOnly");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    QTest::newRow("mp4 with audio") << "a.mp4" << 2.0 << true << false << QSize(320, 240) << "h264" << "aac";
    QTest::newRow("mkv silent") << "b.mkv" << 1.0 << false << false << QSize(160, 90) << "h264" << "";
    QTest::newRow("webm") << "c.webm" << 1.0 << true << false << QSize(64, 48) << "vp8" << "opus";
    QTest::newRow("m4a audio only") << "d.m4a" << 3.0 << true << true << QSize() << "" << "aac";
    QTest::newRow("mp3 audio only") << "e.mp3" << 1.0 << true << true << QSize() << "" << "mp3";
}

void TestClipMaker::streamsFollowOptions()
{
    QFETCH(QString, name);
    QFETCH(double, duration);
    QFETCH(bool, withAudio);
    QFETCH(bool, audioOnly);
    QFETCH(QSize, size);
    QFETCH(QString, videoCodec);
    QFETCH(QString, audioCodec);
    ClipMaker::Options options;
    options.durationSeconds = duration;
    options.withAudio = withAudio;
    options.audioOnly = audioOnly;
    // The audio-only rows carry an invalid QSize, so ClipMaker keeps its own default and the size
    // check below is skipped for them.
    if (size.isValid())
        options.size = size;
    const QString path = m_folder + "/" + name;
    QString error;
    QVERIFY2(ClipMaker::make(path, options, &error), qPrintable(error));

    const MediaProbe probe = MediaProbe::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // An empty expected codec means no stream of that kind may exist, so the count must be 0;
    // otherwise there must be exactly one.
    QCOMPARE(probe.count("video"), videoCodec.isEmpty() ? 0 : 1);
    QCOMPARE(probe.count("audio"), audioCodec.isEmpty() ? 0 : 1);
    QCOMPARE(probe.codecOf("video"), videoCodec);
    QCOMPARE(probe.codecOf("audio"), audioCodec);
    if (size.isValid())
        QCOMPARE(probe.videoSize, size);
    // The duration may be off by up to 0.15 s either way: a 2.0 s request passes anywhere from
    // 1.85 to 2.15 s.
    QVERIFY2(qAbs(probe.durationSeconds - duration) < 0.15, qPrintable(QString::number(probe.durationSeconds)));
}

void TestClipMaker::keyframeEverySecond()
{
    ClipMaker::Options options;
    // Three seconds at ten frames per second with a keyframe every second gives keyframes at 0, 1
    // and 2 s, so exactly three times are expected and the i-th must lie within 0.05 s of i.
    options.durationSeconds = 3;
    options.frameRate = 10;
    const QString path = m_folder + "/keys.mp4";
    QVERIFY(ClipMaker::make(path, options));
    const QList<double> times = keyframeTimes(path);
    QCOMPARE(times.size(), 3);
    for (int i = 0; i < times.size(); ++i)
        QVERIFY2(qAbs(times.at(i) - i) < 0.05, qPrintable(QString::number(times.at(i))));
}

void TestClipMaker::solidColour()
{
    ClipMaker::Options options;
    options.colour = QStringLiteral("#c81e1e"); // 200, 30, 30
    options.withAudio = false;
    const QString path = m_folder + "/red.mkv";
    QVERIFY(ClipMaker::make(path, options));
    const QString frame = m_folder + "/red.png";
    QString error;
    QVERIFY2(ClipMaker::extractFrame(path, frame, 0.5, &error), qPrintable(error));
    const QColor pixel = QImage(frame).pixelColor(160, 120);
    // Lossy encoding shifts colours slightly, so each channel may differ by up to 11 from 200, 30,
    // 30.
    QVERIFY2(qAbs(pixel.red() - 200) < 12 && qAbs(pixel.green() - 30) < 12 && qAbs(pixel.blue() - 30) < 12,
             qPrintable(pixel.name()));
}

void TestClipMaker::failureExplains()
{
    QString error;
    // This overload takes no options; the missing folder makes the write fail, and make must then
    // return false and fill the error text.
    QVERIFY(!ClipMaker::make(m_folder + "/no/such/folder/x.mp4", &error));
    QVERIFY(!error.isEmpty());
    // A probe of a file that does not exist must report ok as false with a message, not an empty
    // success.
    const MediaProbe probe = MediaProbe::probe(m_folder + "/missing.mp4");
    QVERIFY(!probe.ok);
    QVERIFY(!probe.error.isEmpty());
}

POMAREL_TEST_GUILESS_MAIN(TestClipMaker)
#include "test_clipmaker.moc"
