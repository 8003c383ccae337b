// The join page with the real ffmpeg on clips made here (a keyframe every
// second): files of one suffix join by stream copy through a concat list in
// a private folder, a list join that fails falls back to the concat filter,
// and only the filter's failure is reported; a file without a picture, one
// ffmpeg cannot read, one whose picture or sound no decoder reads, one with
// neither picture nor sound, or one without a length, is named without a
// join. JoinCase judges what a joined
// file holds.
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/joincase.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolclips.h"
#include "tests/support/standinffmpeg.h"
#include "tests/toolkit/toolpagesession.h"
#include "toolkit/videojionerwidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTreeWidget>

namespace {
// Only a last guard for a tool to start or end; the probe of every input comes
// before the join starts.
const int kToolGuardMs = 120000;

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
}

class TestVideoJionerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void joins_data();
    void joins();
    void failedListJoinFallsBackToTheFilter();
    void failedFilterJoinIsReported();
    void unreadableFileIsNamed_data();
    void unreadableFileIsNamed();
    void joinThatCannotStartAfterItsProbeSaysSo();
    void stoppingLeavesNoFfmpeg();

private:
    // The inputs of the refusals, copied where a row needs them.
    QString m_refusalInputs;
};

void TestVideoJionerWidget::joins_data()
{
    JoinCase::addColumns();
    using Picture = Clip::Picture;
    const QSize small(320, 240);
    const QSize wide(640, 360);
    const QSize tall(360, 640);

    QTest::newRow("same suffix, case apart") << QList<Clip>{{"a.MP4", 2}, {"b.mp4", 3}} << 0 << "Join_file.mp4"
                                             << Holds{small} << "Join_file(0).mp4";
    QTest::newRow("one file") << QList<Clip>{{"a.mkv", 5}} << 0 << "Join_file.mkv" << Holds{small}
                              << "Join_file(0).mkv";

    // A cover is never the picture.
    QTest::newRow("clips with covers")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Pattern, wide).withCover(),
                       Clip{"b.mp4", 3}.shown(Picture::Pattern, wide).withCover()}
        << 0 << "Join_file.mp4" << Holds{wide} << QString();
    // A phone clip stands upright, inside the first clip's frame.
    QTest::newRow("two phone clips")
        << QList<Clip>{Clip{"a.mp4", 2}.shown(Picture::Phone, tall), Clip{"b.mp4", 2}.shown(Picture::Phone, tall)}
        << 0 << "Join_file.mp4" << Holds{tall, {}, 2.5, tall} << QString();
    // Streams are taken by their kind, not by their place.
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

    // Files of sound alone make a file of sound.
    const Holds tones{QSize(), {{1.0, 440}, {3.5, 880}}};
    QTest::newRow("songs of one suffix") << QList<Clip>{song("a.mp3", 2, 440), song("b.mp3", 3, 880)} << 0
                                         << "Join_file.mp3" << tones << "Join_file(0).mp3";
    QTest::newRow("songs with covers")
        << QList<Clip>{song("a.m4a", 2, 440).withCover(), song("b.m4a", 3, 880).withCover()} << 0 << "Join_file.m4a"
        << tones << QString();
}

void TestVideoJionerWidget::joins()
{
    JoinCase::joinRow();
}

void TestVideoJionerWidget::failedListJoinFallsBackToTheFilter()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("fallback");
    QCOMPARE(makeFfv1UnderMp4Name(folder, "a.mp4"), QString());
    QCOMPARE(makeFfv1UnderMp4Name(folder, "b.mp4"), QString());
    JoinCase::addFiles(session, page, folder, {"a.mp4", "b.mp4"});

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QCOMPARE(page.joinMethod, 1);
    QCOMPARE(session.messages.size(), 1);   // nothing said about the list join
    QCOMPARE(page.outputFilePath, folder + "/Join_file.mp4");
    const MediaProbe probe = MediaProbe::probe(page.outputFilePath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.codecOf("video"), QString("h264"));
    QVERIFY2(qAbs(probe.durationSeconds - 4) < 0.25, qPrintable(QString::number(probe.durationSeconds)));
    QCOMPARE(QDir(folder).entryList({"Join_file*"}), QStringList{"Join_file.mp4"});
    QCOMPARE(JoinCase::workFolderEntries(), QStringList());
}

void TestVideoJionerWidget::failedFilterJoinIsReported()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("filterfails");
    QCOMPARE(JoinCase::makeClips(folder, {{"a.mp4", 2, true}, {"b.mkv", 2, true}}), QString());
    JoinCase::addFiles(session, page, folder, {"a.mp4", "b.mkv"});
    StandInFfmpeg fullDisk(StandInFfmpeg::installedWithFileLimit(8));

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion failed."));
    QCOMPARE(page.joinMethod, 1);
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(QDir(folder).entryList({"Join_file*"}), QStringList());
}

