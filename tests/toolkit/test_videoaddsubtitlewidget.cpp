// The add-subtitle page with the real ffmpeg: a video and a SubRip file make
// a Matroska file with the video's streams, copied as they are (a picture
// turned by a rotation tag, which Matroska cannot carry, is written upright),
// and the subtitle as a stream of its own; the subtitle's working copy lives in a
// private folder of its own; a subtitle file that is not UTF-8, or UTF-16
// with its byte-order mark, is refused before ffmpeg runs; failures say so.
#include "services/folders.h"
#include "services/settingsstore.h"
#include "tests/support/clipcopies.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/pgsmaker.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolclips.h"
#include "tests/toolkit/toolpagesession.h"
#include "toolkit/videoaddsubtitlewidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextCodec>

namespace {
// Two cues with CRLF line ends; the rows look for "Hello" from the first cue and for "World" from
// the second, which shows the whole file reached the output.
const QByteArray kSubRip = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n"
                           "2\r\n00:00:01,600 --> 00:00:02,800\r\nWorld\r\n\r\n";

// text in UTF-16 after its byte-order mark.
QByteArray utf16(const QByteArray &text, bool bigEndian)
{
    // The mark is put on by hand: the IgnoreHeader state below keeps the codec from writing one of
    // its own, so the result starts with exactly one mark.
    const QByteArray mark = bigEndian ? "\xfe\xff" : "\xff\xfe";
    // Decoded from UTF-8 first so that each character, and not each byte, becomes one UTF-16 unit;
    // kSubRip is plain ASCII, so each byte becomes two.
    const QString characters = QString::fromUtf8(text);
    QTextCodec::ConverterState noMarkOfItsOwn(QTextCodec::IgnoreHeader);
    return mark + QTextCodec::codecForName(bigEndian ? "UTF-16BE" : "UTF-16LE")
                      ->fromUnicode(characters.constData(), characters.size(), &noMarkOfItsOwn);
}

// A subtitle the video carries itself.
struct OwnSubtitle
{
    // SubRip and Latin1SubRip are SubRip files copied in, the second with bytes that are not valid
    // UTF-8; MovText is converted to mov_text, which an MP4 can hold; Bitmap is a PGS .sup file
    // copied in.
    enum class Kind { SubRip, Latin1SubRip, MovText, Bitmap };
    Kind kind;
    // The tag given to the stream, such as "eng"; the written stream must carry the same one.
    QString language;
};

// A subtitle stream of the written file: its codec, its language (empty
// when untagged) and a line of its text (empty: not read, as for a bitmap).
struct Track
{
    QString codec;
    QString language;
    QString text;
};
}
// Needed so that QList<OwnSubtitle> and QList<Track> can serve as data columns for
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(OwnSubtitle)
Q_DECLARE_METATYPE(Track)

namespace {
// Paths of a made video and of the subtitle file that will be chosen for it.
struct Inputs
{
    QString video;
    QString subtitle;
};

// The video's own subtitle written into folder, as it goes into the video.
ToolClips::SubtitleTrack ownSubtitleTrack(const QString &folder, const OwnSubtitle &own)
{
    using Kind = OwnSubtitle::Kind;
    // A bitmap subtitle is a PGS file with one entry, copied in with the language given.
    if (own.kind == Kind::Bitmap) {
        const QString bars = folder + "/own.sup";
        PgsMaker::write(bars, {{0.3, 1.2}});
        return {bars, "copy", own.language};
    }
    const QString text = folder + "/own.srt";
    // The Latin-1 text holds the bytes 0xE9 and 0xEF, which are not valid UTF-8 on their own.
    TestFiles::write(text, own.kind == Kind::Latin1SubRip
                               ? QByteArray("1\r\n00:00:00,200 --> 00:00:01,800\r\nCaf\xe9 na\xefve\r\n\r\n")
                               : QByteArray("1\r\n00:00:00,200 --> 00:00:01,800\r\nOwn words\r\n\r\n"));
    // Copied, a Latin-1 text goes into the video as it is.
    return {text, own.kind == Kind::MovText ? "mov_text" : "copy", own.language};
}

// The files are set before the click, so the dialog the button opens is answered with path.
void pick(ToolPageSession &session, MyTempButton2 *button, const QString &path)
{
    session.chooseFiles({path});
    session.click(button);
}

// Everything in the work folder but "." and ".."; the tests expect it to be empty after every run,
// success or failure.
QStringList workFolderEntries()
{
    return QDir(getWorkTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}
}

class TestVideoAddSubtitleWidget : public QObject
{
    Q_OBJECT

private slots:
    void startNeedsBothFiles();
    void addsASubtitleStream_data();
    void addsASubtitleStream();
    void turnedPictureIsWrittenUpright();
    void invalidSubtitleFails();
    void subtitleNotInUtf8FailsWithItsCause_data();
    void subtitleNotInUtf8FailsWithItsCause();
    void vanishedSubtitleIsReported();

private:
    // A video of the given suffix with the given subtitles of its own.
    Inputs makeInputs(const QString &folderName, const QByteArray &subtitleText = kSubRip,
                      const QString &suffix = "mp4", const QList<OwnSubtitle> &ownSubtitles = {});

