// The extension a saved download takes from the container ffmpeg reads in it,
// with the extensions the installed ffmpeg gives its readers.
#include "download/readerextensions.h"
#include "download/savedextension.h"
#include "tests/support/testmain.h"

#include <QSignalSpy>

namespace {
// The MP4 family's reader goes by this whole comma-separated name; rows pass it unchanged as the
// demuxer, so one string stands for mp4, m4a, mov and the rest.
const QString mp4 = "mov,mp4,m4a,3gp,3g2,mj2";

// Reads what the real ffmpeg lists for the reader of demuxer and the writer
// of soundCodec, as a download's listing reads it; false without an answer.
bool readLists(const QString &demuxer, const QString &soundCodec = QString())
{
    ReaderExtensions reader;
    QSignalSpy ready(&reader, &ReaderExtensions::ready);
    reader.read(demuxer, soundCodec);
    // The spy is connected before read(), so a ready emitted during read() is already recorded and
    // counts; otherwise the answer may take up to a minute, and only then does this give false.
    return !ready.isEmpty() || ready.wait(60000);
}

QStringList readExtensions(const QString &demuxer)
{
    // The "no answer" entry marks a read that never became ready. It differs from an empty list,
    // which is a real answer for an unknown reader.
    return readLists(demuxer) ? ReaderExtensions::of(demuxer) : QStringList{QStringLiteral("no answer")};
}
}

class TestSavedExtension : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readersOwnExtensions_data();
    void readersOwnExtensions();
    void soundWritersExtensions_data();
    void soundWritersExtensions();
    void choice_data();
    void choice();
};

// Runs once before the tests. It reads every reader the rows name and fails with that reader's
// name when one gets no answer, so a missing or silent ffmpeg shows up here rather than as a row's
// wrong list.
void TestSavedExtension::initTestCase()
{
    for (const QString &demuxer : {mp4, QString("matroska,webm"), QString("mpegts"), QString("mpeg"),
                                   QString("mp3"), QString("aiff"), QString("ogg")})
        QVERIFY2(!readExtensions(demuxer).contains("no answer"), qPrintable(demuxer));
    // The kinds of MPEG audio: layers I, II and III.
    for (const char *codec : {"mp1", "mp2", "mp3"})
        QVERIFY2(readLists("mp3", codec), codec);
}

void TestSavedExtension::readersOwnExtensions_data()
{
    QTest::addColumn<QString>("demuxer");
    QTest::addColumn<QStringList>("some");

    QTest::newRow("MPEG audio, its reader's list") << "mp3" << QStringList{"mp2", "mp3", "m2a", "mpa"};
    QTest::newRow("AIFF, only its writer lists any") << "aiff" << QStringList{"aif", "aiff", "aifc"};
    QTest::newRow("MP4 family, by its first name") << mp4 << QStringList{"mp4", "m4a", "m4b", "mov"};
    QTest::newRow("no such reader") << "nosuchreader" << QStringList();
    QTest::newRow("not a reader's name") << "../x" << QStringList();
}

// A listing passes when it holds every expected extension, in any order and with any others beside
// them. An empty expected list instead demands an empty listing.
void TestSavedExtension::readersOwnExtensions()
{
    QFETCH(QString, demuxer);
    QFETCH(QStringList, some);
    const QStringList listed = readExtensions(demuxer);
    for (const QString &extension : some)
        QVERIFY2(listed.contains(extension), qPrintable(listed.join(',') + " lacks " + extension));
    // For "nosuchreader" and "../x" the listing must be exactly empty. A read that timed out
    // returns the "no answer" entry, so it fails these rows too.
    if (some.isEmpty())
        QCOMPARE(listed, QStringList());
}

void TestSavedExtension::soundWritersExtensions_data()
{
    QTest::addColumn<QString>("soundCodec");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("MPEG layer II") << "mp2" << QStringList{"mp2", "m2a", "mpa"};
    QTest::newRow("MPEG layer III") << "mp3" << QStringList{"mp3"};
    QTest::newRow("MPEG layer I has no writer") << "mp1" << QStringList();
    // ffmpeg writes bare AAC as "adts": no writer goes by the codec's name.
    QTest::newRow("AAC, no writer of its name") << "aac" << QStringList();
    QTest::newRow("not a codec's name") << "../x" << QStringList();
}

void TestSavedExtension::soundWritersExtensions()
{
    QFETCH(QString, soundCodec);
    QFETCH(QStringList, listed);
    // The demuxer is one no reader goes by, so only the sound writer part of the answer can be
    // non-empty; the read must still answer.
    QVERIFY(readLists("nosuchreader", soundCodec));
    QCOMPARE(ReaderExtensions::ofSoundWriter(soundCodec), listed);
}

