// The split page with the real ffmpeg on clips made here (a keyframe every
// second): loading a video learns its duration, the plan follows the edits,
// Start cuts the pieces by count or by seconds, and a run says how many
// pieces failed.
#include "services/settingsstore.h"
#include "tests/support/clipcopies.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/support/standinffmpeg.h"
#include "tests/toolkit/toolpagesession.h"
#include "toolkit/videospliterwidget.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {
// Picks path on the page and waits for the duration probe to end.
bool loadVideo(ToolPageSession &driver, VideoSpliterWidget &page, const QString &path)
{
    driver.chooseFiles({path});
    driver.click(page.addfileButton);
    return QTest::qWaitFor([&] { return page.startButton->buttonEnabled || !driver.messages.isEmpty(); }, 60000);
}

QList<double> pieceDurations(const QString &folder)
{
    QList<double> durations;
    const QStringList pieces = QDir(folder).entryList({"clip_segment_*"}, QDir::Files, QDir::Name);
    for (const QString &piece : pieces)
        durations << MediaProbe::probe(folder + "/" + piece).durationSeconds;
    return durations;
}
}

class TestVideoSpliterWidget : public QObject
{
    Q_OBJECT

private slots:
    void loadingAVideoFillsThePlan();
    void splits_data();
    void splits();
    void existingPieceNamesAreKept();
    void piecesOfAFileWithoutASuffix_data();
    void piecesOfAFileWithoutASuffix();
    void piecesOfALongNameFit();
    void badInputIsRefused();
    void namesAndTagsDoNotChangeTheLength_data();
    void namesAndTagsDoNotChangeTheLength();
    void probeReadsTheWholeOutput();
    void failedPiecesAreCounted();
    void fullDiskLeavesNoBrokenPiece();

private:
    QString makeTenSecondClip(const QString &folderName, const QString &fileName = QStringLiteral("clip.mp4"));

    ClipCopies m_clips;
};

QString TestVideoSpliterWidget::makeTenSecondClip(const QString &folderName, const QString &fileName)
{
    const QString path = TestSandbox::makeFolder(folderName) + "/" + fileName;
    ClipMaker::Options options;
    options.durationSeconds = 10;
    QString error;
    if (!m_clips.make(path, options, &error))
        qWarning("%s", qPrintable(error));
    return path;
}

void TestVideoSpliterWidget::loadingAVideoFillsThePlan()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(!page.startButton->buttonEnabled);
    const QString clip = makeTenSecondClip("plan");
    QVERIFY(loadVideo(driver, page, clip));

    QVERIFY(driver.messages.isEmpty());
    QCOMPARE(page.totalSeconds, qint64(10));
    QCOMPARE(page.filePathLabel->text(), clip);
    QCOMPARE(getSettingValue("addVideoPath"), QFileInfo(clip).absolutePath() + "/");
    QCOMPARE(page.countLineEdit->text(), QString("2"));
    QCOMPARE(page.timesLineEdit->text(), QString("5"));
    QVERIFY(page.countLineEdit->isEnabled());
    QVERIFY(!page.timesLineEdit->isEnabled());
    QVERIFY(!page.countButton->buttonEnabled);   // the selected option
    QVERIFY(!host.overlayShown);
    QVERIFY(host.texts.contains("Loading..."));

    page.countLineEdit->setText("3");
    QCOMPARE(page.segmentLength, 4);
    QVERIFY(page.countHintLabel->text().endsWith("00:00:10 , The each segment video will be divided into :00:00:04"));
    QVERIFY(page.timesHintLabel->text().endsWith(" , It will split to 3 files."));

    driver.click(page.timesButton);
    QCOMPARE(page.splitMode, 1);
    QVERIFY(page.timesLineEdit->isEnabled());
    QVERIFY(!page.countLineEdit->isEnabled());
    page.timesLineEdit->setText("3");
    QCOMPARE(page.segmentCount, 4);

    page.resetPage();
    QVERIFY(page.videoFilePath.isEmpty());
    QVERIFY(page.filePathLabel->text().isEmpty());
    QVERIFY(!page.startButton->buttonEnabled);
    QVERIFY(page.countButton->buttonEnabled && page.timesButton->buttonEnabled);
}

void TestVideoSpliterWidget::splits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("bySeconds");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<double>>("durations");

    QTest::newRow("by count 3") << "clip.mp4" << 10.0 << false << "3" << QList<double>{4, 4, 2};
    QTest::newRow("by seconds 4") << "clip.mp4" << 10.0 << true << "4" << QList<double>{4, 4, 2};
    QTest::newRow("by seconds 20") << "clip.mp4" << 10.0 << true << "20" << QList<double>{10};
    // The plan counts whole seconds; the last piece takes what is left.
    QTest::newRow("30.9 s of sound by count 3") << "clip.wav" << 30.9 << false << "3" << QList<double>{10, 10, 10.9};
    QTest::newRow("30.9 s of sound by seconds 15") << "clip.wav" << 30.9 << true << "15"
                                                   << QList<double>{15, 15.9};
}

