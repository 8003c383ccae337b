// ffmpeg's duration line of a job's input read from its output as it comes,
// piece by piece: the same line as the whole output gives, wherever the
// pieces are cut, and what came before is never needed again.
#include "download/ffmpegdurationline.h"
#include "download/inputdurationreader.h"
#include "tests/support/testmain.h"

namespace {
const QString kInput = QStringLiteral("/v/clip.mp4");

QString header(int index, const QString &path)
{
    return QStringLiteral("Input #%1, mov,mp4,m4a,3gp,3g2,mj2, from '%2':\n").arg(index).arg(path);
}

const QString kStreams = QStringLiteral("  Stream #0:0(und): Video: h264, yuv420p, 320x240, 25 fps\n"
                                        "    Metadata:\n      handler_name    : Duration: 09:09:09.00\n");
}

class TestInputDurationReader : public QObject
{
    Q_OBJECT

private slots:
    void sameLineWhereverCut_data();
    void sameLineWhereverCut();
    void longOutputIsReadAsItComes();
};

void TestInputDurationReader::sameLineWhereverCut_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("listed");

    const QString own = QStringLiteral("  Duration: 00:02:05.04, start: 1.400000, bitrate: 12 kb/s\n");
    QTest::newRow("plain listing") << kInput << "ffmpeg version 5\n" + header(0, kInput) + own + kStreams << true;
    QTest::newRow("tags before and streams after") << kInput
        << header(0, kInput) + "  Metadata:\n    comment         : a\n      Duration: 01:00:00.00\n" + own
               + kStreams
        << true;
    const QString oddName = QStringLiteral("/v/a\nInput #0, avi, from 'b\r  Duration: 07:00:00.00.mp4");
    QTest::newRow("name with line breaks and a header inside") << oddName
        << header(0, oddName) + own + kStreams << true;
    QTest::newRow("the job's input second") << kInput
        << header(0, "/v/other.mp4") + "  Duration: 00:00:09.00, start: 0.0\n" + kStreams + header(1, kInput) + own
        << true;
    QTest::newRow("not a clock") << kInput << header(0, kInput) + "  Duration: N/A, start: 0.0\n" + kStreams
                                 << true;
    QTest::newRow("without the input's header") << kInput << own + kStreams << false;
    QTest::newRow("status lines without a duration") << kInput
        << header(0, kInput) + kStreams + "frame=   10 fps=0.0 time=00:00:00.40 bitrate=N/A\r" << false;
}

// Read in two pieces cut at every place, the reader finds the line that
// FfmpegDurationLine::ofInput finds in the whole output.
void TestInputDurationReader::sameLineWhereverCut()
{
    QFETCH(QString, path);
    QFETCH(QString, output);
    QFETCH(bool, listed);
    const FfmpegDurationLine whole = FfmpegDurationLine::ofInput(output, path);
    QCOMPARE(whole.isListed(), listed);
    for (int cut = 0; cut <= output.size(); ++cut) {
        InputDurationReader reader;
        reader.start(path);
        reader.read(output.left(cut));
        reader.read(output.mid(cut));
        const FfmpegDurationLine &line = reader.line();
        QVERIFY2(line.isListed() == whole.isListed() && line.hasClock() == whole.hasClock()
                     && line.seconds() == whole.seconds() && line.start() == whole.start(),
                 qPrintable(QString("cut at %1: %2 s").arg(cut).arg(line.seconds())));
    }
}

// A long output without a duration line, then the line: the reader goes on
// from what it read and needs only the new piece.
void TestInputDurationReader::longOutputIsReadAsItComes()
{
    InputDurationReader reader;
    reader.start(kInput);
    reader.read(header(0, kInput) + "  Metadata:\n");
    for (int line = 0; line < 20000; ++line)
        reader.read(QStringLiteral("    comment         : line %1\n").arg(line));
    QVERIFY(!reader.line().isListed());
    reader.read(QStringLiteral("  Duration: 00:00:07.00, start: 0.000000, bitrate: 1 kb/s\n"));
    QCOMPARE(reader.line().wholeSeconds(), qint64(7));
    // What follows the duration ends the input's header.
    reader.read(kStreams + "  Duration: 00:00:08.00, start: 0.000000\n");
    QCOMPARE(reader.line().wholeSeconds(), qint64(7));

    reader.start(QString());
    reader.read(header(0, QString()) + "  Duration: 00:00:05.00\n");
    QVERIFY(!reader.line().isListed());
}

POMAREL_TEST_GUILESS_MAIN(TestInputDurationReader)
#include "test_inputdurationreader.moc"
