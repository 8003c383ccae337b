// What the convert page writes, on the real ffmpeg, for the files people
// have: a film with two languages, two subtitles and a font, an mp4 with a
// subtitle, a disc rip with a picture subtitle, a phone clip and a clip with
// a cover. One table: the tracks by kind and language, the shown size and
// how long the picture lasts.
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/pgsmaker.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolclips.h"
#include "tests/toolkit/toolpagesession.h"
#include "tests/toolkit/writtenmedia.h"
#include "toolkit/videoconverterwidget.h"
#include "widgets/mytempbutton2.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// Each conversion may take up to five minutes before the wait for the page's message gives up.
const int kJobTimeoutMs = 300000;
// The most a picture's length may differ by: the frames that a stream copy
// keeps after the end for their reordering.
const double kPictureSlack = 0.25;

// True when the absolute difference is at most the slack, bounds included: 4.2 against 4.0 with
// 0.25 passes, 4.3 fails.
bool nearly(double value, double expected, double slack)
{
    return qAbs(value - expected) <= slack;
}
} // namespace

class TestConvertFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertWrites_data();
    void convertWrites();

private:
    // Names resolve inside the temporary folder, which lives as long as the test object, so the
    // files made in initTestCase stay there for every row.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool ffmpeg(const QStringList &arguments);

    QTemporaryDir m_dir;
    // Filled by the clip helpers when they fail, and printed by QVERIFY2 so the failing ffmpeg
    // run's reason shows in the report.
    QString m_error;
};

bool TestConvertFiles::ffmpeg(const QStringList &arguments)
{
    return ToolClips::runFfmpegQuietly(arguments, &m_error);
}

// Makes every input once before any row runs; each row only reads these files, so they must all
// exist first.
void TestConvertFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The picture template takes its length in seconds; the sound template takes frequency then
    // length, filled in that order by the chained arg calls.
    const QString lavfiPicture = "testsrc=duration=%1:size=320x240:rate=25";
    const QString lavfiSound = "sine=frequency=%1:duration=%2";
    QVERIFY2(ToolClips::makeFilm(m_dir.path(), &m_error), qPrintable(m_error));

    // A disc rip's picture subtitle.
    QVERIFY(PgsMaker::write(path("bar.sup"), {{1.0, 3.0}}));
    // Maps all three inputs into one file and copies the subtitle packets as made, giving a 4 s
    // film whose third track is a picture subtitle.
    QVERIFY2(ffmpeg({"-f", "lavfi", "-i", lavfiPicture.arg(4), "-f", "lavfi", "-i", lavfiSound.arg(440).arg(4), "-i",
                     path("bar.sup"), "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-c:a", "aac", "-c:s",
                     "copy", path("disc.mkv")}),
             qPrintable(m_error));
    // Confirms the rip really holds a PGS track, so the rows that drop it prove the page's
    // handling and not a failed setup.
    QCOMPARE(WrittenMedia::tracksOf(path("disc.mkv")), QString("video, audio, subtitle hdmv_pgs_subtitle"));

    // A portrait phone clip: stored 640x360, shown 360x640.
    QVERIFY2(ToolClips::makePhoneClip(path("phone.mp4"), ToolClips::markerOptions(2.0, QSize(360, 640)), &m_error),
             qPrintable(m_error));
    ClipMaker::Options covered;
    QVERIFY2(ClipMaker::make(path("covered.mp4"), covered, &m_error), qPrintable(m_error));
    QVERIFY2(ToolClips::addCover(path("covered.mp4"), &m_error), qPrintable(m_error));
}

