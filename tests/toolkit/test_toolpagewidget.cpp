// The tool page frame: reading ffmpeg's output into the progress figure,
// output names, judging a job by its exit and its output, a failed start,
// and the list keys.
#include "download/ffmpegoutputreader.h"
#include "tests/support/clipmaker.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/support/standinffmpeg.h"
#include "toolkit/toolpagewidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {
// The least page: records its finishes and opens the frame's steps to the test.
class FramePage : public ToolPageWidget
{
public:
    // Gives the frame the only widgets these tests touch: a start button and a three-column list
    // with extended selection, which listKeys needs for Ctrl+A to select both rows.
    FramePage()
        : ToolPageWidget(nullptr)
    {
        startButton = new MyTempButton2(this);
        fileListTreeWidget = new QTreeWidget(this);
        fileListTreeWidget->setColumnCount(3);
        fileListTreeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    // The page hooks do nothing, so only the frame's own behaviour is under test.
    void resetPage() override {}
    void updateStyle() override {}
    void updateLayout() override {}
    // The frame calls this when a job ends; a start that failed arrives as -1. The output is
    // judged with the threshold and smallOutput set at that moment, which judgesExitAndSize sets
    // before each run.
    void ffmpegProcess_Finished(int index) override
    {
        finishedCodes.append(index);
        judged = judgeOutputFile(threshold, smallOutput);
    }

    // Starts ffmpeg with the arguments.
    bool startJob(const QStringList &arguments)
    {
        // A job holds the write lock while it runs; if it is taken, nothing starts and false comes
        // back without waiting.
        if (!processLock.tryLockForWrite())
            return false;
        // "Working" is the overlay text until a figure replaces it, which
        // namesAndTagsDoNotMoveTheFigure allows as the last text.
        startFFmpegJob(arguments, QStringLiteral("Working"));
        return true;
    }

    // Runs ffmpeg with the arguments to its end (or failed start).
    bool runJob(const QStringList &arguments)
    {
        // The count is taken before the start, so a finish from an earlier job is not taken for
        // this one's.
        const int before = finishedCodes.size();
        return startJob(arguments) && waitForFinish(before);
    }

    // Waits for the job after the first before ones to end.
    bool waitForFinish(int before)
    {
        // Gives up after 60 s and returns false.
        return QTest::qWaitFor([&] { return finishedCodes.size() > before; }, 60000);
    }

    using ToolPageWidget::appendFileRows;
    using ToolPageWidget::jobFailedToStart;
    using ToolPageWidget::nextOutputPath;
    using ToolPageWidget::readDuration;
    using ToolPageWidget::showProgress;

    // One entry per finished job, in order; judged holds only the latest verdict.
    QList<int> finishedCodes;
    bool judged = false;
    // Starts at the frame's own threshold, so tests that do not set it judge as a real page does.
    qint64 threshold = ToolPageWidget::outputThreshold;
    SmallOutput smallOutput = SmallOutput::Keep;
};

// The input the jobs of the stand-in listings are given.
const QString kInput = QStringLiteral("/v/a.mp4");

// A failed open ends only this helper, with the failure recorded; the calling test goes on.
void writeBytes(const QString &path, int size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}
}

class TestToolPageWidget : public QObject
{
    Q_OBJECT

private slots:
    void readsDurationOnce_data();
    void readsDurationOnce();
    void longOutputWithoutDurationIsNotReadAgain();
    void progressFigure_data();
    void progressFigure();
    void progressOfAChunkShowsTheLastTime();
    void namesAndTagsDoNotMoveTheFigure();
    void lineCutBetweenReadsIsReadWhole();
    void outputNames_data();
    void outputNames();
    void danglingLinkTakesItsName();
    void longNamesFit_data();
    void longNamesFit();
    void writeFailuresAreReadAtLineStarts();
    void judgesExitAndSize_data();
    void judgesExitAndSize();
    void missingFfmpegIsAFailedJob();
    void listKeys();
};