void TestSavedExtension::choice_data()
{
    QTest::addColumn<QString>("demuxer");
    QTest::addColumn<QString>("soundCodec");
    QTest::addColumn<QString>("nameExtension");
    QTest::addColumn<bool>("hasVideo");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("remux");

    // Each row gives what ffmpeg reads in the file and the extension its name carries. The result
    // is the extension to save under, plus whether the content must be remuxed into that
    // container.
    QTest::newRow("mp4 keeps its name") << mp4 << "aac" << "mp4" << true << "mp4" << false;
    QTest::newRow("m4a keeps its name") << mp4 << "aac" << "m4a" << false << "m4a" << false;
    QTest::newRow("upper case name") << mp4 << "aac" << "MP4" << true << "mp4" << false;
    QTest::newRow("mp4 served as exe") << mp4 << "aac" << "exe" << true << "mp4" << false;
    QTest::newRow("mp4 without a name's extension") << mp4 << "aac" << "unknown_video" << true << "mp4" << false;
    QTest::newRow("mp4 typed as subtitles") << mp4 << "aac" << "vtt" << true << "mp4" << false;
    QTest::newRow("sound of mp4 as desktop file") << mp4 << "aac" << "desktop" << false << "m4a" << false;
    QTest::newRow("webm keeps its name") << "matroska,webm" << "opus" << "webm" << true << "webm" << false;
    QTest::newRow("matroska as sh") << "matroska,webm" << "opus" << "sh" << true << "mkv" << false;
    // The name's extension may hold a dot, as subtitle names do; "en.srt" on MPEG audio still
    // gives mp3.
    QTest::newRow("mp3 as srt") << "mp3" << "mp3" << "en.srt" << false << "mp3" << false;
    QTest::newRow("transport stream as ts") << "mpegts" << "aac" << "ts" << true << "ts" << false;
    QTest::newRow("transport stream as mp4 is remuxed") << "mpegts" << "aac" << "mp4" << true << "mp4" << true;
    QTest::newRow("transport stream as mkv is remuxed") << "mpegts" << "aac" << "mkv" << true << "mkv" << true;
    // A transport stream whose name is no video container's ends up as mp4 and is remuxed, as with
    // the mp4 and mkv names above.
    QTest::newRow("transport stream as exe is remuxed into mp4") << "mpegts" << "aac" << "exe" << true << "mp4"
                                                                 << true;
    // Raw video has no sound codec; with a foreign name it takes the reader's own name, h264, and
    // needs no remux.
    QTest::newRow("raw stream takes its reader's name") << "h264" << "" << "exe" << true << "h264" << false;

    // A name the content's reader goes by stays, in ffmpeg's lists or not.
    QTest::newRow("MPEG layer II sound keeps mp2") << "mp3" << "mp2" << "mp2" << false << "mp2" << false;
    QTest::newRow("MPEG layer II sound keeps m2a") << "mp3" << "mp2" << "m2a" << false << "m2a" << false;
    QTest::newRow("MPEG layer II sound keeps mpa") << "mp3" << "mp2" << "mpa" << false << "mpa" << false;
    QTest::newRow("MPEG layer III sound keeps mp3") << "mp3" << "mp3" << "mp3" << false << "mp3" << false;
    QTest::newRow("AIFF keeps aif") << "aiff" << "pcm_s16be" << "aif" << false << "aif" << false;
    QTest::newRow("WebM sound keeps weba") << "matroska,webm" << "opus" << "weba" << false << "weba" << false;
    QTest::newRow("MPEG program stream keeps vob") << "mpeg" << "mp2" << "vob" << true << "vob" << false;
    // m2t is a name the transport stream reader goes by, so it stays and nothing is remuxed,
    // unlike mp4 or mkv above.
    QTest::newRow("transport stream as m2t is not remuxed") << "mpegts" << "aac" << "m2t" << true << "m2t"
                                                            << false;
    // Another kind's name gives way to the sound's own kind.
    QTest::newRow("MPEG layer II sound as mp3") << "mp3" << "mp2" << "mp3" << false << "mp2" << false;
    QTest::newRow("MPEG layer I sound as mp3") << "mp3" << "mp1" << "mp3" << false << "mpa" << false;
    QTest::newRow("MPEG layer I sound as mp2") << "mp3" << "mp1" << "mp2" << false << "mpa" << false;
    QTest::newRow("MPEG layer III sound as mp2") << "mp3" << "mp3" << "mp2" << false << "mp3" << false;
    QTest::newRow("MPEG layer II sound as exe") << "mp3" << "mp2" << "exe" << false << "mp2" << false;
    QTest::newRow("MPEG layer III sound as exe") << "mp3" << "mp3" << "exe" << false << "mp3" << false;
    QTest::newRow("opus in ogg as exe") << "ogg" << "opus" << "exe" << false << "opus" << false;
    // The same container gives different names by codec: opus sound takes opus, vorbis takes ogg.
    QTest::newRow("vorbis in ogg as exe") << "ogg" << "vorbis" << "exe" << false << "ogg" << false;
    // Opus in matroska without video gives mka, whereas a weba name on the same content stays, as
    // its row above shows.
    QTest::newRow("opus in matroska as exe") << "matroska,webm" << "opus" << "exe" << false << "mka" << false;
    QTest::newRow("video with MPEG layer II sound as exe") << "mpeg" << "mp2" << "exe" << true << "mpg" << false;
    QTest::newRow("AIFF as exe takes its reader's name") << "aiff" << "pcm_s16be" << "exe" << false << "aiff"
                                                         << false;
}

void TestSavedExtension::choice()
{
    QFETCH(QString, demuxer);
    QFETCH(QString, soundCodec);
    QFETCH(QString, nameExtension);
    QFETCH(bool, hasVideo);
    QFETCH(QString, extension);
    QFETCH(bool, remux);
    const SavedExtension::Choice choice = SavedExtension::forFile(demuxer, soundCodec, nameExtension, hasVideo);
    // The two fields are compared apart, so a failure shows whether the extension or the remux
    // flag went wrong.
    QCOMPARE(choice.extension, extension);
    QCOMPARE(choice.remux, remux);
}

POMAREL_TEST_GUILESS_MAIN(TestSavedExtension)
#include "test_savedextension.moc"