    // Makes each test video in makeInputs.
    ClipCopies m_clips;
};

// The video goes in folderName, the subtitle in folderName-subs under the name movie.en.SRT, and
// each own subtitle in a folder of its own; every path depends on folderName, so each caller
// passes a different one.
Inputs TestVideoAddSubtitleWidget::makeInputs(const QString &folderName, const QByteArray &subtitleText,
                                              const QString &suffix, const QList<OwnSubtitle> &ownSubtitles)
{
    const QString folder = TestSandbox::makeFolder(folderName);
    // The subtitle sits apart from the video, so the tests can show that the output is written
    // beside the video.
    Inputs inputs{folder + "/clip." + suffix, TestSandbox::makeFolder(folderName + "-subs") + "/movie.en.SRT"};
    QList<ToolClips::SubtitleTrack> tracks;
    for (const OwnSubtitle &own : ownSubtitles)
        tracks << ownSubtitleTrack(TestSandbox::makeFolder(folderName + "-own" + QString::number(tracks.size())), own);
    QString error;
    // Failures are only logged; a clip made wrong shows up in the callers' own checks, such as the
    // subtitle count at the start of addsASubtitleStream.
    if (!m_clips.make(inputs.video, ClipMaker::Options(), &error)
        || !(tracks.isEmpty() || ToolClips::addSubtitles(inputs.video, tracks, &error)))
        qWarning("%s", qPrintable(error));
    // The bytes go in just as given, so a test can later check that the page left the chosen file
    // unchanged.
    TestFiles::write(inputs.subtitle, subtitleText);
    return inputs;
}

// The subtitle is picked first, so the button staying disabled with only one file chosen is
// checked before the video completes the pair.
void TestVideoAddSubtitleWidget::startNeedsBothFiles()
{
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const Inputs inputs = makeInputs("both");
    QVERIFY(!page.startButton->buttonEnabled);

    // The subtitle is chosen with addaudioButton and the video with addfileButton.
    pick(session, page.addaudioButton, inputs.subtitle);
    QCOMPARE(page.subtitlePathLabel->text(), inputs.subtitle);
    QVERIFY(!page.startButton->buttonEnabled);
    pick(session, page.addfileButton, inputs.video);
    QCOMPARE(page.videoPathLabel->text(), inputs.video);
    QVERIFY(page.startButton->buttonEnabled);
    // Each remembered folder is the chosen file's folder with a trailing slash, e.g.
    // ".../both-subs/".
    QCOMPARE(getSettingValue("addSubtitlePath"), QFileInfo(inputs.subtitle).absolutePath() + "/");
    QCOMPARE(getSettingValue("addVideoPath"), QFileInfo(inputs.video).absolutePath() + "/");

    // resetPage must clear both paths, both labels and the start button together.
    page.resetPage();
    QVERIFY(page.videoFilePath.isEmpty() && page.subtitleFilePath.isEmpty());
    QVERIFY(page.videoPathLabel->text().isEmpty() && page.subtitlePathLabel->text().isEmpty());
    QVERIFY(!page.startButton->buttonEnabled);
}

void TestVideoAddSubtitleWidget::addsASubtitleStream_data()
{
    QTest::addColumn<QString>("suffix");                    // of the video
    QTest::addColumn<QList<OwnSubtitle>>("ownSubtitles");   // the video's own
    QTest::addColumn<QByteArray>("chosen");                 // the chosen subtitle file
    QTest::addColumn<QList<Track>>("tracks");               // the subtitle streams written, in order

    using Kind = OwnSubtitle::Kind;
    // The chosen file's stream: last of all, with no language tag, its first cue "Hello".
    const Track added{"subrip", "", "Hello"};
    QTest::newRow("video without subtitles") << "mp4" << QList<OwnSubtitle>{} << kSubRip << QList<Track>{added};
    QTest::newRow("video with a subtitle of its own")
        << "mkv" << QList<OwnSubtitle>{{Kind::SubRip, "eng"}} << kSubRip
        << QList<Track>{{"subrip", "eng", "Own words"}, added};
    // Copied as they are: a disc's bitmap subtitle, and text in Latin-1.
    QTest::newRow("bitmap subtitle of its own")
        << "mkv" << QList<OwnSubtitle>{{Kind::Bitmap, "fra"}} << kSubRip
        << QList<Track>{{"hdmv_pgs_subtitle", "fra", ""}, added};
    // Its text is left empty so the text check is skipped; only codec, language and packets are
    // compared.
    QTest::newRow("Latin-1 subtitle of its own")
        << "mkv" << QList<OwnSubtitle>{{Kind::Latin1SubRip, "ger"}} << kSubRip
        << QList<Track>{{"subrip", "ger", ""}, added};
    // Matroska cannot hold MP4's own text subtitles: they become SubRip.
    QTest::newRow("MP4 text subtitle of its own")
        << "mp4" << QList<OwnSubtitle>{{Kind::MovText, "eng"}} << kSubRip
        << QList<Track>{{"subrip", "eng", "Own words"}, added};
    // UTF-8 with its byte-order mark gives the same stream as without it.
    QTest::newRow("chosen file with a byte-order mark")
        << "mp4" << QList<OwnSubtitle>{} << "\xef\xbb\xbf" + kSubRip << QList<Track>{added};
    // ffmpeg reads UTF-16 by its byte-order mark.
    QTest::newRow("chosen file in UTF-16, little-endian")
        << "mp4" << QList<OwnSubtitle>{} << utf16(kSubRip, false) << QList<Track>{added};
    QTest::newRow("chosen file in UTF-16, big-endian")
        << "mp4" << QList<OwnSubtitle>{} << utf16(kSubRip, true)
        << QList<Track>{added};
}

// Makes the video and the chosen file for the row, runs the page twice and checks the written
// streams, the untouched inputs and an empty work folder.
void TestVideoAddSubtitleWidget::addsASubtitleStream()
{
    QFETCH(QString, suffix);
    QFETCH(QList<OwnSubtitle>, ownSubtitles);
    QFETCH(QByteArray, chosen);
    QFETCH(QList<Track>, tracks);
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    // The data tag in the folder name keeps each row's files apart.
    const Inputs inputs = makeInputs(QString("adds-") + QTest::currentDataTag(), chosen, suffix, ownSubtitles);
    // Shows that the video really carries all its own subtitles before the page runs.
    QCOMPARE(MediaProbe::probe(inputs.video).count("subtitle"), ownSubtitles.size());
    // Files of the user's under the working names stay untouched.
    const QString cacheDecoy = getDownloadTempFolder() + "/subtitle.SRT";
    // A file the page must not overwrite, although it sits in the download temp folder under the
    // name "subtitle.SRT".
    QVERIFY(TestFiles::write(cacheDecoy, "the user's"));
    pick(session, page.addfileButton, inputs.video);
    pick(session, page.addaudioButton, inputs.subtitle);

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert completed."));
    QVERIFY(!host.overlayShown);
    QVERIFY(host.texts.contains("Loading..."));
    // The output is named after the video, with "_subtitle" and a .mkv suffix, in the video's
    // folder.
    const QString output = QFileInfo(inputs.video).absolutePath() + "/clip_subtitle.mkv";
    QCOMPARE(page.outputFilePath, output);
    const MediaProbe probe = MediaProbe::probe(output);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
    const QList<MediaProbe::Stream> subtitles = probe.streamsOf("subtitle");
    QCOMPARE(subtitles.size(), tracks.size());
    const QList<MediaProbe::Stream> own = MediaProbe::probe(inputs.video).streamsOf("subtitle");
    for (int i = 0; i < tracks.size(); ++i) {
        const QString where = QString("subtitle %1").arg(i);
        QCOMPARE(subtitles.at(i).codec, tracks.at(i).codec);
        QCOMPARE(subtitles.at(i).language, tracks.at(i).language);
        if (!tracks.at(i).text.isEmpty()) {
            const QString text = ToolClips::subtitleText(output, i);
            QVERIFY2(text.contains(tracks.at(i).text), qPrintable(where + ": " + text));
        }
        // The video's own subtitles of a kind Matroska holds are copied as they are.
        if (i < own.size() && own.at(i).codec == tracks.at(i).codec)
            QCOMPARE(ToolClips::packetHash(output, "s:" + QString::number(i)),
                     ToolClips::packetHash(inputs.video, "s:" + QString::number(i)));
    }
    // The last stream is the one added; "World" is from its second cue.
    QVERIFY(ToolClips::subtitleText(output, tracks.size() - 1).contains("World"));
    // The picture and the sound are copied as they are.
    for (const QString &stream : {QString("v:0"), QString("a:0")})
        QCOMPARE(ToolClips::packetHash(output, stream), ToolClips::packetHash(inputs.video, stream));
    QCOMPARE(TestFiles::read(cacheDecoy), QByteArray("the user's"));
    QCOMPARE(TestFiles::read(inputs.subtitle), chosen);
    // The subtitle's working copy is gone once the run ends.
    QCOMPARE(workFolderEntries(), QStringList());

    // A second run leaves the first output in place and writes "clip_subtitle (0).mkv" instead.
    QCOMPARE(session.startAndWaitForMessage(), QString("Convert completed."));
    QCOMPARE(MediaProbe::probe(QFileInfo(inputs.video).absolutePath() + "/clip_subtitle (0).mkv").count("subtitle"),
             tracks.size());
}

// A phone clip: stored 640x360 and shown 360x640 by its rotation tag.
void TestVideoAddSubtitleWidget::turnedPictureIsWrittenUpright()
{
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("phone");
    const QString video = folder + "/phone.mp4";
    QString error;
    // Two seconds long; the marker options put a marker in a corner of the 360x640 picture as it
    // is shown.
    QVERIFY2(ToolClips::makePhoneClip(video, ToolClips::markerOptions(2.0, QSize(360, 640)), &error),
             qPrintable(error));
    // Stored turned: the probe sees 640x360 before the rotation tag is applied.
    QCOMPARE(MediaProbe::probe(video).videoSize, QSize(640, 360));
    const QString subtitle = TestSandbox::makeFolder("phone-subs") + "/phone.srt";
    QVERIFY(TestFiles::write(subtitle, kSubRip));
    pick(session, page.addfileButton, video);
    pick(session, page.addaudioButton, subtitle);

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert completed."));
    const QString output = folder + "/phone_subtitle.mkv";
    // The output is stored 360x640 with the marker top-left, so the picture is upright without any
    // tag.
    QCOMPARE(ToolClips::frameAt(output, 0.5).size, QSize(360, 640));
    QCOMPARE(ToolClips::markerCorner(output), ToolClips::Corner::TopLeft);
    const double pictureSeconds = ToolClips::streamSeconds(output, "v:0");
    // Writing the picture anew must keep its length, within 0.1 s of the 2 seconds made.
    QVERIFY2(qAbs(pictureSeconds - 2.0) < 0.1, qPrintable(QString::number(pictureSeconds)));
    const MediaProbe probe = MediaProbe::probe(output);
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.codecOf("subtitle"), QString("subrip"));
    QVERIFY(ToolClips::subtitleText(output, 0).contains("World"));
    // Only the sound is compared packet for packet; the picture is written turned.
    QCOMPARE(ToolClips::packetHash(output, "a:0"), ToolClips::packetHash(video, "a:0"));
    QCOMPARE(workFolderEntries(), QStringList());
}

