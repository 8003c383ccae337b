// The rotate page end to end with the real ffmpeg on clips made here whose
// picture shows which way up it stands: what a player shows of the written
// file, what is stored and how it is tagged.
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/rotatepage.h"
#include "tests/toolkit/toolclips.h"
#include "tests/toolkit/toolpagedriver.h"
#include "widgets/mytempbutton2.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// Upper bound in milliseconds for each wait on a conversion. The real ffmpeg runs behind the page,
// so 60 s leaves room for slow re-encodes.
const int kJobTimeoutMs = 60000;
}

// Lets ToolClips::Corner serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ToolClips::Corner)

class TestRotateTurns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rotateTurnsWhatThePlayerShows_data();
    void rotateTurnsWhatThePlayerShows();
    void rotateBatchTurnsEveryRow();

private:
    // Every clip and output lives in the temporary folder, so all paths are built here.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Lives as long as the test object, so the clips made in initTestCase serve every data row and
    // the batch test.
    QTemporaryDir m_dir;
    // The marker clip in MP4, which the page turns by tagging, and in MKV, which it re-encodes.
    QString m_marker;
    QString m_markerMkv;
};

// Makes each input the data rows name and checks where each shows its red block before any turn is
// tested.
void TestRotateTurns::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_marker = path("marker.mp4");
    m_markerMkv = path("marker.mkv");
    QString error;
    QVERIFY2(ToolClips::makeMarkerClip(m_marker, 2.0, &error), qPrintable(error));
    QVERIFY2(ToolClips::makeMarkerClip(m_markerMkv, 2.0, &error), qPrintable(error));

    // A phone clip: stored sideways, shown upright.
    QVERIFY2(ToolClips::makePhoneClip(path("phone.mp4"), ToolClips::markerOptions(2.0, QSize(360, 640)), &error),
             qPrintable(error));
    // frameAt gives the picture as a player shows it: upright 360x640 here, while the stored
    // frames are 640x360, as the data rows expect.
    QCOMPARE(ToolClips::frameAt(path("phone.mp4"), 0.2).size, QSize(360, 640));
    QCOMPARE(ToolClips::markerCorner(path("phone.mp4")), ToolClips::Corner::TopLeft);
    // A stream copy into MOV keeps the packets, and the check after it shows the turned display
    // survives the remux.
    QVERIFY2(ClipMaker::runFfmpeg({"-nostdin", "-i", path("phone.mp4"), "-c", "copy", path("phone.mov")}, &error),
             qPrintable(error));
    QCOMPARE(ToolClips::markerCorner(path("phone.mov")), ToolClips::Corner::TopLeft);
    // A copy of the marker tagged 180 shows its red block in the opposite corner, and the
    // "upside-down mp4 180" row turns it back.
    QVERIFY(QFile::copy(m_marker, path("upsidedown.mp4")));
    QVERIFY2(ToolClips::tagRotation(path("upsidedown.mp4"), 180, &error), qPrintable(error));
    QCOMPARE(ToolClips::markerCorner(path("upsidedown.mp4")), ToolClips::Corner::BottomRight);
}

void TestRotateTurns::rotateTurnsWhatThePlayerShows_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("rotateIndex");
    QTest::addColumn<QSize>("shownSize");
    QTest::addColumn<ToolClips::Corner>("corner");   // of the red block, as shown
    QTest::addColumn<QSize>("storedSize");
    QTest::addColumn<int>("tag");                    // counter-clockwise, as ffprobe lists it
    // True where only the tag changes: the output's video packets must hash the same as the
    // input's.
    QTest::addColumn<bool>("packetsKept");

    using Corner = ToolClips::Corner;
    const QSize wide(320, 240);
    const QSize tall(240, 320);
    const QSize phoneUpright(360, 640);
    const QSize phoneStored(640, 360);
    // Every turn is clockwise. MP4: the tag turns the picture on playback,
    // the stored frames stay as they were.
    QTest::newRow("mp4 90") << "marker.mp4" << 0 << tall << Corner::TopRight << wide << 270 << true;
    // The tag is counter-clockwise and each clockwise turn takes its angle off it. From tag 0, 90
    // gives 360-90=270, 180 gives 180, and 270 gives 90.
    QTest::newRow("mp4 180") << "marker.mp4" << 1 << wide << Corner::BottomRight << wide << 180 << true;
    QTest::newRow("mp4 270") << "marker.mp4" << 2 << tall << Corner::BottomLeft << wide << 90 << true;
    // Other containers: re-encoded with the turned size, nothing cut away.
    QTest::newRow("mkv 90") << "marker.mkv" << 0 << tall << Corner::TopRight << tall << 0 << false;
    QTest::newRow("mkv 180") << "marker.mkv" << 1 << wide << Corner::BottomRight << wide << 0 << false;
    QTest::newRow("mkv 270") << "marker.mkv" << 2 << tall << Corner::BottomLeft << tall << 0 << false;
    // A file that is already turned: the angle adds to its rotation.
    QTest::newRow("phone mp4 90") << "phone.mp4" << 0 << phoneStored << Corner::TopRight << phoneStored << 180
                                  << true;
    // The phone clip carries tag 270. The 90 row gives 270-90=180, this row gives 270-180=90 and
    // shows it upright again, and the 270 row gives 270-270=0, which shows the stored 640x360.
    QTest::newRow("phone mp4 180") << "phone.mp4" << 1 << phoneUpright << Corner::BottomRight << phoneStored << 90
                                   << true;
    QTest::newRow("phone mp4 270") << "phone.mp4" << 2 << phoneStored << Corner::BottomLeft << phoneStored << 0
                                   << true;
    // 180-180=0: the tag goes away and the block is back at TopLeft.
    QTest::newRow("upside-down mp4 180") << "upsidedown.mp4" << 1 << wide << Corner::TopLeft << wide << 0 << true;
    // MOV is re-encoded even though it carries a rotation. The turn is applied to the clip as it
    // is shown, upright 360x640, so it comes out stored as 640x360 with tag 0.
    QTest::newRow("phone mov 90") << "phone.mov" << 0 << phoneStored << Corner::TopRight << phoneStored << 0
                                  << false;
}

