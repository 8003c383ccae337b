// The convert page on real ffmpeg: a batch of clips, a conversion into the
// same container, a file that is no video, stopping mid-batch, the argument
// lists and what a language change resets.
#include "download/mediainput.h"
#include "platform/toolprocess.h"
#include "services/settingsstore.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/support/standinffmpeg.h"
#include "tests/toolkit/toolpagedriver.h"
#include "toolkit/convertplan.h"
#include "toolkit/videoconverterwidget.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

namespace {
// Guard for each wait on a batch run by the real ffmpeg, 120000 ms or two minutes; a wait that
// passes ends as soon as its condition holds.
const int kBatchTimeoutMs = 120000;

// A converter page with no parent, built and shown as each test needs it, with prepareRowJob made
// public and helpers that read row statuses and add files through the file dialog.
class ConvertPage : public VideoConverterWidget
{
public:
    ConvertPage()
        : VideoConverterWidget(nullptr)
    {
        // The page gets its size before updateLayout, then its option buttons and style, and is
        // shown last, so the buttons the tests click already exist.
        resize(1000, 600);
        updateLayout();
        initOptionButtons();
        updateStyle();
        showPage();
    }

    using VideoConverterWidget::prepareRowJob;

    QStringList statuses() const
    {
        // Column 1 of each top-level row holds the status word, so a row not yet started reads as
        // an empty string, as batchOfTwoToMkv checks right after adding.
        QStringList words;
        for (int row = 0; row < fileListTreeWidget->topLevelItemCount(); ++row)
            words.append(fileListTreeWidget->topLevelItem(row)->text(1));
        return words;
    }

    void addFiles(DialogAnswerer &answerer, const QString &folder, const QStringList &names)
    {
        // The answer is queued before the click because the click opens the dialog; the dialog
        // counts as one answer in DialogAnswerer::answeredCount.
        ToolPageDriver::chooseInNextFileDialog(answerer, folder, names);
        QTest::mouseClick(addfileButton, Qt::LeftButton);
    }
};

// Returns an empty string when every clip is made, or the first error, stopping at that clip;
// tests compare the result with QString() so a failure shows the error text.
QString makeClips(const QString &folder, const QStringList &names, double seconds = 2.0)
{
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    for (const QString &name : names) {
        QString error;
        if (!ClipMaker::make(folder + '/' + name, options, &error))
            return error;
    }
    return QString();
}
}

class TestVideoConverterWidget : public QObject
{
    Q_OBJECT

private slots:
    void batchOfTwoToMkv();
    void sameContainerKeepsTheInput();
    void nonVideoInputFails();
    void stoppingMidBatchLeavesNoFfmpeg();
    void fullDiskLeavesNoBrokenFile();
    void arguments_data();
    void arguments();
    void languageChangeKeepsTheChoices();
};

void TestVideoConverterWidget::batchOfTwoToMkv()
{
    const QString folder = TestSandbox::makeFolder("batch");
    QCOMPARE(makeClips(folder, {"a.mp4", "b.mp4"}), QString());
    RecordingToolHost host;
    DialogAnswerer answerer;
    ConvertPage page;
    page.addFiles(answerer, folder, {"a.mp4", "b.mp4"});
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 2);
    QCOMPARE(page.statuses(), (QStringList{"", ""}));
    QVERIFY(page.startButton->buttonEnabled);
    // The folder is stored with a trailing slash, for example "/tmp/batch/" for "/tmp/batch".
    QCOMPARE(getSettingValue("addVideoPath"), folder + '/');

    page.mkvButton_slots();
    // Accepts the message box shown when the batch ends.
    answerer.accept();
    QTest::mouseClick(page.startButton, Qt::LeftButton);
    QVERIFY(!page.startButton->buttonEnabled);
    // Two answers are expected: the file dialog and the end message.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, kBatchTimeoutMs);

    QCOMPARE(page.statuses(), (QStringList{"Converted", "Converted"}));
    QVERIFY(answerer.texts().last().contains("Conversion completed."));
    for (const char *name : {"a.mkv", "b.mkv"}) {
        const MediaProbe probe = MediaProbe::probe(folder + '/' + QLatin1String(name));
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QCOMPARE(probe.count("video"), 1);
        QCOMPARE(probe.count("audio"), 1);
        QVERIFY(probe.durationSeconds > 1.5);
    }
    // When the batch ends, no overlay is left shown, start is enabled again and currentRow is back
    // to -1.
    QVERIFY(!host.overlayShown);
    QVERIFY(host.texts.contains("Converting..."));
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(page.currentRow, -1);
}