void TestVideoAddSubtitleWidget::invalidSubtitleFails()
{
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    // Bytes 0x01 are valid UTF-8, so the file passes the text check and fails in ffmpeg, which
    // gives the failure message with no cause.
    const Inputs inputs = makeInputs("invalid", QByteArray(4096, '\x01'));
    pick(session, page.addfileButton, inputs.video);
    pick(session, page.addaudioButton, inputs.subtitle);

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert failed."));
    QVERIFY(!host.overlayShown);
    // After a failure the page is ready for another start, and no partial output is left.
    QVERIFY(page.startButton->buttonEnabled);
    QVERIFY(!QFileInfo::exists(QFileInfo(inputs.video).absolutePath() + "/clip_subtitle.mkv"));
    QCOMPARE(workFolderEntries(), QStringList());
}

void TestVideoAddSubtitleWidget::subtitleNotInUtf8FailsWithItsCause_data()
{
    QTest::addColumn<QByteArray>("chosen");

    // A lone byte above 0x7F; neither of the bytes here is valid in UTF-8.
    QTest::newRow("Latin-1") << QByteArray("1\r\n00:00:00,500 --> 00:00:01,500\r\nCaf\xe9 na\xefve\r\n\r\n");
    // 0xC3 opens a two-byte character, but the file ends before its second byte.
    QTest::newRow("cut inside a character") << QByteArray("1\r\n00:00:00,500 --> 00:00:01,500\r\nCaf\xc3");
    // Chopping one byte leaves an odd count, so the last UTF-16 unit is cut in half.
    QTest::newRow("UTF-16 cut inside a character") << utf16(kSubRip, false).chopped(1);
}