void TestVideoSpliterWidget::splits()
{
    QFETCH(QString, input);
    QFETCH(double, seconds);
    QFETCH(bool, bySeconds);
    QFETCH(QString, value);
    QFETCH(QList<double>, durations);
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString clip = TestSandbox::makeFolder(QString("split-") + QTest::currentDataTag()) + "/" + input;
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    options.audioOnly = QFileInfo(clip).suffix() == "wav";
    QVERIFY(m_clips.make(clip, options));
    QVERIFY(loadVideo(driver, page, clip));
    if (bySeconds)
        driver.click(page.timesButton);
    (bySeconds ? page.timesLineEdit : page.countLineEdit)->setText(value);

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    const QList<double> actual = pieceDurations(QFileInfo(clip).absolutePath());
    QCOMPARE(actual.size(), durations.size());
    for (int i = 0; i < durations.size(); ++i)
        QVERIFY2(qAbs(actual.at(i) - durations.at(i)) < 0.15, qPrintable(QString("piece %1: %2 s").arg(i).arg(actual.at(i))));
    const MediaProbe whole = MediaProbe::probe(clip);
    const QFileInfo source(clip);
    const MediaProbe first = MediaProbe::probe(source.absolutePath() + "/clip_segment_0." + source.suffix());
    QCOMPARE(first.count("video"), whole.count("video"));
    QCOMPARE(first.count("audio"), 1);
    QCOMPARE(whole.durationSeconds, seconds);   // the input stays as it was
}

void TestVideoSpliterWidget::existingPieceNamesAreKept()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString clip = makeTenSecondClip("names");
    const QString folder = QFileInfo(clip).absolutePath();
    QVERIFY(TestFiles::write(folder + "/clip_segment_0.mp4", "a file of the user's"));
    QVERIFY(loadVideo(driver, page, clip));

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    QCOMPARE(TestFiles::read(folder + "/clip_segment_0.mp4"), QByteArray("a file of the user's"));
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_0 (0).mp4").ok);
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_1.mp4").ok);

    // The same split again writes new names.
    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_0 (1).mp4").ok);
    QVERIFY(MediaProbe::probe(folder + "/clip_segment_1 (0).mp4").ok);
}

void TestVideoSpliterWidget::piecesOfAFileWithoutASuffix_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::newRow("mp4") << "mp4" << "mp4";
    QTest::newRow("matroska") << "matroska" << "mkv";
    QTest::newRow("mpegts") << "mpegts" << "ts";
}

void TestVideoSpliterWidget::piecesOfAFileWithoutASuffix()
{
    QFETCH(QString, format);
    QFETCH(QString, extension);
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString made = makeTenSecondClip(QString("nosuffix-") + QTest::currentDataTag());
    const QString folder = QFileInfo(made).absolutePath();
    const QString clip = folder + "/lecture";
    QVERIFY(ClipMaker::runFfmpeg({"-nostdin", "-i", made, "-c", "copy", "-f", format, clip}));
    QVERIFY(loadVideo(driver, page, clip));

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    for (const QString &piece : {"/lecture_segment_0.", "/lecture_segment_1."}) {
        const MediaProbe probe = MediaProbe::probe(folder + piece + extension);
        QVERIFY2(probe.ok, qPrintable(piece + extension + ": " + probe.error));
        QCOMPARE(probe.count("video"), 1);
        QCOMPARE(probe.count("audio"), 1);
    }
}

void TestVideoSpliterWidget::piecesOfALongNameFit()
{
    // 250 bytes of two-byte characters: a cut by bytes would split one.
    const QString stem(123, QChar(0xe9));
    const QString clip = makeTenSecondClip("longname", stem + ".mp4");
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(loadVideo(driver, page, clip));

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    const QDir folder = QFileInfo(clip).dir();
    const QStringList pieces = folder.entryList({"*_segment_*"}, QDir::Files, QDir::Name);
    QCOMPARE(pieces, (QStringList{stem.left(120) + "_segment_0.mp4", stem.left(120) + "_segment_1.mp4"}));
    for (const QString &piece : pieces) {
        QVERIFY(QFile::encodeName(piece).size() <= 255);
        QVERIFY(MediaProbe::probe(folder.filePath(piece)).ok);
    }
}