// Each row prints an optional input header and then the chunk, for a job given -i kInput.
void TestToolPageWidget::readsDurationOnce_data()
{
    QTest::addColumn<QString>("listedAs");   // the input whose header comes first; none when empty
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<qint64>("duration");
    QTest::newRow("duration line") << kInput << "  Duration: 00:02:05.04, start: 0.000000, bitrate: 12 kb/s"
                                   << qint64(125);
    // The clock is read even when no ", start" follows it: 10 s.
    QTest::newRow("without comma") << kInput << "  Duration: 00:00:10.00" << qint64(10);
    // A length that is not a clock leaves the duration at 0.
    QTest::newRow("not a clock") << kInput << "  Duration: N/A, start: 0.0" << qint64(0);
    // Only the line after the header of the input the job was given counts.
    QTest::newRow("without its header") << QString() << "  Duration: 00:02:05.04, start: 0.000000" << qint64(0);
    QTest::newRow("under another input") << "/v/b.mp4" << "  Duration: 00:02:05.04, start: 0.000000" << qint64(0);
    // With no header at all, a status line of 51 frames gives 3600 and one of 50 frames gives 0,
    // so the cut-over lies between those two frame counts.
    QTest::newRow("51 frames") << QString() << "frame=   51 fps= 25 q=-1.0 size= 1kB time=00:00:02.00 bitrate="
                               << qint64(3600);
    QTest::newRow("50 frames") << QString() << "frame=   50 fps= 25 q=-1.0 size= 1kB time=00:00:02.00 bitrate="
                               << qint64(0);
    // 900 frames, yet 0, because the status line is not the chunk's first line.
    QTest::newRow("status line later in the chunk") << QString() << "x\nframe=  900 fps= 25 time=00:00:02.00"
                                                    << qint64(0);
}

// Once a length is read, readDuration turns down a later Duration line and keeps the first value,
// so a job's length is read only once.
void TestToolPageWidget::readsDurationOnce()
{
    QFETCH(QString, listedAs);
    QFETCH(QString, chunk);
    QFETCH(qint64, duration);
    const QString listing = TestSandbox::makeFolder(QStringLiteral("listing %1").arg(QTest::currentDataTag()))
                            + "/listing.txt";
    const QString header = listedAs.isEmpty() ? QString() : "Input #0, mov,mp4, from '" + listedAs + "':\n";
    QVERIFY(TestFiles::write(listing, (header + chunk + "\n").toUtf8()));
    StandInFfmpeg ffmpeg("cat '" + listing.toUtf8() + "'\n");
    RecordingToolHost host;
    FramePage page;
    QVERIFY(page.runJob({"-i", kInput}));
    QCOMPARE(page.videoDuration, duration);
    // Reading the length puts no "Converting" text on the overlay.
    QVERIFY(host.texts.filter("Converting").isEmpty());
    if (duration > 0)
        QVERIFY(!page.readDuration("  Duration: 00:09:00.00, start"));
    QCOMPARE(page.videoDuration, duration);
}

// A job's long output that lists no length: each chunk is read as it comes,
// on top of what was read, and the output is never read again; the next
// chunk alone brings the length.
void TestToolPageWidget::longOutputWithoutDurationIsNotReadAgain()
{
    const QString listing = TestSandbox::makeFolder(QStringLiteral("long listing")) + "/listing.txt";
    QByteArray text = "Input #0, mov,mp4, from '" + kInput.toUtf8() + "':\n  Metadata:\n";
    // 20000 metadata lines make the output far larger than a single read brings in.
    for (int line = 0; line < 20000; ++line)
        text += "    comment         : line " + QByteArray::number(line) + "\n";
    QVERIFY(TestFiles::write(listing, text));
    StandInFfmpeg ffmpeg("cat '" + listing.toUtf8() + "'\n");
    RecordingToolHost host;
    FramePage page;
    QVERIFY(page.runJob({"-i", kInput}));
    QCOMPARE(page.videoDuration, qint64(0));
    // After that long output, a lone Duration line still gives 7 s, so nothing kept from the
    // earlier chunks blocks it.
    QVERIFY(page.readDuration("  Duration: 00:00:07.00, start: 0.000000, bitrate: 1 kb/s\n"));
    QCOMPARE(page.videoDuration, qint64(7));
}

// The figure is seconds over duration in percent with two decimals: 1205 of 10000 gives 12.05, 7
// of 10000 keeps its leading zero as 0.07, and the end or past it is held at 99.99, so 100 is
// never shown.
void TestToolPageWidget::progressFigure_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("figure");
    QTest::newRow("half") << qint64(5) << qint64(10) << "50.00";
    QTest::newRow("hundredths") << qint64(1205) << qint64(10000) << "12.05";
    QTest::newRow("leading zero") << qint64(7) << qint64(10000) << "0.07";
    QTest::newRow("the end") << qint64(10) << qint64(10) << "99.99";
    QTest::newRow("past the end") << qint64(11) << qint64(10) << "99.99";
}