void TestVideoJionerWidget::initTestCase()
{
    m_refusalInputs = TestSandbox::makeFolder("refusal-inputs");
    const QString folder = m_refusalInputs + "/";
    QCOMPARE(JoinCase::makeClips(m_refusalInputs, {{"a.mp4", 2, true}}), QString());
    ClipMaker::Options tune;
    tune.audioOnly = true;
    QVERIFY(ClipMaker::make(folder + "tune.m4a", tune));
    QVERIFY(TestFiles::write(folder + "notes.mp4", "Not a video, but notes.\n"));
    QRandomGenerator noise(7);
    QByteArray bytes(64 * 1024, '\0');
    for (char &byte : bytes)
        byte = char(noise.bounded(256));
    QVERIFY(TestFiles::write(folder + "noise.mp4", bytes));
    const QStringList pictureSource{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1"};
    const QStringList soundSource{"-f", "lavfi", "-i", "sine=duration=1"};
    QString error;
    // ffmpeg lists these files' streams but no decoder of it reads them: an
    // animated WebP; a picture it can only write (Commodore 64 characters);
    // sound whose decoder it keeps to experiments (Sonic).
    QVERIFY2(ToolClips::runFfmpegQuietly(pictureSource + QStringList{"-c:v", "libwebp_anim", "-loop", "0",
                                                                     folder + "anim sticker.webp"},
                                         &error),
             qPrintable(error));
    QVERIFY2(ToolClips::runFfmpegQuietly(pictureSource + soundSource
                                             + QStringList{"-c:v", "a64multi", "-c:a", "aac", folder + "c64.nut"},
                                         &error),
             qPrintable(error));
    QVERIFY2(ToolClips::runFfmpegQuietly(pictureSource + soundSource
                                             + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "sonic",
                                                           "-strict", "-2", folder + "sonic.mkv"},
                                         &error),
             qPrintable(error));
    QVERIFY2(ToolClips::runFfmpegQuietly(soundSource
                                             + QStringList{"-c:a", "sonic", "-strict", "-2", folder + "sonic.mka"},
                                         &error),
             qPrintable(error));
    // Files that bring the join nothing it can use: subtitles alone, 19 s
    // long, and a still picture, which has no length.
    QVERIFY(TestFiles::write(folder + "lines.srt", "1\n00:00:01,000 --> 00:00:03,000\nHello\n\n"
                                                   "2\n00:00:17,000 --> 00:00:19,000\nBye\n"));
    QVERIFY2(
        ToolClips::runFfmpegQuietly({"-i", folder + "lines.srt", "-c:s", "copy", folder + "subtitles.mkv"}, &error),
        qPrintable(error));
    QVERIFY2(ToolClips::runFfmpegQuietly(pictureSource + QStringList{"-frames:v", "1", folder + "still.png"}, &error),
             qPrintable(error));
}

void TestVideoJionerWidget::unreadableFileIsNamed_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("reason");   // after "Conversion failed."

    QTest::newRow("sound among pictures") << QStringList{"a.mp4", "tune.m4a"} << "No picture was found in tune.m4a.";
    QTest::newRow("unreadable first file") << QStringList{"notes.mp4", "a.mp4"} << "No picture was found in notes.mp4.";
    QTest::newRow("random bytes") << QStringList{"a.mp4", "noise.mp4"} << "No picture was found in noise.mp4.";
    QTest::newRow("animated WebP first") << QStringList{"anim sticker.webp", "a.mp4"}
                                         << "No picture was found in anim sticker.webp.";
    QTest::newRow("animated WebP after a clip") << QStringList{"a.mp4", "anim sticker.webp"}
                                                << "No picture was found in anim sticker.webp.";
    QTest::newRow("animated WebP alone") << QStringList{"anim sticker.webp"}
                                         << "No picture was found in anim sticker.webp.";
    QTest::newRow("animated WebP among sound") << QStringList{"tune.m4a", "anim sticker.webp"}
                                               << "No picture was found in anim sticker.webp.";
    QTest::newRow("picture no decoder reads") << QStringList{"a.mp4", "c64.nut"}
                                              << "No picture was found in c64.nut.";
    QTest::newRow("sound no decoder reads") << QStringList{"sonic.mkv", "a.mp4"}
                                            << "The sound of sonic.mkv cannot be read.";
    QTest::newRow("sound no decoder reads among sound") << QStringList{"tune.m4a", "sonic.mka"}
                                                        << "The sound of sonic.mka cannot be read.";
    QTest::newRow("subtitles alone among sound") << QStringList{"tune.m4a", "subtitles.mkv"}
                                                 << "No picture or sound was found in subtitles.mkv.";
    QTest::newRow("subtitles alone") << QStringList{"subtitles.mkv"}
                                     << "No picture or sound was found in subtitles.mkv.";
    QTest::newRow("subtitles alone among pictures") << QStringList{"a.mp4", "subtitles.mkv"}
                                                    << "No picture was found in subtitles.mkv.";
    QTest::newRow("still picture after a clip") << QStringList{"a.mp4", "still.png"}
                                                << "The length of still.png cannot be read.";
    QTest::newRow("still picture alone") << QStringList{"still.png"} << "The length of still.png cannot be read.";
}

// Nothing is joined, and the first file that cannot be is named.
void TestVideoJionerWidget::unreadableFileIsNamed()
{
    QFETCH(QStringList, names);
    QFETCH(QString, reason);
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder(QString("unreadable-") + QTest::currentDataTag());
    for (const QString &name : names)
        QVERIFY(QFile::exists(folder + "/" + name) || QFile::copy(m_refusalInputs + "/" + name, folder + "/" + name));
    JoinCase::addFiles(session, page, folder, names);

    QCOMPARE(session.startAndWaitForMessage(), "Conversion failed.\n" + reason);
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(QDir(folder).entryList({"Join_file*"}), QStringList());
    QCOMPARE(JoinCase::workFolderEntries(), QStringList());
}

void TestVideoJionerWidget::joinThatCannotStartAfterItsProbeSaysSo()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("nostart");
    QCOMPARE(JoinCase::makeClips(folder, {{"a.mp4", 2}, {"b.mp4", 2}}), QString());
    JoinCase::addFiles(session, page, folder, {"a.mp4", "b.mp4"});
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
    QCOMPARE(JoinCase::makeClips(folder, {{"a.mp4", 30, true}, {"b.mkv", 30, true}}), QString());
    JoinCase::addFiles(session, page, folder, {"a.mp4", "b.mkv"});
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
