/*
 * Table-driven Qt test of ErrorLineParser::reportsFullDisk: each row from the _data method runs
 * the test method once, feeding raw tool output in and comparing the result with the expected
 * flag. Positive rows hold yt-dlp, aria2c and ffmpeg full-disk lines, some after carriage-return
 * progress output. Negative rows carry the same phrase inside a site's HTTP reason or a media
 * title, so the phrase alone must not yield true.
 */
#include "download/errorlineparser.h"
#include "tests/support/testmain.h"

#include <QtTest>

// The lines by which the tools say their disk is full, as they wrote them on
// a full tmpfs, and lines of the same words that a site chose.
class TestFullDiskLines : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskIsReadFromTheToolsOwnLines_data();
    void fullDiskIsReadFromTheToolsOwnLines();
};

void TestFullDiskLines::fullDiskIsReadFromTheToolsOwnLines_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("yt-dlp writing, after progress")
        << "\r[download]  12.0% of 10.00MiB\rERROR: unable to write data: [Errno 28] No space left on device\n"
        << true;
    QTest::newRow("yt-dlp opening its file")
        << "ERROR: unable to open for writing: [Errno 28] No space left on device: 'a.mp4.part'\n" << true;
    QTest::newRow("yt-dlp fetching fragments")
        << "\r[download] 100.0% of ~  61.78KiB at    3.04MiB/s ETA 00:00 (frag 3/4)\n"
           "ERROR: unable to download video data: [Errno 28] No space left on device\n"
        << true;
    QTest::newRow("aria2c")
        << "\n  -> [AbstractDiskWriter.cc:453] errNum=28 errorCode=9 Failed to write into the file ./a.mp4.part, "
           "cause: No space left on device\n\naria2 will resume download if the transfer is restarted.\n"
           "ERROR: aria2c exited with code 9\n"
        << true;
    QTest::newRow("ffmpeg writing a frame") << "frame=  9\rav_interleaved_write_frame(): No space left on device\n"
                                            << true;
    QTest::newRow("ffmpeg writing the trailer")
        << "Error writing trailer of /tmp/a_tmp.mp4: No space left on device\nConversion failed!\n" << true;
    QTest::newRow("ffmpeg closing its file") << "Error closing file /tmp/a_tmp.mkv: No space left on device\n" << true;
    // Same "unable to write data" prefix as the first row but errno 5, so that prefix must not
    // decide the result.
    QTest::newRow("another write error")
        << "ERROR: unable to write data: [Errno 5] Input/output error\n" << false;
    // Errno 28 text appears only after an HTTP 404 reason, and the test expects false here.
    QTest::newRow("a site's reason phrase")
        << "ERROR: unable to download video data: HTTP Error 404: [Errno 28] No space left on device\n" << false;
    QTest::newRow("a title in ffmpeg's listing") << "    title           : No space left on device\n" << false;
    // An aria2c detail line with a non-disk error code must not count.
    QTest::newRow("aria2c's missing file")
        << "  -> [HttpSkipResponseCommand.cc:239] errorCode=3 Resource not found\n" << false;
    // Progress with no trailing newline and no error line must give false.
    QTest::newRow("progress only") << "\r[download]  12.0% of 10.00MiB at  1.00MiB/s ETA 00:09" << false;
}

void TestFullDiskLines::fullDiskIsReadFromTheToolsOwnLines()
{
    QFETCH(QString, output);
    QFETCH(bool, fullDisk);
    QCOMPARE(ErrorLineParser::reportsFullDisk(output), fullDisk);
}

POMAREL_TEST_GUILESS_MAIN(TestFullDiskLines)
#include "test_fulldisklines.moc"