void TestToolPageWidget::progressFigure()
{
    QFETCH(qint64, seconds);
    QFETCH(qint64, duration);
    QFETCH(QString, figure);
    QCOMPARE(FfmpegOutputReader::percentFigure(seconds, duration), figure);
}

// A chunk holding several status lines split by carriage returns shows the last readable time, 5 s
// of 10, which is 50.00; the time=N/A line neither resets nor changes it.
void TestToolPageWidget::progressOfAChunkShowsTheLastTime()
{
    RecordingToolHost host;
    FramePage page;
    page.videoDuration = 10;
    page.showProgress("frame= 100 fps= 25 q=1 size= 2kB time=00:00:02.00 bitrate= 1kbits/s\r"
                      "frame= 125 fps= 25 q=1 size= 3kB time=00:00:05.00 bitrate= 1kbits/s\r"
                      "frame= 130 fps= 25 q=1 size= 3kB time=N/A bitrate= 1kbits/s\r");
    QCOMPARE(host.overlayText, QStringLiteral("Converting...50.00%"));
    // Only readable times are returned, in whole seconds: 1.50 gives 1, and N/A gives no entry.
    QCOMPARE(FfmpegOutputReader::statusTimes("frame= 1 time=00:00:01.50 bitrate=\rframe= 2 time=N/A bitrate="),
             QList<qint64>{1});
}

void TestToolPageWidget::namesAndTagsDoNotMoveTheFigure()
{
    const QString folder = TestSandbox::makeFolder("tricky");
    // The file name and the title both carry text shaped like Duration, time and frame lines, and
    // both appear in the listing that ffmpeg prints.
    const QString clip = folder + "/Duration: 00:30:00, time=00:59:00 bitrate=.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 4;
    options.title = "Workout - Duration: 20 minutes, frame= 1 time=00:50:00 bitrate= 1kbits/s";
    QVERIFY(ClipMaker::make(clip, options));
    RecordingToolHost host;
    FramePage page;
    QVERIFY(page.runJob({"-i", clip, "-c", "copy", folder + "/copy.mkv"}));
    // The real 4 s header wins over the 00:30:00 in the name and the 20 minutes in the title.
    QCOMPARE(page.videoDuration, qint64(4));
    // A busy machine may hand the whole output in one read, and a read that
    // finds the length shows no figure.
    const QStringList figures{QStringLiteral("Working"), QStringLiteral("Converting...99.99%")};
    QVERIFY2(figures.contains(host.overlayText), qPrintable(host.overlayText));

    // With the length known before the job (as a probe finds it), every
    // line of the job goes to the figure: only status lines may move it.
    host.texts.clear();
    // With 400 s given, copying the 4 s clip ends at 4/400, which is 1.00%; a figure above 1 would
    // mean a name or title line was read as status. mid(13) strips "Converting..." and chopped(1)
    // drops the '%'.
    page.videoDuration = 400;
    // A new output name, since copy.mkv is left from the first run.
    QVERIFY(page.runJob({"-i", clip, "-c", "copy", folder + "/copy (0).mkv"}));
    QCOMPARE(host.overlayText, QStringLiteral("Converting...1.00%"));
    for (const QString &text : qAsConst(host.texts))
        QVERIFY2(!text.startsWith("Converting...") || text.mid(13).chopped(1).toDouble() <= 1, qPrintable(text));
}

void TestToolPageWidget::lineCutBetweenReadsIsReadWhole()
{
    // The first read ends within the input's name, the second begins with
    // the rest of it.
    const QString marker = TestSandbox::makeFolder("cut-line") + "/second-piece";
    // The header is printed cut inside the input's name. The second piece starts with "Duration:
    // 05:00:00.00", which read alone would look like a length line; read joined to the first piece
    // it gives the true 4 s.
    StandInFfmpeg ffmpeg("printf \"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/v/Talk (\"\n"
                         "while [ ! -e '" + marker.toUtf8() + "' ]; do sleep 0.05; done\n"
                         "printf \"Duration: 05:00:00.00, part 1).mp4':\\n"
                         "  Duration: 00:00:04.00, start: 0.000000, bitrate: 120 kb/s\\n"
                         "frame=   50 fps=0.0 q=-1.0 size=  1kB time=00:00:02.00 bitrate= 1kbits/s speed=1x\\r\"\n");
    RecordingToolHost host;
    FramePage page;
    QSignalSpy output(&page.ffmpegProcess, &QProcess::readyReadStandardOutput);
    QVERIFY(page.startJob({"-i", "/v/Talk (Duration: 05:00:00.00, part 1).mp4"}));
    // The marker is written only after the first read, so the cut falls between two reads.
    QVERIFY(output.wait(60000));   // the page has read the first piece
    QVERIFY(TestFiles::write(marker, ""));
    QVERIFY(page.waitForFinish(0));
    QCOMPARE(page.videoDuration, qint64(4));
}