void TestRotateTurns::rotateTurnsWhatThePlayerShows()
{
    QFETCH(QString, input);
    QFETCH(int, rotateIndex);
    QFETCH(QSize, shownSize);
    QFETCH(ToolClips::Corner, corner);
    QFETCH(QSize, storedSize);
    QFETCH(int, tag);
    QFETCH(bool, packetsKept);
    RecordingToolHost host;
    DialogAnswerer answerer;
    RotatePage page;
    ToolPageDriver::ToolPageDriver::prepare(page);
    // Indexed by rotateIndex, so the data rows use 0 for 90, 1 for 180 and 2 for 270.
    const QList<void (VideoRotateWidget::*)()> angleSlots{&VideoRotateWidget::R090Button_slots,
                                                           &VideoRotateWidget::R180Button_slots,
                                                           &VideoRotateWidget::R270Button_slots};
    (page.*angleSlots.at(rotateIndex))();
    page.appendFileRows({path(input)});

    // The answer is queued before the job starts, so it is ready when the completion message box
    // appears.
    answerer.clickButton("OK");
    page.startButton_slots();
    // Exactly one dialog is expected, the completion message; an error box would count too and
    // fail the text check below.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY2(answerer.texts().first().startsWith("Conversion completed.\n"), qPrintable(answerer.texts().first()));
    QCOMPARE(ToolPageDriver::rowWords(page.fileListTreeWidget), QStringList{"Converted"});
    QVERIFY(!host.overlayShown);

    // The page records the file it wrote, so the test does not have to rebuild the output name.
    const QString output = page.outputFilePath;
    const MediaProbe probe = MediaProbe::probe(output);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // Stored size and shown size are checked apart: for MP4 only the shown size turns.
    QCOMPARE(probe.videoSize, storedSize);
    QCOMPARE(probe.count("audio"), 1);
    QCOMPARE(ToolClips::frameAt(output, 0.2).size, shownSize);
    QCOMPARE(ToolClips::markerCorner(output), corner);
    // Normalises the tag read back, so a value of -90 compares as 270.
    QCOMPARE((ToolClips::rotationTag(output) + 360) % 360, tag);
    if (packetsKept)
        QCOMPARE(ToolClips::packetHash(output, "v:0"), ToolClips::packetHash(path(input), "v:0"));
}

// One 270 turn over an MP4 and an MKV row at once, then the same batch again to check the output
// naming.
void TestRotateTurns::rotateBatchTurnsEveryRow()
{
    RecordingToolHost host;
    DialogAnswerer answerer;
    RotatePage page;
    ToolPageDriver::ToolPageDriver::prepare(page);
    page.R270Button_slots();
    // Start stays disabled until an angle is chosen and there are rows.
    QVERIFY(!page.startButton->buttonEnabled);
    page.appendFileRows({m_marker, m_markerMkv});
    QVERIFY(page.startButton->buttonEnabled);

    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kJobTimeoutMs);
    QVERIFY(answerer.texts().first().contains("Conversion completed."));
    QCOMPARE(ToolPageDriver::rowWords(page.fileListTreeWidget), (QStringList{"Converted", "Converted"}));
    QVERIFY(!host.overlayShown);
    // Start is enabled again once the batch ends, so the same rows can be run a second time.
    QVERIFY(page.startButton->buttonEnabled);

    // Output names are the input's base name plus "_Rotate270" and the input's own suffix.
    const QString mp4 = path("marker_Rotate270.mp4");
    const QString mkv = path("marker_Rotate270.mkv");
    QCOMPARE(ToolClips::markerCorner(mp4), ToolClips::Corner::BottomLeft);
    QCOMPARE(ToolClips::markerCorner(mkv), ToolClips::Corner::BottomLeft);
    // The MKV was re-encoded, so the 320x240 marker is stored turned, as 240x320.
    QCOMPARE(MediaProbe::probe(mkv).videoSize, QSize(240, 320));

    // The same batch again writes the next free names beside the first ones.
    answerer.clickButton("OK");
    page.startButton_slots();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, kJobTimeoutMs);
    // The first names are taken, so " (0)" is added before the suffix.
    QVERIFY(QFileInfo::exists(path("marker_Rotate270 (0).mp4")));
    QVERIFY(QFileInfo::exists(path("marker_Rotate270 (0).mkv")));
}

POMAREL_TEST_MAIN(TestRotateTurns)
#include "test_rotateturns.moc"
