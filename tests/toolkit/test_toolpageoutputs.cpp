// What the tool pages write beside other writers, on the real ffmpeg: a file
// that another program creates at the page's chosen name while the job runs
// is never deleted or replaced, and two pages writing one name at once each
// keep their own output.
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/standinffmpeg.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolpagekind.h"
#include "tests/toolkit/toolpagesession.h"
#include "toolkit/videoaddaudiowidget.h"
#include "toolkit/videoaddsubtitlewidget.h"
#include "toolkit/videoconverterwidget.h"
#include "toolkit/videocutterwidget.h"
#include "toolkit/videojionerwidget.h"
#include "toolkit/videorotatewidget.h"
#include "toolkit/videospliterwidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <memory>

namespace {
const int kJobTimeoutMs = 300000;
const QByteArray kTheirs = "a file another program made\n";

// The real ffmpeg, after it has put theirs at plantPath the first time it
// is run to write an output (its last but one argument is no "-i").
QByteArray plantingFfmpeg(const QString &plantPath)
{
    return "#!/bin/bash\n"
           "once=\"$(dirname \"$0\")/planted\"\n"
           "if [ $# -ge 2 ] && [ \"${@: -2:1}\" != -i ] && [ ! -e \"$once\" ]; then\n"
           "  touch \"$once\"\n"
           "  printf '" + kTheirs.trimmed() + "\\n' > '" + plantPath.toUtf8() + "'\n"
           "fi\n"
           "exec '" + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n";
}

void choose(ToolPageSession &session, MyTempButton2 *button, const QStringList &paths)
{
    session.chooseFiles(paths);
    session.click(button);
}

// Picks the page's inputs in folder as a user does: clip.mp4, and the
// second file of the two-file pages; the join takes a copy of clip.mp4 too.
void chooseInputs(ToolPageSession &session, ToolPageWidget *page, Page kind, const QString &folder)
{
    const QString clip = folder + "/clip.mp4";
    if (kind == Page::Join) {
        QFile::copy(clip, folder + "/other.mp4");
        choose(session, pickButton(page, kind, Pick::First), {clip, folder + "/other.mp4"});
        return;
    }
    choose(session, pickButton(page, kind, Pick::First), {clip});
    if (kind == Page::AddAudio || kind == Page::AddSubtitle)
        choose(session, pickButton(page, kind, Pick::Second),
               {folder + (kind == Page::AddAudio ? "/tune.m4a" : "/lines.srt")});
}

QStringList temporariesIn(const QString &folder)
{
    return QDir(folder).entryList({"*.pomarel-*"}, QDir::Files | QDir::Hidden);
}

// Loads clip on a cut page and waits for its probe.
bool loadCut(VideoCutterWidget &page, const QString &clip)
{
    page.resize(900, 620);
    page.updateLayout();
    page.updateStyle();
    page.resetPage();
    page.videoFilePath = clip;
    page.loadVideoDuration();
    return QTest::qWaitFor([&] { return page.startButton->buttonEnabled; }, kJobTimeoutMs);
}
}

class TestToolPageOutputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aFileMadeAtTheChosenNameStays_data();
    void aFileMadeAtTheChosenNameStays();
    void twoCutsOfOneNameKeepBothOutputs();
    void aStoppedCutLeavesNothing();
    void theJoinsSecondMethodWritesItsOwnFile();

private:
    QString m_clip;
    QString m_tune;
};

void TestToolPageOutputs::initTestCase()
{
    const QString folder = TestSandbox::makeFolder("sources");
    m_clip = folder + "/clip.mp4";
    m_tune = folder + "/tune.m4a";
    QString error;
    ClipMaker::Options clip;
    clip.durationSeconds = 4;
    QVERIFY2(ClipMaker::make(m_clip, clip, &error), qPrintable(error));
    ClipMaker::Options tune;
    tune.audioOnly = true;
    tune.audioFrequency = 880;
    QVERIFY2(ClipMaker::make(m_tune, tune, &error), qPrintable(error));
}

void TestToolPageOutputs::aFileMadeAtTheChosenNameStays_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("chosenName");   // the page's output name, free when it starts
    QTest::newRow("convert") << Page::Convert << "clip (0).mp4";
    QTest::newRow("rotate") << Page::Rotate << "clip_Rotate" + VideoRotateWidget::angleText(0) + ".mp4";
    QTest::newRow("add audio") << Page::AddAudio << "clip_audio.mp4";
    QTest::newRow("cut") << Page::Cut << "clip_cut.mp4";
    QTest::newRow("split") << Page::Split << "clip_segment_0.mp4";
    QTest::newRow("add subtitle") << Page::AddSubtitle << "clip_subtitle.mkv";
    QTest::newRow("join") << Page::Join << "Join_file.mp4";
}

