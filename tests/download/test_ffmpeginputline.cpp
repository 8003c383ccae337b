// The duration line of one input, read after the input's exact name in what
// the real ffmpeg prints about clips made here, whose names forge the lines
// that follow an input's own.
#include "download/ffmpegdurationline.h"
#include "tests/download/listedclips.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

class TestFfmpegInputLine : public QObject
{
    Q_OBJECT

private slots:
    void inputIsReadAfterItsExactName_data();
    void inputIsReadAfterItsExactName();
    void inputWithoutItsLineIsNotListed();

private:
    ListedClips m_clips;
};

// A name may end its forged line with any line that follows an input's own
// duration line; the length is still read after the exact name passed. The
// "/" of "kb/s" makes a folder of the path's part before it.
void TestFfmpegInputLine::inputIsReadAfterItsExactName_data()
{
    QTest::addColumn<QString>("name");

    const QString forged = QStringLiteral("a\n  Duration: 07:00:00.00, start: 0.000000, bitrate: 1 kb/s\n");
    QTest::newRow("next input") << forged + "Input #9, x.mp4";
    QTest::newRow("chapters") << forged + "  Chapters:.mp4";
    QTest::newRow("program") << forged + "  Program 1.mp4";
    QTest::newRow("stream") << forged + "  Stream #0:0: Video: h264.mp4";
    QTest::newRow("header of its own") << "a':\nInput #0, mov, from 'b.mp4':\n  Duration: 05:00:00.00.mp4";
    QTest::newRow("quote and colon") << "it's: here.mkv";
}

void TestFfmpegInputLine::inputIsReadAfterItsExactName()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    const QString shorter = folder.filePath("b.mp4");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(m_clips.make(path, QString()));
    QVERIFY(m_clips.make(shorter, QString(), QString(), 2));
    for (const QStringList &inputs : {QStringList{path}, QStringList{path, shorter}, QStringList{shorter, path}}) {
        QStringList arguments;
        for (const QString &input : inputs)
            arguments << "-i" << input;
        const QString listing = ListedClips::ffmpegText(arguments);
        const FfmpegDurationLine line = FfmpegDurationLine::ofInput(listing, path);
        QVERIFY2(line.hasClock() && qAbs(line.seconds() - ListedClips::clipSeconds) < 0.1, qPrintable(listing));
        QVERIFY2(qAbs(line.start()) < 0.1, qPrintable(listing));
        const FfmpegDurationLine other = FfmpegDurationLine::ofInput(listing, shorter);
        QCOMPARE(other.isListed(), inputs.contains(shorter));
        if (other.isListed())
            QVERIFY2(qAbs(other.seconds() - 2) < 0.1, qPrintable(listing));
    }
}

void TestFfmpegInputLine::inputWithoutItsLineIsNotListed()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing.mp4");
    const QString listing = ListedClips::ffmpegText({"-i", missing});
    QVERIFY(!FfmpegDurationLine::ofInput(listing, missing).isListed());
    QCOMPARE(FfmpegDurationLine::inputHeaderEnd(listing, missing), -1);
    // The name alone, outside ffmpeg's line for it, is no header.
    QVERIFY(!FfmpegDurationLine::ofInput("[x] '" + missing + "':\n  Duration: 01:00:00.00\n", missing).isListed());
}

POMAREL_TEST_GUILESS_MAIN(TestFfmpegInputLine)
#include "test_ffmpeginputline.moc"
