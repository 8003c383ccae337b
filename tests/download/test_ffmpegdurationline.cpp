// ffmpeg's own duration line and its status lines, read from what the real
// ffmpeg prints about clips made here whose names and title tags hold
// "Duration:" and "time=".
#include "download/ffmpegdurationline.h"
#include "download/ffmpegoutputreader.h"
#include "tests/download/listedclips.h"
#include "tests/support/testmain.h"

#include <QTemporaryDir>

namespace {
// Every expected length below is measured against this one clip length that ListedClips makes.
const double kClipSeconds = ListedClips::clipSeconds;
}

class TestFfmpegDurationLine : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyFfmpegsOwnLine_data();
    void readsOnlyFfmpegsOwnLine();
    void firstInputOfSeveralIsRead();
    void linesOfItsOwnForm_data();
    void linesOfItsOwnForm();
    void statusTimesComeFromStatusLinesOnly();

private:
    ListedClips m_clips;
};

void TestFfmpegDurationLine::readsOnlyFfmpegsOwnLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tagKey");
    QTest::addColumn<double>("start");

    QTest::newRow("plain") << "clip.mp4" << QString() << QString() << 0.0;
    // The name copies the whole shape of a duration line, but it is printed inside the input's
    // header, not as a line of its own.
    QTest::newRow("name like the line") << "Duration: 00:30:00, part 1.mp4" << QString() << QString() << 0.0;
    QTest::newRow("name in words") << "Talk (Duration: 5 min).mp4" << QString() << QString() << 0.0;
    QTest::newRow("title tag") << "workout.mp4" << "Workout - Duration: 20 minutes" << QString() << 0.0;
    // A tag's second line follows an indented ":"; Matroska adds DURATION tags.
    QTest::newRow("title of two lines") << "notes.mkv"
                                        << "Notes\nDuration: 00:40:00, start: 9.000000, bitrate: 1 kb/s" << QString() << 0.0;
    // An MPEG transport stream starts its times near 1.4 s.
    QTest::newRow("name with a start") << "Duration: 00:30:00, start: 9.500000, x.ts" << QString() << QString() << 1.4;
    // A name's line breaks are printed as they are, so its lines may take
    // any form; they all come before the input's own line.
    QTest::newRow("name with a line break") << "a\n  Duration: 07:00:00.00, start: 3.000000.mp4" << QString()
                                            << QString() << 0.0;
    // With no indent the forged line starts its own line, so only its place before the input's
    // real line can tell it apart.
    QTest::newRow("name with an unindented line") << "a\nDuration: 07:00:00.00, start: 3.000000, x.mp4"
                                                  << QString() << QString() << 0.0;
    // The name closes one header and opens a whole second input header, with its own duration
    // line, before the real one.
    QTest::newRow("name with an input line") << "a':\nInput #1, mp3, from 'b':\n  Duration: 07:00:00.00, start: 3.0.mp4"
                                             << QString() << QString() << 0.0;
    // A tag's key is printed after four spaces, line breaks and all.
    QTest::newRow("tag key") << "keyed.mp4" << QString() << "Duration:05:00:00.00" << 0.0;
    // The tag key breaks its line and forges an indented duration line with a start of 1 second.
    QTest::newRow("tag key with a line break") << "keyed.mp4" << QString()
                                               << "k\n  Duration: 06:00:00.00, start: 1.000000" << 0.0;
    // A stream's tags follow the input's own line.
    QTest::newRow("stream tag key with a line break")
        << "keyed.nut" << QString() << "stream:k\n  Duration: 05:00:00.00, start: 2.000000, bitrate: 1 kb/s" << 0.0;
}

// Each row makes a clip, has the real ffmpeg list it with "-i", and requires the first duration
// line found to be the clip's own length and start.
void TestFfmpegDurationLine::readsOnlyFfmpegsOwnLine()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, tagKey);
    QFETCH(double, start);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QVERIFY(m_clips.make(path, title, tagKey));
    const QString listing = ListedClips::ffmpegText({"-i", path});
    // The name must appear in ffmpeg's output. Otherwise the forgery was never printed and the row
    // would prove nothing.
    QVERIFY2(listing.contains(name), qPrintable(listing));

    const FfmpegDurationLine line = FfmpegDurationLine::firstIn(listing);
    QVERIFY(line.isListed() && line.hasClock());
    // Lengths may differ by 0.1 s and starts by 0.15 s. The transport stream row expects a start
    // near 1.4 s, not the forged 9.5.
    QVERIFY2(qAbs(line.seconds() - kClipSeconds) < 0.1, qPrintable(listing));
    QVERIFY2(qAbs(line.start() - start) < 0.15, qPrintable(listing));
    // The output reader's whole-second length must agree with the line's own.
    QCOMPARE(FfmpegOutputReader::durationSeconds(listing), line.wholeSeconds());
    // wholeSeconds truncates seconds. For example, 125.04 gives 125.
    QCOMPARE(line.wholeSeconds(), qint64(line.seconds()));
}