void TestToolPageOutputs::aFileMadeAtTheChosenNameStays()
{
    QFETCH(Page, page);
    QFETCH(QString, chosenName);
    const QString folder = TestSandbox::makeFolder(QTest::currentDataTag());
    QVERIFY(QFile::copy(m_clip, folder + "/clip.mp4"));
    QVERIFY(QFile::copy(m_tune, folder + "/tune.m4a"));
    QVERIFY(TestFiles::write(folder + "/lines.srt", "1\n00:00:00,500 --> 00:00:02,000\nHello\n\n"));
    const QString planted = folder + "/" + chosenName;
    StandInFfmpeg ffmpeg(plantingFfmpeg(planted));
    RecordingToolHost host;
    const std::unique_ptr<ToolPageWidget> tool = makeToolPage(page);
    ToolPageSession session(tool.get());

    chooseInputs(session, tool.get(), page, folder);
    QVERIFY(QTest::qWaitFor([&] { return tool->startButton->buttonEnabled; }, kJobTimeoutMs));
    const QString message = session.startAndWaitForMessage(kJobTimeoutMs);

    QCOMPARE(TestFiles::read(planted), kTheirs);
    // The page's own output took another free name.
    QVERIFY2(message.contains("completed."), qPrintable(message));
    QVERIFY(tool->outputFilePath != planted);
    QCOMPARE(QFileInfo(tool->outputFilePath).absolutePath(), folder);
    const MediaProbe probe = MediaProbe::probe(tool->outputFilePath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(temporariesIn(folder), QStringList());
}

void TestToolPageOutputs::twoCutsOfOneNameKeepBothOutputs()
{
    const QString folder = TestSandbox::makeFolder("two cuts");
    const QString clip = folder + "/clip.mp4";
    QVERIFY(QFile::copy(m_clip, clip));
    RecordingToolHost host;
    DialogAnswerer answerer;
    VideoCutterWidget first(nullptr);
    VideoCutterWidget second(nullptr);
    QVERIFY(loadCut(first, clip));
    QVERIFY(loadCut(second, clip));

    answerer.clickButton("OK");
    answerer.clickButton("OK");
    first.startButton_slots();
    second.startButton_slots();
    QVERIFY(QTest::qWaitFor([&] { return answerer.answeredCount() == 2; }, kJobTimeoutMs));

    for (const QString &text : answerer.texts())
        QVERIFY2(text.startsWith("Cut completed."), qPrintable(text));
    QStringList outputs{QFileInfo(first.outputFilePath).fileName(), QFileInfo(second.outputFilePath).fileName()};
    outputs.sort();
    QCOMPARE(outputs, QStringList({"clip_cut (0).mp4", "clip_cut.mp4"}));
    for (const QString &output : {first.outputFilePath, second.outputFilePath}) {
        const MediaProbe probe = MediaProbe::probe(output);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.durationSeconds > 3);
    }
    QCOMPARE(temporariesIn(folder), QStringList());
}

void TestToolPageOutputs::aStoppedCutLeavesNothing()
{
    const QString folder = TestSandbox::makeFolder("stopped");
    const QString clip = folder + "/clip.mp4";
    QVERIFY(QFile::copy(m_clip, clip));
    // The probe is the real one; the cut (the run that maps streams) writes
    // part of its output and then works on until it is stopped.
    StandInFfmpeg ffmpeg("#!/bin/bash\n[[ \" $* \" == *\" -map \"* ]] || exec '"
                         + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n"
                           "for a; do case \"$a\" in *.mp4) out=\"$a\";; esac; done\n"
                           "head -c 50000 /dev/zero > \"$out\"\nexec sleep 120\n");
    RecordingToolHost host;
    VideoCutterWidget page(nullptr);
    QVERIFY(loadCut(page, clip));
    page.startButton_slots();
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    const auto outputWritten = [&] {
        for (const QFileInfo &file : QDir(folder).entryInfoList(files))
            if (file.fileName() != "clip.mp4" && file.size() == 50000)
                return true;
        return false;
    };
    QVERIFY(QTest::qWaitFor(outputWritten, kJobTimeoutMs));

    page.stopProcess();
    QCOMPARE(QDir(folder).entryList(files), QStringList{"clip.mp4"});
}

void TestToolPageOutputs::theJoinsSecondMethodWritesItsOwnFile()
{
    const QString folder = TestSandbox::makeFolder("second method");
    const QString clip = folder + "/clip.mp4";
    QVERIFY(QFile::copy(m_clip, clip));
    const QString planted = folder + "/Join_file.mp4";
    // The copy through the concat list fails once another program has made
    // a file at the join's name; the filter method is the real one.
    StandInFfmpeg ffmpeg("#!/bin/bash\nif [[ \" $* \" == *\" concat \"* ]]; then\n"
                         "  printf '" + kTheirs.trimmed() + "\\n' > '" + planted.toUtf8() + "'\n  exit 1\nfi\n"
                         "exec '" + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n");
    RecordingToolHost host;
    VideoJionerWidget page(nullptr);
    ToolPageSession session(&page);
    chooseInputs(session, &page, Page::Join, folder);

    QCOMPARE(session.startAndWaitForMessage(kJobTimeoutMs), QString("Conversion completed."));
    QCOMPARE(session.messages.size(), 1);
    QCOMPARE(TestFiles::read(planted), kTheirs);
    QCOMPARE(page.outputFilePath, folder + "/Join_file(0).mp4");
    const MediaProbe probe = MediaProbe::probe(page.outputFilePath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY(probe.durationSeconds > 7);
    QCOMPARE(temporariesIn(folder), QStringList());
}

POMAREL_TEST_MAIN(TestToolPageOutputs)
#include "test_toolpageoutputs.moc"
