// The join page with the real ffmpeg on clips made here (a keyframe every
// second): files of one suffix join by stream copy through a concat list in
// a private folder, mixed files through the concat filter, a list join that
// fails falls back to the filter, and only the filter's failure is reported.
#include "services/folders.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/support/standinffmpeg.h"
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
struct Clip
{
    QString name;
    double seconds;
    bool withAudio;
};
}
Q_DECLARE_METATYPE(Clip)

namespace {
// Only a last guard for a tool to start or end; the probe of every input comes
// before the join starts.
const int kToolGuardMs = 120000;

// Makes the clips in a new folder; empty on success, else ffmpeg's complaint.
QString makeClips(const QString &folder, const QList<Clip> &clips)
{
    for (const Clip &clip : clips) {
        ClipMaker::Options options;
        options.durationSeconds = clip.seconds;
        options.withAudio = clip.withAudio;
        QString error;
        if (!ClipMaker::make(folder + "/" + clip.name, options, &error))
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
    void differentStreamsJoinByTheFilter_data();
    void differentStreamsJoinByTheFilter();
    void fileWithoutPictureIsRefused();
    void stoppingLeavesNoFfmpeg();
};

void TestVideoJionerWidget::joins_data()
{
    QTest::addColumn<QList<Clip>>("clips");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("videoCodec");

    QTest::newRow("same suffix, case apart") << QList<Clip>{{"a.MP4", 2, true}, {"b.mp4", 3, true}} << 0
                                             << "Join_file.mp4" << "h264";
    QTest::newRow("one file") << QList<Clip>{{"a.mkv", 5, true}} << 0 << "Join_file.mkv" << "h264";
    QTest::newRow("mixed") << QList<Clip>{{"a.mp4", 2, true}, {"b.mkv", 3, true}} << 1 << "Join_file.mp4"
                           << "h264";
    QTest::newRow("mixed, webm first") << QList<Clip>{{"a.webm", 3, true}, {"b.mp4", 2, true}} << 1
                                       << "Join_file.mp4" << "h264";
}

void TestVideoJionerWidget::joins()
{
    QFETCH(QList<Clip>, clips);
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
    const MediaProbe probe = MediaProbe::probe(page.outputFilePath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
    QTEST(probe.codecOf("video"), "videoCodec");
    double total = 0;
    for (const Clip &clip : clips)
        total += clip.seconds;
    QVERIFY2(qAbs(probe.durationSeconds - total) < 0.25, qPrintable(QString::number(probe.durationSeconds)));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    // The filter's progress runs against the sum of the inputs' durations.
    const QRegularExpression progress("^Converting\\.\\.\\.\\d+\\.\\d\\d%$");
    if (method == 1)
        QVERIFY2(!host.texts.filter(progress).isEmpty(), qPrintable(host.texts.join(" | ")));
    QCOMPARE(TestFiles::read(cache + "/join.txt"), QByteArray("the user's list"));
    QCOMPARE(TestFiles::read(cache + "/segment_0.mp4"), QByteArray("the user's video"));
    QCOMPARE(workFolderEntries(), QStringList());

    // The next join writes the next free name.
    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QCOMPARE(page.outputFilePath, folder + "/" + output.replace("Join_file", "Join_file(0)"));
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

void TestVideoJionerWidget::differentStreamsJoinByTheFilter_data()
{
    QTest::addColumn<QList<Clip>>("clips");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("audioStreams");

    QTest::newRow("silent 360p, then 720p with sound")
        << QList<Clip>{{"a.mp4", 2, false}, {"b.mp4", 3, true}} << QList<QSize>{{640, 360}, {1280, 720}} << 1;
    QTest::newRow("with sound, then silent")
        << QList<Clip>{{"a.mkv", 2, true}, {"b.mkv", 3, false}} << QList<QSize>{{320, 240}, {320, 240}} << 1;
    QTest::newRow("silent, two sizes")
        << QList<Clip>{{"a.mp4", 2, false}, {"b.mp4", 3, false}} << QList<QSize>{{320, 240}, {640, 360}} << 0;
}

void TestVideoJionerWidget::differentStreamsJoinByTheFilter()
{
    QFETCH(QList<Clip>, clips);
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, audioStreams);
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder(QString("streams-") + QTest::currentDataTag());
    QStringList names;
    for (int i = 0; i < clips.size(); ++i) {
        ClipMaker::Options options;
        options.durationSeconds = clips.at(i).seconds;
        options.withAudio = clips.at(i).withAudio;
        options.size = sizes.at(i);
        QVERIFY(ClipMaker::make(folder + "/" + clips.at(i).name, options));
        names << clips.at(i).name;
    }
    addFiles(session, page, folder, names);

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion completed."));
    QCOMPARE(page.joinMethod, 1);
    const MediaProbe probe = MediaProbe::probe(page.outputFilePath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), audioStreams);
    QCOMPARE(probe.videoSize, sizes.first());
    QVERIFY2(qAbs(probe.durationSeconds - 5) < 0.25, qPrintable(QString::number(probe.durationSeconds)));
    // The picture keeps the first clip's size to its end.
    const QString lastFrame = folder + "/last.png";
    QVERIFY(ClipMaker::extractFrame(page.outputFilePath, lastFrame, 4.5));
    QCOMPARE(QImage(lastFrame).size(), sizes.first());
}

void TestVideoJionerWidget::fileWithoutPictureIsRefused()
{
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    const QString folder = TestSandbox::makeFolder("nopicture");
    QCOMPARE(makeClips(folder, {{"a.mp4", 2, true}}), QString());
    ClipMaker::Options tune;
    tune.audioOnly = true;
    QVERIFY(ClipMaker::make(folder + "/tune.m4a", tune));
    addFiles(session, page, folder, {"a.mp4", "tune.m4a"});

    QCOMPARE(session.startAndWaitForMessage(), QString("Conversion failed.\nNo picture was found in tune.m4a."));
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
