// Inputs handed to ffmpeg open as media only, on the real ffmpeg: a real clip,
// sound or subtitle opens, while a file that is a playlist, a list, a session
// description or a picture pattern is refused before it reads the files it
// names, and no capture device is ever a reader.
#include "download/mediainput.h"
#include "tests/support/clipmaker.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {
// Sixty seconds for each ffmpeg run; in copyThrough a run that does not finish in time counts as a
// failure.
const int kFfmpegTimeoutMs = 60000;

// Result of one copyThrough run: succeeded needs all three conditions below, and output holds
// whatever ffmpeg wrote.
struct Copy
{
    bool succeeded = false;
    QByteArray output;
};

// Copies the input's streams into a Matroska file, as a job would read it.
Copy copyThrough(const QStringList &input, const QString &output)
{
    // -nostdin keeps ffmpeg from reading the terminal, -y lets it overwrite the output, -map 0
    // takes every stream of the first input, and -c copy writes them without re-encoding.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-v", "error", "-y"} + input + QStringList{"-map", "0", "-c", "copy", output});
    Copy copy;
    copy.succeeded = ffmpeg.waitForFinished(kFfmpegTimeoutMs) && ffmpeg.exitStatus() == QProcess::NormalExit
                     && ffmpeg.exitCode() == 0;
    // The output is read even after a failed run, so the tests can check that no data from a named
    // file got into a partial output.
    copy.output = TestFiles::read(output);
    return copy;
}

// Filled by initTestCase and shared by every test. s_secret is a clip whose title is kSecretLine,
// and listsAreRefused checks that this text never reaches an output.
QString s_folder;
QString s_secret;
const QByteArray kSecretLine = "secret words";
}

class TestMediaInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mediaOpens_data();
    void mediaOpens();
    void listsAreRefused_data();
    void listsAreRefused();
    void picturePatternsAreRefused_data();
    void picturePatternsAreRefused();
    void devicesAreRefused();
    void picturesOpenByTheirContent();
};

void TestMediaInput::initTestCase()
{
    // QtTest runs initTestCase before any data function, and listsAreRefused_data builds its rows
    // from s_secret, so it depends on this order.
    s_folder = TestSandbox::makeFolder("inputs");
    s_secret = s_folder + "/secret.mp4";
    ClipMaker::Options options;
    options.title = QString::fromLatin1(kSecretLine);
    QString error;
    QVERIFY2(ClipMaker::make(s_secret, options, &error), qPrintable(error));
    // A subtitle beside the clip holding the same marker line, which the playlist named as a
    // subtitle points at.
    QVERIFY(TestFiles::write(s_folder + "/secret.srt", "1\n00:00:00,000 --> 00:00:01,000\n" + kSecretLine + "\n"));
}

void TestMediaInput::mediaOpens_data()
{
    // An empty content stands for a clip that ffmpeg makes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("mp4") << "clip.mp4" << QByteArray();
    QTest::newRow("webm") << "clip.webm" << QByteArray();
    QTest::newRow("mkv") << "clip.mkv" << QByteArray();
    QTest::newRow("transport stream") << "clip.ts" << QByteArray();
    QTest::newRow("m4a") << "sound.m4a" << QByteArray();
    QTest::newRow("mp3") << "sound.mp3" << QByteArray();
    QTest::newRow("srt") << "subs.srt" << QByteArray("1\n00:00:00,500 --> 00:00:02,000\nHello\n");
    QTest::newRow("vtt") << "subs.vtt" << QByteArray("WEBVTT\n\n00:00:00.500 --> 00:00:02.000\nHello\n");
}

void TestMediaInput::mediaOpens()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = s_folder + "/" + name;
    QString error;
    // With empty content ClipMaker makes a real clip at the path, and error is only filled on that
    // branch; otherwise the bytes are written as they are.
    QVERIFY2(content.isEmpty() ? ClipMaker::make(path, &error) : TestFiles::write(path, content), qPrintable(error));
    QVERIFY(copyThrough(MediaInput::arguments(path), s_folder + "/out-" + name + ".mkv").succeeded);
}

void TestMediaInput::listsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    const QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + s_secret.toUtf8()
                                + "\n#EXT-X-ENDLIST\n";
    const QByteArray endless = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nfile://" + s_secret.toUtf8() + "\n";
    QTest::newRow("playlist named as a video") << "clip.webm" << playlist;
    QTest::newRow("playlist without an end") << "live.mp4" << endless;
    QTest::newRow("playlist named as a subtitle") << "subs.en.vtt"
                                                  << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"
                                                         + s_folder.toUtf8() + "/secret.srt\n#EXT-X-ENDLIST\n";
    QTest::newRow("concat list") << "list.mkv" << "ffconcat version 1.0\nfile '" + s_secret.toUtf8() + "'\n";
    QTest::newRow("dash manifest") << "clip.mp4"
                                   << "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
                                      "type=\"static\" mediaPresentationDuration=\"PT2S\"><Period><AdaptationSet>"
                                      "<Representation id=\"0\" bandwidth=\"1000\"><BaseURL>"
                                          + s_secret.toUtf8()
                                          + "</BaseURL></Representation></AdaptationSet></Period></MPD>\n";
    QTest::newRow("master playlist") << "clip.mp4"
                                     << "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1000\n" + s_secret.toUtf8() + "\n";
    QTest::newRow("concat list named as a subtitle") << "subs.srt"
                                                     << "ffconcat version 1.0\nfile '" + s_secret.toUtf8() + "'\n";
    // The reader of a session description receives the stream it describes.
    QTest::newRow("session description") << "clip.mp4"
                                         << QByteArray("v=0\no=- 0 0 IN IP4 127.0.0.1\ns=clip\nc=IN IP4 127.0.0.1\n"
                                                       "t=0 0\nm=video 9 RTP/AVP 96\na=rtpmap:96 H264/90000\n");
    // A VobSub index opens the picture file of the same name beside it.
    QTest::newRow("vobsub index") << "subs.idx"
                                  << QByteArray("# VobSub index file, v7 (do not modify this line!)\nsize: 320x240\n"
                                                "id: en, index: 0\ntimestamp: 00:00:00:000, filepos: 000000000\n");
}