// Names are the stem plus tag and extension; a taken name gets " (n)" with the lowest free n from
// 0, e.g. clip.mkv and clip (0).mkv taken gives clip (1).mkv. The suffix comes from the file name
// only, never the folder, and the extension's case is kept as given.
void TestToolPageWidget::outputNames_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free name") << "v/clip.mp4" << QStringList{"v/clip.mp4"} << "" << "mkv" << "v/clip.mkv";
    QTest::newRow("same container") << "v/clip.mp4" << QStringList{"v/clip.mp4"} << "" << "mp4" << "v/clip (0).mp4";
    QTest::newRow("first free number") << "v/clip.mp4" << QStringList{"v/clip.mp4", "v/clip.mkv", "v/clip (0).mkv"}
                                       << "" << "mkv" << "v/clip (1).mkv";
    QTest::newRow("tag") << "v/clip.MP4" << QStringList{"v/clip.MP4", "v/clip_Rotate90.MP4"} << "_Rotate90" << "MP4"
                         << "v/clip_Rotate90 (0).MP4";
    QTest::newRow("folder holds the suffix") << "x.mp4 files/a.mp4" << QStringList{"x.mp4 files/a.mp4"} << "_cut"
                                             << "mp4" << "x.mp4 files/a_cut.mp4";
    QTest::newRow("no suffix") << "v/clip" << QStringList{"v/clip"} << "" << "mkv" << "v/clip.mkv";
    // The user's text is never read as a pattern.
    QTest::newRow("percent signs") << "v/pct%2x%1.mp4" << QStringList{"v/pct%2x%1.mp4", "v/pct%2x%1_cut.mp4"}
                                   << "_cut" << "mp4" << "v/pct%2x%1_cut (0).mp4";
    QTest::newRow("percent signs in the tag") << "v/a.mp4" << QStringList{"v/a_%1.mp4"} << "_%1" << "mp4"
                                              << "v/a_%1 (0).mp4";
}

void TestToolPageWidget::outputNames()
{
    QFETCH(QString, input);
    QFETCH(QStringList, existing);
    QFETCH(QString, tag);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    const QString folder = TestSandbox::makeFolder(QTest::currentDataTag());
    // Makes sub-folders such as "x.mp4 files" before writing into them.
    for (const QString &name : existing) {
        QDir(folder).mkpath(QFileInfo(folder + '/' + name).path());
        writeBytes(folder + '/' + name, 10);
    }
    FramePage page;
    QCOMPARE(page.nextOutputPath(folder + '/' + input, tag, extension), folder + '/' + expected);
    // The chosen path is also stored as the page's output path.
    QCOMPARE(page.outputFilePath, folder + '/' + expected);
}

void TestToolPageWidget::danglingLinkTakesItsName()
{
    const QString folder = TestSandbox::makeFolder("dangling");
    // The link points at a file that does not exist, yet its name counts as taken, so " (0)" is
    // added.
    QVERIFY(QFile::link(folder + "/gone.mp4", folder + "/clip_cut.mp4"));
    FramePage page;
    QCOMPARE(page.nextOutputPath(folder + "/clip.mp4", "_cut", "mp4"), folder + "/clip_cut (0).mp4");
}

