// The extension a saved download takes from the container ffmpeg reads in it.
#include "download/savedextension.h"
#include "tests/support/testmain.h"

class TestSavedExtension : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void TestSavedExtension::choice_data()
{
    QTest::addColumn<QString>("demuxer");
    QTest::addColumn<QString>("nameExtension");
    QTest::addColumn<bool>("hasVideo");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("remux");

    const QString mp4 = "mov,mp4,m4a,3gp,3g2,mj2";
    QTest::newRow("mp4 keeps its name") << mp4 << "mp4" << true << "mp4" << false;
    QTest::newRow("m4a keeps its name") << mp4 << "m4a" << false << "m4a" << false;
    QTest::newRow("upper case name") << mp4 << "MP4" << true << "mp4" << false;
    QTest::newRow("mp4 served as exe") << mp4 << "exe" << true << "mp4" << false;
    QTest::newRow("mp4 without a name's extension") << mp4 << "unknown_video" << true << "mp4" << false;
    QTest::newRow("mp4 typed as subtitles") << mp4 << "vtt" << true << "mp4" << false;
    QTest::newRow("sound of mp4 as desktop file") << mp4 << "desktop" << false << "m4a" << false;
    QTest::newRow("webm keeps its name") << "matroska,webm" << "webm" << true << "webm" << false;
    QTest::newRow("matroska as sh") << "matroska,webm" << "sh" << true << "mkv" << false;
    QTest::newRow("mp3 as srt") << "mp3" << "en.srt" << false << "mp3" << false;
    QTest::newRow("transport stream as ts") << "mpegts" << "ts" << true << "ts" << false;
    QTest::newRow("transport stream as mp4 is remuxed") << "mpegts" << "mp4" << true << "mp4" << true;
    QTest::newRow("transport stream as mkv is remuxed") << "mpegts" << "mkv" << true << "mkv" << true;
    QTest::newRow("transport stream as exe is remuxed into mp4") << "mpegts" << "exe" << true << "mp4" << true;
    QTest::newRow("raw stream takes its reader's name") << "h264" << "exe" << true << "h264" << false;
}

void TestSavedExtension::choice()
{
    QFETCH(QString, demuxer);
    QFETCH(QString, nameExtension);
    QFETCH(bool, hasVideo);
    QFETCH(QString, extension);
    QFETCH(bool, remux);
    const SavedExtension::Choice choice = SavedExtension::forFile(demuxer, nameExtension, hasVideo);
    QCOMPARE(choice.extension, extension);
    QCOMPARE(choice.remux, remux);
}

POMAREL_TEST_GUILESS_MAIN(TestSavedExtension)
#include "test_savedextension.moc"
