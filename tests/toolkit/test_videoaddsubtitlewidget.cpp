// The add-subtitle page with the real ffmpeg: a video and a SubRip file make
// a Matroska file with the video's streams and the subtitle as a stream of
// its own; the subtitle's working copy lives in a private folder of its own;
// failures say so.
#include "services/folders.h"
#include "services/settingsstore.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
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

namespace {
const QByteArray kSubRip = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n"
                           "2\r\n00:00:01,600 --> 00:00:02,800\r\nWorld\r\n\r\n";

struct Inputs
{
    QString video;
    QString subtitle;
};

// The video gets a subtitle of its own when ownSubtitle holds SubRip text.
Inputs makeInputs(const QString &folderName, const QByteArray &subtitleText = kSubRip,
                  const QByteArray &ownSubtitle = QByteArray())
{
    const QString folder = TestSandbox::makeFolder(folderName);
    Inputs inputs{folder + "/clip.mp4", TestSandbox::makeFolder(folderName + "-subs") + "/movie.en.SRT"};
    QString error;
    if (!ClipMaker::make(inputs.video, &error))
        qWarning("%s", qPrintable(error));
    if (!ownSubtitle.isEmpty()) {
        const QString own = folder + "/own.srt";
        TestFiles::write(own, ownSubtitle);
        inputs.video = folder + "/clip.mkv";
        if (!ClipMaker::runFfmpeg({"-nostdin", "-i", folder + "/clip.mp4", "-i", own, "-map", "0", "-map", "1", "-c",
                                   "copy", "-c:s", "srt", inputs.video},
                                  &error))
            qWarning("%s", qPrintable(error));
    }
    TestFiles::write(inputs.subtitle, subtitleText);
    return inputs;
}

void pick(ToolPageSession &session, MyTempButton2 *button, const QString &path)
{
    session.chooseFiles({path});
    session.click(button);
}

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
    void invalidSubtitleFails();
    void subtitleNotInUtf8FailsWithItsCause();
    void vanishedSubtitleIsReported();
};

void TestVideoAddSubtitleWidget::startNeedsBothFiles()
{
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const Inputs inputs = makeInputs("both");
    QVERIFY(!page.startButton->buttonEnabled);

    pick(session, page.addaudioButton, inputs.subtitle);
    QCOMPARE(page.subtitlePathLabel->text(), inputs.subtitle);
    QVERIFY(!page.startButton->buttonEnabled);
    pick(session, page.addfileButton, inputs.video);
    QCOMPARE(page.videoPathLabel->text(), inputs.video);
    QVERIFY(page.startButton->buttonEnabled);
    QCOMPARE(getSettingValue("addSubtitlePath"), QFileInfo(inputs.subtitle).absolutePath() + "/");
    QCOMPARE(getSettingValue("addVideoPath"), QFileInfo(inputs.video).absolutePath() + "/");

    page.resetPage();
    QVERIFY(page.videoFilePath.isEmpty() && page.subtitleFilePath.isEmpty());
    QVERIFY(page.videoPathLabel->text().isEmpty() && page.subtitlePathLabel->text().isEmpty());
    QVERIFY(!page.startButton->buttonEnabled);
}

void TestVideoAddSubtitleWidget::addsASubtitleStream_data()
{
    QTest::addColumn<QByteArray>("ownSubtitle");   // SubRip text the video carries; empty: none
    QTest::addColumn<QStringList>("texts");        // a line of every subtitle stream of the output, in order

    QTest::newRow("video without subtitles") << QByteArray() << QStringList{"Hello"};
    QTest::newRow("video with a subtitle of its own")
        << QByteArray("1\r\n00:00:00,200 --> 00:00:01,800\r\nOwn words\r\n\r\n") << QStringList{"Own words", "Hello"};
}

void TestVideoAddSubtitleWidget::addsASubtitleStream()
{
    QFETCH(QByteArray, ownSubtitle);
    QFETCH(QStringList, texts);
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const Inputs inputs = makeInputs(QString("adds-") + QTest::currentDataTag(), kSubRip, ownSubtitle);
    // Files of the user's under the working names stay untouched.
    const QString cacheDecoy = getDownloadTempFolder() + "/subtitle.SRT";
    QVERIFY(TestFiles::write(cacheDecoy, "the user's"));
    pick(session, page.addfileButton, inputs.video);
    pick(session, page.addaudioButton, inputs.subtitle);

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert completed."));
    QVERIFY(!host.overlayShown);
    QVERIFY(host.texts.contains("Loading..."));
    const QString output = QFileInfo(inputs.video).absolutePath() + "/clip_subtitle.mkv";
    QCOMPARE(page.outputFilePath, output);
    const MediaProbe probe = MediaProbe::probe(output);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
    QCOMPARE(probe.count("subtitle"), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const QString text = ToolClips::subtitleText(output, i);
        QVERIFY2(text.contains(texts.at(i)), qPrintable(text));
    }
    QVERIFY(ToolClips::subtitleText(output, texts.size() - 1).contains("World"));
    QCOMPARE(TestFiles::read(cacheDecoy), QByteArray("the user's"));
    QCOMPARE(TestFiles::read(inputs.subtitle), kSubRip);
    QCOMPARE(workFolderEntries(), QStringList());

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert completed."));
    QCOMPARE(MediaProbe::probe(QFileInfo(inputs.video).absolutePath() + "/clip_subtitle (0).mkv").count("subtitle"),
             texts.size());
}

void TestVideoAddSubtitleWidget::invalidSubtitleFails()
{
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const Inputs inputs = makeInputs("invalid", QByteArray(4096, '\x01'));
    pick(session, page.addfileButton, inputs.video);
    pick(session, page.addaudioButton, inputs.subtitle);

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert failed."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QVERIFY(!QFileInfo::exists(QFileInfo(inputs.video).absolutePath() + "/clip_subtitle.mkv"));
    QCOMPARE(workFolderEntries(), QStringList());
}

void TestVideoAddSubtitleWidget::subtitleNotInUtf8FailsWithItsCause()
{
    RecordingToolHost host;
    VideoAddSubtitleWidget page(nullptr);
    ToolPageSession session(&page);
    const QByteArray latin1 = "1\r\n00:00:00,500 --> 00:00:01,500\r\nCaf\xe9 na\xefve\r\n\r\n";
    const Inputs inputs = makeInputs("latin1", latin1);
    pick(session, page.addfileButton, inputs.video);
    pick(session, page.addaudioButton, inputs.subtitle);

    QCOMPARE(session.startAndWaitForMessage(), QString("Convert failed.\nThe subtitle file is not UTF-8 text."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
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
    QVERIFY(QFile::remove(inputs.subtitle));

    QCOMPARE(session.startAndWaitForMessage(), QString("The subtitle file could not be read."));
    QVERIFY(!host.overlayShown);
    QVERIFY(page.startButton->buttonEnabled);
    QVERIFY(page.processLock.tryLockForWrite());   // the page stays ready
    page.processLock.unlock();

    QVERIFY(TestFiles::write(inputs.subtitle, kSubRip));
    QCOMPARE(session.startAndWaitForMessage(), QString("Convert completed."));
}

POMAREL_TEST_MAIN(TestVideoAddSubtitleWidget)
#include "test_videoaddsubtitlewidget.moc"