// Names are held to 255 bytes. ASCII: 241 + "_segment_0" (10) + ".mp4" (4) = 255. The é case keeps
// 120 × 2 = 240 bytes plus 14 = 254, since 121 would make 256. The emoji case keeps 120 UTF-16
// units, which is 60 whole pairs = 240 bytes, plus 13 = 253. "_cut" fits whole at 254, and " (0)"
// costs 3 stem bytes: 243 + 12 = 255.
void TestToolPageWidget::longNamesFit_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("firstNameTaken");
    QTest::addColumn<QString>("expectedStem");
    const QString ascii(246, QLatin1Char('a'));
    const QString twoByte = QString(123, QChar(0xe9));   // é
    const QString fourByte = QString::fromUtf8("\xf0\x9f\x98\x80").repeated(61);   // an emoji, a surrogate pair
    QTest::newRow("ascii") << ascii << "_segment_0" << false << ascii.left(241);
    QTest::newRow("two-byte characters at the cut") << twoByte << "_segment_0" << false << twoByte.left(120);
    QTest::newRow("four-byte characters at the cut") << fourByte << "_Rotate90" << false << fourByte.left(120);
    QTest::newRow("a name that fits stays whole") << ascii << "_cut" << false << ascii;
    QTest::newRow("a numbered name fits too") << ascii << "_cut" << true << ascii.left(243);
}

void TestToolPageWidget::longNamesFit()
{
    QFETCH(QString, stem);
    QFETCH(QString, tag);
    QFETCH(bool, firstNameTaken);
    QFETCH(QString, expectedStem);
    const QString folder = TestSandbox::makeFolder(QTest::currentDataTag()) + '/';
    // Precondition: the input name itself stays within 250 bytes.
    QVERIFY(QFile::encodeName(stem + ".mp4").size() <= 250);
    if (firstNameTaken)
        writeBytes(folder + stem + tag + ".mp4", 10);
    FramePage page;

    const QString output = page.nextOutputPath(folder + stem + ".mp4", tag, "mp4");
    const QString ending = firstNameTaken ? " (0).mp4" : ".mp4";
    QCOMPARE(output, folder + expectedStem + tag + ending);
    // The limit is in encoded bytes, and the file must really be creatable under that name.
    QVERIFY(QFile::encodeName(QFileInfo(output).fileName()).size() <= 255);
    QFile file(output);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
}

// A write-failure phrase counts only at the start of a line, after \n or \r; inside a quoted input
// name or the normal summary line it does not.
void TestToolPageWidget::writeFailuresAreReadAtLineStarts()
{
    QVERIFY(FfmpegOutputReader::reportsWriteFailure("video:113kB\nError closing file a.mp4: File too large\n"));
    QVERIFY(FfmpegOutputReader::reportsWriteFailure("frame= 9\rav_interleaved_write_frame(): No space left on device"));
    QVERIFY(!FfmpegOutputReader::reportsWriteFailure("Input #0, mov, from 'Error closing file .mp4':\n"));
    QVERIFY(!FfmpegOutputReader::reportsWriteFailure("video:113kB audio:51kB muxing overhead: 3.8%\n"));
}

// With the default threshold, 1025 bytes succeed and 1024 do not. A small output is deleted only
// under Delete. A nonzero exit or a reported write failure fails the job and removes its output
// even under Keep. A file that was there before and that the job did not write is kept at its
// size.
void TestToolPageWidget::judgesExitAndSize_data()
{
    QTest::addColumn<int>("written");   // bytes the job writes, -1 for none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("before");   // bytes of a file there before the job, -1 for none
    QTest::addColumn<bool>("deleteSmall");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<bool>("fileKept");
    QTest::newRow("above the threshold") << 1025 << 0 << "" << -1 << true << true << true;
    QTest::newRow("at the threshold, kept") << 1024 << 0 << "" << -1 << false << false << true;
    QTest::newRow("at the threshold, deleted") << 1024 << 0 << "" << -1 << true << false << false;
    QTest::newRow("no output") << -1 << 0 << "" << -1 << true << false << false;
    QTest::newRow("exit code 1 with a large output") << 4096 << 1 << "" << -1 << true << false << false;
    QTest::newRow("exit code 1, keep form") << 204800 << 1 << "" << -1 << false << false << false;
    QTest::newRow("write failure with exit code 0")
        << 204800 << 0 << "Error closing file out.mkv: No space left on device" << -1 << false << false << false;
    QTest::newRow("a file from before, exit code 1") << -1 << 1 << "" << 4096 << true << false << true;
    QTest::newRow("a small file from before") << -1 << 0 << "" << 1024 << true << false << true;
}