void TestVideoConverterWidget::sameContainerKeepsTheInput()
{
    const QString folder = TestSandbox::makeFolder("same");
    QCOMPARE(makeClips(folder, {"clip.mp4"}), QString());
    const QByteArray before = TestFiles::read(folder + "/clip.mp4");
    RecordingToolHost host;
    DialogAnswerer answerer;
    ConvertPage page;
    page.addFiles(answerer, folder, {"clip.mp4"});
    answerer.accept();
    // No format is chosen, so the page's default of index 0 (mp4, per arguments_data) matches the
    // input's container.
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, kBatchTimeoutMs);

    QCOMPARE(page.statuses(), QStringList{"Converted"});
    // The output gets " (0)" because clip.mp4 already exists. The clip's bytes stay the same, and
    // the copy keeps its video codec.
    QCOMPARE(page.outputFilePath, folder + "/clip (0).mp4");
    QCOMPARE(TestFiles::read(folder + "/clip.mp4"), before);
    const MediaProbe copy = MediaProbe::probe(folder + "/clip (0).mp4");
    QVERIFY2(copy.ok, qPrintable(copy.error));
    QCOMPARE(copy.codecOf("video"), MediaProbe::probe(folder + "/clip.mp4").codecOf("video"));
}

void TestVideoConverterWidget::nonVideoInputFails()
{
    const QString folder = TestSandbox::makeFolder("notvideo");
    QCOMPARE(makeClips(folder, {"good.mp4"}), QString());
    // A file of plain text under a video suffix.
    QVERIFY(TestFiles::write(folder + "/notes.mp4", QByteArray("these are notes, not a video\n").repeated(100)));
    RecordingToolHost host;
    DialogAnswerer answerer;
    ConvertPage page;
    page.addFiles(answerer, folder, {"notes.mp4", "good.mp4"});
    page.aviButton_slots();
    answerer.accept();
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, kBatchTimeoutMs);

    // One failed row does not stop the batch: good.mp4 after it is still converted, and no
    // notes.avi is left behind.
    QCOMPARE(page.statuses(), (QStringList{"Failed", "Converted"}));
    const QString message = answerer.texts().last();
    QVERIFY2(message.contains("1 of 2 files failed."), qPrintable(message));
    QVERIFY(!message.contains("completed"));
    QVERIFY(!message.contains("could not be started"));
    QVERIFY(!QFile::exists(folder + "/notes.avi"));
    QVERIFY(MediaProbe::probe(folder + "/good.avi").ok);
    QVERIFY(!host.overlayShown);
}

void TestVideoConverterWidget::stoppingMidBatchLeavesNoFfmpeg()
{
    const QString folder = TestSandbox::makeFolder("stop");
    // Four-second clips keep the second row's ffmpeg running long enough to be seen and stopped.
    QCOMPARE(makeClips(folder, {"a.mp4", "b.mp4"}, 4.0), QString());
    RecordingToolHost host;
    DialogAnswerer answerer;
    ConvertPage page;
    page.addFiles(answerer, folder, {"a.mp4", "b.mp4"});
    page.mkvButton_slots();
    page.startButton_slots();
    // The first row is done and the second one's ffmpeg runs.
    QTRY_COMPARE_WITH_TIMEOUT(page.statuses(), (QStringList{"Converted", "Converting"}), kBatchTimeoutMs);
    // A group id above 1 shows the second ffmpeg has started in a group of its own.
    QTRY_VERIFY_WITH_TIMEOUT(page.ffmpegProcess.processGroupId() > 1, kBatchTimeoutMs);
    const qint64 group = page.ffmpegProcess.processGroupId();
    QVERIFY(ProcessInspector::isAlive(group));

    // Stopping removes the whole group, empties the list and resets currentRow without showing an
    // end message.
    page.stopProcess();
    QVERIFY(ProcessInspector::waitForGroupGone(group, kBatchTimeoutMs));
    QCOMPARE(page.ffmpegProcess.state(), QProcess::NotRunning);
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 0);
    QCOMPARE(page.currentRow, -1);
    // Lets any queued signal arrive before checking that no end message was shown.
    QCoreApplication::processEvents();
    QCOMPARE(answerer.answeredCount(), 1);   // the file dialog; no end message

    // A new batch starts at its first row.
    page.addFiles(answerer, folder, {"b.mp4"});
    answerer.accept();
    page.startButton_slots();
    // Three answers: the first file dialog, this one and the new batch's end message.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 3, kBatchTimeoutMs);
    QCOMPARE(page.statuses(), QStringList{"Converted"});
    QVERIFY(MediaProbe::probe(page.outputFilePath).ok);
}