void TestConvertFiles::convertWrites_data()
{
    QTest::addColumn<QString>("input");
    // The number picks a slot from the list of format slots in convertWrites, so both orders must
    // stay the same.
    QTest::addColumn<int>("format");   // 0 mp4, 1 mkv, 2 mov, 3 avi
    QTest::addColumn<bool>("keepCodec");
    QTest::addColumn<QString>("tracks");
    QTest::addColumn<QSize>("shownSize");

    const QSize film(320, 240);
    const QSize upright(360, 640);
    // Ends in "subtitle " so each row appends the first subtitle's codec and the tracks after it.
    const QString filmTracks = "video, audio eng, audio fra, subtitle ";
    QTest::newRow("film to mkv") << "film.mkv" << 1 << false
                                 << filmTracks + "ass, subtitle subrip, attachment" << film;
    QTest::newRow("film to mkv, codec kept") << "film.mkv" << 1 << true
                                             << filmTracks + "ass, subtitle subrip, attachment" << film;
    QTest::newRow("film to mp4") << "film.mkv" << 0 << false << filmTracks + "mov_text, subtitle mov_text" << film;
    QTest::newRow("film to mov, codec kept") << "film.mkv" << 2 << true
                                             << filmTracks + "mov_text, subtitle mov_text" << film;
    // In avi the rows expect the subtitles and the font gone and the audio tracks listed without a
    // language.
    QTest::newRow("film to avi") << "film.mkv" << 3 << false << "video, audio, audio" << film;
    QTest::newRow("subtitled mp4 to mp4") << "subtitled.mp4" << 0 << false
                                          << "video, audio eng, subtitle mov_text" << film;
    QTest::newRow("subtitled mp4 to mkv") << "subtitled.mp4" << 1 << false
                                          << "video, audio eng, subtitle subrip" << film;
    // A picture subtitle goes where it can; elsewhere the rest is written.
    QTest::newRow("disc rip to mkv") << "disc.mkv" << 1 << false << "video, audio, subtitle hdmv_pgs_subtitle"
                                     << film;
    QTest::newRow("disc rip to mp4") << "disc.mkv" << 0 << false << "video, audio" << film;
    QTest::newRow("disc rip to mov, codec kept") << "disc.mkv" << 2 << true << "video, audio" << film;
    QTest::newRow("phone clip to mkv, codec kept") << "phone.mp4" << 1 << true << "video, audio" << upright;
    QTest::newRow("phone clip to avi, codec kept") << "phone.mp4" << 3 << true << "video, audio" << upright;
    QTest::newRow("phone clip to mov, codec kept") << "phone.mp4" << 2 << true << "video, audio" << upright;
    QTest::newRow("phone clip to mkv") << "phone.mp4" << 1 << false << "video, audio" << upright;
    QTest::newRow("clip with a cover to mkv") << "covered.mp4" << 1 << false << "video, audio" << film;
}

// The tracks and shownSize columns are not fetched, because QTEST reads them from the current row
// itself.
void TestConvertFiles::convertWrites()
{
    QFETCH(QString, input);
    QFETCH(int, format);
    QFETCH(bool, keepCodec);
    RecordingToolHost host;
    VideoConverterWidget page(nullptr);
    ToolPageSession session(&page);
    session.chooseFiles({path(input)});
    session.click(page.addfileButton);
    QCOMPARE(page.fileListTreeWidget->topLevelItemCount(), 1);
    // Calls the slot the format button would call, chosen by the row's format number.
    const QList<void (VideoConverterWidget::*)()> formats{
        &VideoConverterWidget::mp4Button_slots, &VideoConverterWidget::mkvButton_slots,
        &VideoConverterWidget::movButton_slots, &VideoConverterWidget::aviButton_slots};
    (page.*formats[format])();
    // Index 1 keeps the source codec and index 0 encodes anew, following the row's keepCodec.
    page.codecComboBox->setCurrentIndex(keepCodec ? 1 : 0);

    QCOMPARE(session.startAndWaitForMessage(kJobTimeoutMs), QString("Conversion completed."));
    // Column 1 of the file's row holds its status, which must read "Converted" once the job ends.
    QCOMPARE(page.fileListTreeWidget->topLevelItem(0)->text(1), QString("Converted"));
    const QString output = page.outputFilePath;
    QCOMPARE(QFileInfo(output).suffix(), page.formatExtension());
    QTEST(WrittenMedia::tracksOf(output), "tracks");
    // The frame at 0.5 s must have the shown size, so the phone clip, stored 640x360, must come
    // out 360x640.
    QTEST(ToolClips::frameAt(output, 0.5).size, "shownSize");
    // A swapped size alone could still hide a wrong turn; the marker must sit top left as in the
    // source.
    if (input == QLatin1String("phone.mp4"))
        QCOMPARE(ToolClips::markerCorner(output), ToolClips::Corner::TopLeft);
    // The source's probed length is the reference: a 4.0 s source passes with 4.2 s of picture and
    // fails with 4.3 s.
    const double length = MediaProbe::probe(path(input)).durationSeconds;
    const double pictureSeconds = WrittenMedia::shownPart(output, "v:0").seconds();
    QVERIFY2(nearly(pictureSeconds, length, kPictureSlack), qPrintable(QString::number(pictureSeconds)));
}

POMAREL_TEST_MAIN(TestConvertFiles)
#include "test_convertfiles.moc"