void TestVideoAddSubtitleWidget::subtitleNotInUtf8FailsWithItsCause()
{
    QFETCH(QByteArray, chosen);
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const Inputs inputs = makeInputs(QString("latin1-") + QTest::currentDataTag(), chosen);
    pick(session, page.addfileButton, inputs.video);
    pick(session, page.addaudioButton, inputs.subtitle);

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert failed.\nThe subtitle file is not UTF-8 text."));
    QVERIFY(host.texts.isEmpty());   // judged before ffmpeg runs
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    // No output under any name, including the numbered names a second run would use.
    QCOMPARE(QDir(QFileInfo(inputs.video).absolutePath()).entryList({"clip_subtitle*"}), QStringList());
    QCOMPARE(workFolderEntries(), QStringList());
}

void TestVideoAddSubtitleWidget::vanishedSubtitleIsReported()
{
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const Inputs inputs = makeInputs("vanished");
    pick(session, page.addfileButton, inputs.video);
    pick(session, page.addaudioButton, inputs.subtitle);
    // Removed after it was chosen, so the page finds it gone only on start.
    QVERIFY(QFile::remove(inputs.subtitle));

    // A missing file gets its own message, not "Convert failed.".
    QCOMPARE(session.startAndWaitForMessage(), QString("The subtitle file could not be read."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    // The write lock is free, so no run still holds it; it is unlocked again at once.
    QVERIFY(page.processLock.tryLockForWrite());   // the page stays ready
    page.processLock.unlock();

    // With the file back, the same page then completes a run.
    QVERIFY(TestFiles::write(inputs.subtitle, kSubRip));
    QCOMPARE(session.startAndWaitForMessage(), QString("Convert completed."));
}

POMAREL_TEST_MAIN(TestVideoAddSubtitleWidget)
#include "test_videoaddsubtitlewidget.moc"