void TestToolPageWidget::judgesExitAndSize()
{
    QFETCH(int, written);
    QFETCH(int, exitCode);
    QFETCH(QString, report);
    QFETCH(int, before);
    QFETCH(bool, deleteSmall);
    QFETCH(bool, succeeded);
    QFETCH(bool, fileKept);
    // Writes $1 bytes (none when negative) to $3, prints $4, exits with $2.
    StandInFfmpeg job("if [ \"$1\" -ge 0 ]; then head -c \"$1\" /dev/zero > \"$3\"; fi\necho \"$4\"\nexit \"$2\"\n");
    RecordingToolHost host;
    FramePage page;
    page.smallOutput = deleteSmall ? ToolPageWidget::SmallOutput::Delete : ToolPageWidget::SmallOutput::Keep;
    page.outputFilePath = TestSandbox::makeFolder(QTest::currentDataTag()) + "/out.mkv";
    if (before >= 0)
        writeBytes(page.outputFilePath, before);
    QVERIFY(page.runJob({QString::number(written), QString::number(exitCode), page.outputFilePath, report}));
    QCOMPARE(page.judged, succeeded);
    QCOMPARE(QFile::exists(page.outputFilePath), fileKept);
    if (before >= 0)
        QCOMPARE(QFileInfo(page.outputFilePath).size(), qint64(before));
    // A job that ran and exited nonzero is not a failed start.
    QVERIFY(!page.jobFailedToStart());
}

void TestToolPageWidget::missingFfmpegIsAFailedJob()
{
    const QByteArray path = qgetenv("PATH");
    // An empty folder as PATH leaves no ffmpeg to find. PATH is restored before any check, so a
    // failing check cannot leave it empty for later tests.
    qputenv("PATH", TestSandbox::makeFolder("empty-path").toUtf8());
    RecordingToolHost host;
    FramePage page;
    page.outputFilePath = TestSandbox::makeFolder("missing") + "/out.mkv";
    const bool ended = page.runJob({"-version"});
    qputenv("PATH", path);
    QVERIFY(ended);
    // A failed start is reported as a finish with -1 and is judged a failure.
    QCOMPARE(page.finishedCodes, QList<int>{-1});
    QVERIFY(page.jobFailedToStart());
    QVERIFY(!page.judged);
    // The lock is free again: the next job can start.
    QVERIFY(page.runJob({"-version"}));
    QVERIFY(!page.jobFailedToStart());
}

void TestToolPageWidget::listKeys()
{
    const QString folder = TestSandbox::makeFolder("keys");
    writeBytes(folder + "/a.mp4", 10);
    writeBytes(folder + "/b.mp4", 10);
    FramePage page;
    page.showPage();
    // gone.mp4 does not exist and gets no row; the rows keep their order, with the name in column
    // 0 and the full path in column 2. Start is enabled once the list has rows.
    page.appendFileRows({folder + "/a.mp4", folder + "/gone.mp4", folder + "/b.mp4"});
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 2);
    QCOMPARE(page.fileListTreeWidget->topLevelItem(1)->text(2), folder + "/b.mp4");
    QCOMPARE(page.fileListTreeWidget->topLevelItem(1)->text(0), QStringLiteral("b.mp4"));
    QVERIFY(page.startButton->buttonEnabled);

    // Delete with nothing selected removes nothing.
    QTest::keyClick(&page, Qt::Key_Delete);   // nothing selected
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 2);
    QVERIFY(page.startButton->buttonEnabled);
    // Ctrl+Shift+A selects nothing, Ctrl+A selects every row, and Ctrl+Z clears the selection.
    QTest::keyClick(&page, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(page.fileListTreeWidget->selectedItems().size(), 0);
    QTest::keyClick(&page, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(page.fileListTreeWidget->selectedItems().size(), 2);
    QTest::keyClick(&page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.fileListTreeWidget->selectedItems().size(), 0);

    page.fileListTreeWidget->topLevelItem(0)->setSelected(true);
    // Backspace removes the selected row as Delete does; start stays enabled while a row remains
    // and turns off once the list is empty.
    QTest::keyClick(&page, Qt::Key_Backspace);
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 1);
    QVERIFY(page.startButton->buttonEnabled);
    page.fileListTreeWidget->topLevelItem(0)->setSelected(true);
    QTest::keyClick(&page, Qt::Key_Delete);
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 0);
    QVERIFY(!page.startButton->buttonEnabled);
}

POMAREL_TEST_MAIN(TestToolPageWidget)
#include "test_toolpagewidget.moc"