// The join and add-subtitle pages read the first input's length from a
// listing of several.
void TestFfmpegDurationLine::firstInputOfSeveralIsRead()
{
    // One input's name forges a 7-hour line with a start of 3 s. The other input is a plain
    // 2-second clip.
    QTemporaryDir folder;
    const QString forged = folder.filePath("a\n  Duration: 07:00:00.00, start: 3.000000.mp4");
    const QString shorter = folder.filePath("b.mp4");
    QVERIFY(m_clips.make(forged, QString()));
    // The fourth argument gives the shorter clip, whose expected length below is 2 seconds.
    QVERIFY(m_clips.make(shorter, QString(), QString(), 2));
    // Each order of inputs expects the length of whichever input comes first: kClipSeconds when
    // the forged name leads, 2 when the short clip leads.
    const QList<QPair<QStringList, double>> listings{{{"-i", forged, "-i", shorter}, kClipSeconds},
                                                     {{"-i", shorter, "-i", forged}, 2}};
    for (const auto &listing : listings) {
        const QString text = ListedClips::ffmpegText(listing.first);
        const FfmpegDurationLine line = FfmpegDurationLine::firstIn(text);
        QVERIFY2(qAbs(line.seconds() - listing.second) < 0.1, qPrintable(text));
        // A start near 0 in both orders shows that the forged start of 3 s was never read.
        QVERIFY2(qAbs(line.start()) < 0.1, qPrintable(text));
    }
}

void TestFfmpegDurationLine::linesOfItsOwnForm_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("start");

    // 00:02:05.04 reads as 2·60 + 5.04 = 125.04 seconds. The negative start is kept as it is.
    QTest::newRow("indented") << "  Duration: 00:02:05.04, start: -0.021000, bitrate: 12 kb/s" << true << 125.04
                              << -0.021;
    QTest::newRow("without start") << "Duration: 00:00:10.00" << true << 10.0 << 0.0;
    // Hours are not limited to two digits: 100·3600 + 1.5 = 360001.5.
    QTest::newRow("over 99 hours") << "  Duration: 100:00:01.50, start: 0.000000" << true << 360001.5 << 0.0;
    // With no clock the line still counts as listed, with 0 seconds, and its start of 2.0 is still
    // read.
    QTest::newRow("no clock") << "  Duration: N/A, start: 2.000000, bitrate: N/A" << true << 0.0 << 2.0;
    // The input header, a title tag, a tag's continuation line, and a stream's DURATION tag are
    // all rejected, even where they hold a valid-looking clock.
    QTest::newRow("input name") << "Input #0, mov,mp4, from 'Duration: 00:30:00, part 1.mp4':" << false << 0.0 << 0.0;
    QTest::newRow("tag") << "    title           : Duration: 00:30:00, x" << false << 0.0 << 0.0;
    QTest::newRow("tag's next line") << "                    : Duration: 00:30:00, x" << false << 0.0 << 0.0;
    QTest::newRow("stream tag") << "      DURATION        : 00:00:04.003000000" << false << 0.0 << 0.0;
}

void TestFfmpegDurationLine::linesOfItsOwnForm()
{
    QFETCH(QString, line);
    QFETCH(bool, listed);
    QFETCH(double, seconds);
    QFETCH(double, start);
    // read parses a single line on its own, with no listing around it.
    const FfmpegDurationLine read = FfmpegDurationLine::read(line);
    QCOMPARE(read.isListed(), listed);
    // The doubles are compared exactly, so parsing must not round.
    QCOMPARE(read.seconds(), seconds);
    QCOMPARE(read.start(), start);
}

void TestFfmpegDurationLine::statusTimesComeFromStatusLinesOnly()
{
    QTemporaryDir folder;
    // The input name forges a status time of 00:58:00, which is 3480 s and far past the clip's
    // length.
    const QString input = folder.filePath("clip time=00:58:00 bitrate=.mp4");
    // The title tag forges a whole status line as well.
    QVERIFY(m_clips.make(input, "Talk frame= 1 time=00:50:00 bitrate= 1kbits/s"));
    // One run copies every stream and one copies only the sound, so status lines are read from
    // both kinds of job.
    for (const QStringList &outputOptions : {QStringList{"-c", "copy"}, QStringList{"-vn", "-c:a", "copy"}}) {
        // The output name forges a third status line, at 00:59:00.
        const QString output = folder.filePath("copy frame= 2 time=00:59:00 bitrate=.mkv");
        const QString text = ListedClips::ffmpegText(QStringList{"-y", "-i", input} + outputOptions + QStringList{output});
        const QList<qint64> times = FfmpegOutputReader::statusTimes(text);
        // At least one real status line must be found, or the bound check below would pass on
        // nothing.
        QVERIFY2(!times.isEmpty(), qPrintable(text));
        for (qint64 seconds : times)
            QVERIFY2(seconds <= kClipSeconds, qPrintable(text));
    }
}

POMAREL_TEST_GUILESS_MAIN(TestFfmpegDurationLine)
#include "test_ffmpegdurationline.moc"