void TestVideoSpliterWidget::badInputIsRefused()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString good = makeTenSecondClip("bad");
    QVERIFY(loadVideo(driver, page, good));
    page.countLineEdit->setText("4");

    const QString bad = QFileInfo(good).absolutePath() + "/notes.mp4";
    QVERIFY(TestFiles::write(bad, "this is not a video\n"));
    driver.chooseFiles({bad});
    driver.click(page.addfileButton);
    QCOMPARE(driver.waitForMessage(), QString("Read file failed, Please try again."));
    QVERIFY(!host.overlayShown);
    QVERIFY(!page.startButton->buttonEnabled);
    QVERIFY(page.videoFilePath.isEmpty());
    QVERIFY(page.filePathLabel->text().isEmpty());
    QCOMPARE(page.totalSeconds, qint64(0));
    QCOMPARE(page.countLineEdit->text(), QString("4"));   // the edits keep what they held
    QVERIFY(page.countHintLabel->text().contains("00:00:00"));
}

void TestVideoSpliterWidget::namesAndTagsDoNotChangeTheLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("name like the duration line") << "Duration: 00:30:00, part 1.mp4" << QString();
    QTest::newRow("name in words") << "Talk (Duration: 5 min).mp4" << QString();
    QTest::newRow("title tag") << "workout.mp4" << "Workout - Duration: 20 minutes";
}

void TestVideoSpliterWidget::namesAndTagsDoNotChangeTheLength()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString folder = TestSandbox::makeFolder(QString("tricky-") + QTest::currentDataTag());
    ClipMaker::Options options;
    options.durationSeconds = 4;
    options.title = title;
    QVERIFY(m_clips.make(folder + "/" + name, options));
    QVERIFY(loadVideo(driver, page, folder + "/" + name));
    QCOMPARE(driver.messages, QStringList());
    QCOMPARE(page.totalSeconds, qint64(4));
    QVERIFY(page.timesHintLabel->text().contains("The current video duration is: 00:00:04"));
    page.countLineEdit->setText("2");

    QCOMPARE(driver.startAndWaitForMessage(), QString("Splite completed."));
    const QStringList pieces = QDir(folder).entryList({"*_segment_*"}, QDir::Files, QDir::Name);
    QCOMPARE(pieces.size(), 2);
    for (const QString &piece : pieces) {
        const double seconds = MediaProbe::probe(folder + "/" + piece).durationSeconds;
        QVERIFY2(qAbs(seconds - 2) < 0.15, qPrintable(QString("%1: %2 s").arg(piece).arg(seconds)));
    }
}

void TestVideoSpliterWidget::probeReadsTheWholeOutput()
{
    const QString folder = TestSandbox::makeFolder("pieces");
    const QString marker = folder + "/second-piece";
    StandInFfmpeg probe(StandInFfmpeg::probeInTwoPieces(marker));
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    QVERIFY(TestFiles::write(folder + "/clip.mp4", "picked, not read"));
    QSignalSpy output(&page.ffmpegProcess, &QProcess::readyReadStandardOutput);
    driver.chooseFiles({folder + "/clip.mp4"});
    driver.click(page.addfileButton);
    QVERIFY(output.wait(60000));   // the page has read the first piece
    QVERIFY(TestFiles::write(marker, ""));

    QVERIFY(QTest::qWaitFor([&] { return page.startButton->buttonEnabled || !driver.messages.isEmpty(); }, 60000));
    QCOMPARE(driver.messages, QStringList());
    QCOMPARE(page.totalSeconds, qint64(30));
    QCOMPARE(page.countLineEdit->text(), QString("2"));
}

void TestVideoSpliterWidget::failedPiecesAreCounted()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString clip = makeTenSecondClip("failed");
    QVERIFY(loadVideo(driver, page, clip));
    page.countLineEdit->setText("3");
    QVERIFY(QFile::rename(clip, clip + ".moved"));   // gone before Start

    QCOMPARE(driver.startAndWaitForMessage(), QString("3 of 3 segments failed."));
    QVERIFY(page.startButton->buttonEnabled);
    QVERIFY(pieceDurations(QFileInfo(clip).absolutePath()).isEmpty());
}

void TestVideoSpliterWidget::fullDiskLeavesNoBrokenPiece()
{
    RecordingToolHost host;
    VideoSpliterWidget page(nullptr);
    ToolPageSession driver(&page);
    const QString folder = TestSandbox::makeFolder("fulldisk");
    const QString clip = folder + "/clip.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 10;
    options.size = QSize(1280, 720);
    QVERIFY(ClipMaker::make(clip, options));
    QVERIFY(TestFiles::write(folder + "/clip_segment_1.mp4", "a file of the user's"));
    QVERIFY(loadVideo(driver, page, clip));
    StandInFfmpeg fullDisk(StandInFfmpeg::installedWithFileLimit(100));

    QCOMPARE(driver.startAndWaitForMessage(), QString("2 of 2 segments failed."));
    QCOMPARE(QDir(folder).entryList({"clip_segment_*"}), QStringList{"clip_segment_1.mp4"});
    QCOMPARE(TestFiles::read(folder + "/clip_segment_1.mp4"), QByteArray("a file of the user's"));
}

POMAREL_TEST_MAIN(TestVideoSpliterWidget)
#include "test_videospliterwidget.moc"