void TestVideoConverterWidget::fullDiskLeavesNoBrokenFile()
{
    const QString folder = TestSandbox::makeFolder("fulldisk");
    ClipMaker::Options options;
    options.durationSeconds = 6;
    options.size = QSize(1280, 720);
    // A larger, longer clip than the other tests use.
    QVERIFY(ClipMaker::make(folder + "/big.mp4", options));
    QVERIFY(QFileInfo(folder + "/big.mp4").size() > 160 * 1024);
    const QByteArray before = TestFiles::read(folder + "/big.mp4");
    StandInFfmpeg fullDisk(StandInFfmpeg::installedWithFileLimit(150));
    RecordingToolHost host;
    DialogAnswerer answerer;
    ConvertPage page;
    page.addFiles(answerer, folder, {"big.mp4"});
    answerer.accept();
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, kBatchTimeoutMs);

    QCOMPARE(page.statuses(), QStringList{"Failed"});
    QVERIFY2(answerer.texts().last().contains("1 of 1 files failed."), qPrintable(answerer.texts().last()));
    // The failed output is removed, leaving only the input, whose bytes are unchanged.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"big.mp4"});
    QCOMPARE(TestFiles::read(folder + "/big.mp4"), before);
}

void TestVideoConverterWidget::arguments_data()
{
    // format indexes the choices list in arguments(): 0 mp4, 1 mkv, 2 mov, 3 avi; codec 1 is
    // passed on as keeping the original codec.
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("codec");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    // An upper-case input suffix still counts as the same container, so its video is copied. The
    // output name is the lower-case suffix, with no " (0)" since clip.mp4 does not exist.
    QTest::newRow("same container, upper case") << "clip.MP4" << 0 << 0 << QStringList{"-vcodec", "copy"} << "clip.mp4";
    // With the codec left at auto, a new container gets "-ac 2" rather than a stream copy.
    QTest::newRow("auto") << "clip.avi" << 1 << 0 << QStringList{"-ac", "2"} << "clip.mkv";
    QTest::newRow("keep original codec") << "clip.avi" << 1 << 1 << QStringList{"-vcodec", "copy"} << "clip.mkv";
    QTest::newRow("mov") << "clip.mkv" << 2 << 0 << QStringList{"-ac", "2"} << "clip.mov";
}

void TestVideoConverterWidget::arguments()
{
    QFETCH(QString, input);
    QFETCH(int, format);
    QFETCH(int, codec);
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    const QString folder = TestSandbox::makeFolder(QTest::currentDataTag());
    // A one-byte file is enough, since no conversion runs; ffmpeg cannot read it.
    QVERIFY(TestFiles::write(folder + '/' + input, "x"));
    ConvertPage page;
    const QList<void (VideoConverterWidget::*)()> choices = {
        &VideoConverterWidget::mp4Button_slots, &VideoConverterWidget::mkvButton_slots,
        &VideoConverterWidget::movButton_slots, &VideoConverterWidget::aviButton_slots};
    (page.*choices[format])();
    page.codecComboBox->setCurrentIndex(codec);
    // The row first has ffmpeg describe its input; a file ffmpeg cannot
    // read leaves the choice of streams to ffmpeg.
    QCOMPARE(page.prepareRowJob(folder + '/' + input), MediaInput::arguments(folder + '/' + input));
    // prepareRowJob also sets outputFilePath, for example clip.avi with mkv chosen gives folder +
    // "/clip.mkv".
    QCOMPARE(page.outputFilePath, folder + '/' + output);
    // The full list is the input's arguments, then the row's options, then the output path last.
    const QStringList expected = MediaInput::arguments(folder + '/' + input) + options + QStringList{folder + '/' + output};
    QCOMPARE(ConvertPlan::arguments(folder + '/' + input, QString(), page.formatExtension(), codec == 1,
                                    page.outputFilePath),
             expected);
}

// updateStyle stands in for a language change. It must keep the chosen format and codec, while
// resetPage clears the list.
void TestVideoConverterWidget::languageChangeKeepsTheChoices()
{
    const QString folder = TestSandbox::makeFolder("language");
    QVERIFY(TestFiles::write(folder + "/a.mp4", "x"));
    DialogAnswerer answerer;
    ConvertPage page;
    page.addFiles(answerer, folder, {"a.mp4"});
    page.aviButton_slots();
    page.codecComboBox->setCurrentIndex(1);
    page.updateStyle();
    // Index 3 is avi, the same order as the choices list in arguments(); the chosen format's
    // button is the one left disabled.
    QCOMPARE(page.formatIndex, 3);
    QVERIFY(page.mp4Button->buttonEnabled);
    QVERIFY(!page.aviButton->buttonEnabled);
    QCOMPARE(page.codecComboBox->currentIndex(), 1);
    // Restyling keeps the combo box at two entries rather than adding them again.
    QCOMPARE(page.codecComboBox->count(), 2);
    QVERIFY(page.startButton->buttonEnabled);
    page.resetPage();
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 0);
    // With no file listed, start is disabled.
    QVERIFY(!page.startButton->buttonEnabled);
}

POMAREL_TEST_MAIN(TestVideoConverterWidget)
#include "test_videoconverterwidget.moc"