void TestMediaInput::listsAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // Each row gets a folder named after its data tag, so rows that reuse a name such as clip.mp4
    // do not see each other's files.
    const QString folder = TestSandbox::makeFolder(QTest::currentDataTag());
    QVERIFY(TestFiles::write(folder + "/" + name, content));
    // What a VobSub index would read: the file of its name beside it.
    if (name.endsWith(".idx"))
        QVERIFY(QFile::copy(s_secret, folder + "/subs.sub"));
    const Copy copy = copyThrough(MediaInput::arguments(folder + "/" + name), folder + "/out.mkv");
    // Failing alone is not enough: the output must also lack the marker, which shows the input was
    // refused before the file it names was read.
    QVERIFY(!copy.succeeded);
    QVERIFY(!copy.output.contains(kSecretLine));
}

void TestMediaInput::picturePatternsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("numbered") << "frame%03d.png";
    QTest::newRow("globbed") << "frame*.png";
    QTest::newRow("one of a set") << "frame?.png";
}

// A picture name that is a pattern never reads the pictures it matches; a
// plain one is the one picture.
void TestMediaInput::picturePatternsAreRefused()
{
    QFETCH(QString, name);
    const QString folder = TestSandbox::makeFolder(QString("pattern-") + QTest::currentDataTag());
    QString error;
    // The two frames are what the patterns would match: %03d gives frame001.png, ? gives
    // frame1.png, and * gives both.
    for (const QString &frame : QStringList{"frame001.png", "frame1.png"})
        QVERIFY2(ClipMaker::extractFrame(s_secret, folder + "/" + frame, 0.5, &error), qPrintable(error));
    QVERIFY(!copyThrough(MediaInput::arguments(folder + "/" + name), folder + "/out.mkv").succeeded);
    // The same folder with a plain name must still open, so only the pattern is refused.
    QVERIFY(copyThrough(MediaInput::arguments(folder + "/frame001.png"), folder + "/one.mkv").succeeded);
}

void TestMediaInput::devicesAreRefused()
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-devices"});
    QVERIFY(ffmpeg.waitForFinished(kFfmpegTimeoutMs));
    // Lines of "ffmpeg -devices" that start with " D" list devices that can be read from; the
    // capture may hold several names joined by commas.
    static const QRegularExpression device(QStringLiteral("^ D[ E] +(\\S+)"), QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator match = device.globalMatch(QString::fromUtf8(ffmpeg.readAllStandardOutput()));
    // At least one such device must be listed, or the loop below would check nothing.
    QVERIFY(match.hasNext());
    // The test treats the second argument as a comma-separated list of reader names, and no device
    // name may appear in it.
    const QStringList readers = MediaInput::arguments(s_secret).at(1).split(',');
    while (match.hasNext()) {
        for (const QString &name : match.next().captured(1).split(','))
            QVERIFY2(!readers.contains(name), qPrintable(name));
    }
}

void TestMediaInput::picturesOpenByTheirContent()
{
    // JPEG data under a PNG name.
    const QString misnamed = s_folder + "/frame.png";
    QString error;
    QVERIFY2(ClipMaker::extractFrame(s_secret, s_folder + "/frame.jpg", 0.5, &error), qPrintable(error));
    QVERIFY(QFile::copy(s_folder + "/frame.jpg", misnamed));
    // Naming the reader "jpeg_pipe" makes JPEG data open under a .png name.
    QVERIFY(copyThrough(MediaInput::pictureArguments(misnamed, "jpeg_pipe"), s_folder + "/named.mkv").succeeded);
    // With no reader named, ffmpeg finds the picture reader by the content.
    const QString tiff = s_folder + "/frame.tif";
    QVERIFY2(ClipMaker::extractFrame(s_secret, tiff, 0.5, &error), qPrintable(error));
    QVERIFY(copyThrough(MediaInput::pictureArguments(tiff, QString()), s_folder + "/found.mkv").succeeded);
    // A video is no picture, whatever its name.
    QVERIFY(!copyThrough(MediaInput::pictureArguments(s_secret, QString()), s_folder + "/clip-found.mkv").succeeded);
    // Naming a picture reader does not make a video open either.
    QVERIFY(!copyThrough(MediaInput::pictureArguments(s_secret, "jpeg_pipe"), s_folder + "/clip-named.mkv").succeeded);
}

POMAREL_TEST_GUILESS_MAIN(TestMediaInput)
#include "test_mediainput.moc"
