/*
 * Tests how the download driver reads tool output: progress in its band, size, speed and remaining
 * time, part counts, error rules, aria2 and you-get lines, the cause of a failure, size texts,
 * fallback formats and info.json folders. Most tests build a DrovitzObj, set its run type and part
 * fields directly, feed one text chunk to a parse method and compare fields of a DLJsonData record
 * or of the driver. Captured tool output comes from readParserFixture. A few tests start real
 * processes through the driver's ToolProcess to see kills and how the two output channels are
 * routed.
 */
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "download/errorlineparser.h"
#include "download/infofolderparser.h"
#include "platform/toolprocess.h"
#include "tests/download/parserfixtures.h"
#include "tests/support/testmain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Progress is a double computed from a percent, so comparisons allow this absolute gap, e.g.
// 4067.99989 against 45.2 × 90.
const double kTolerance = 1e-4;

// True only if the file opens and every byte is written; callers wrap it in QVERIFY.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A record with one selected format, as a running download has it.
struct RunningRecord
{
    // parseDownloadLine writes sizes through m_selected, so the constructor points it at the
    // single format it appends.
    DLJsonData record;
    RunningRecord()
    {
        record.m_formats.append(new DLFormatItem);
        record.m_selected = record.m_formats.first();
    }
};

// Wraps a JSON array text in a minimal info.json object, e.g. infoJson("[]") gives {"title":
// "Part", "formats": []}.
QByteArray infoJson(const QByteArray &formats)
{
    return R"({"title": "Part", "formats": )" + formats + "}";
}

} // namespace

// Each slot with a _data partner runs once per row of that table; QFETCH and QTEST read the
// columns by name.
class TestDownloadParse : public QObject
{
    Q_OBJECT
private slots:
    void storesProgressInItsBand_data();
    void storesProgressInItsBand();
    void readsSizeSpeedAndRemainingTime_data();
    void readsSizeSpeedAndRemainingTime();
    void readsCapturedYtDlpDownloads_data();
    void readsCapturedYtDlpDownloads();
    void readsCapturedMultiPartDownload();
    void appliesErrorRulesInOrder_data();
    void appliesErrorRulesInOrder();
    void countsParts_data();
    void countsParts();
    void readsAria2Lines_data();
    void readsAria2Lines();
    void infoRunErrors_data();
    void infoRunErrors();
    void readsTheCauseOfAFailure_data();
    void readsTheCauseOfAFailure();
    void routesToolOutputByRunType();
    void readsYougetProgress();
    void convertsSizeTexts_data();
    void convertsSizeTexts();
    void choosesFallbackFormatsInTurn();
    void loadsItemFolder();
    void sumsPartsEvenWhenALaterPartHasNoEntries();
    void followsRedirectRecordsOnlyToWebLinks_data();
    void followsRedirectRecordsOnlyToWebLinks();
    void multiPartFolderStopsAtARedirectRecord();
    void readsYougetStreams();
    void yougetQualityTexts_data();
    void yougetQualityTexts();
};

// Rows named video use run type 3 and audio rows 5. The expected values show the bands: a video
// percent maps to about percent × 90, topping just under 9000, and audio to about percent × 98,
// just under 9800.
void TestDownloadParse::storesProgressInItsBand_data()
{
    QTest::addColumn<int>("runType");
    QTest::addColumn<int>("partIndex");
    QTest::addColumn<int>("partCount");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("complete");

    const QString line = QStringLiteral("[download]  %1% of 10.00MiB at  1.00MiB/s ETA 00:05");
    // 45.2 × 90 = 4068, expected a hair below.
    QTest::newRow("video 45.2") << 3 << -1 << 1 << 0.0 << line.arg("45.2") << 4067.99989 << false;
    // The parsed 4068 is lower than the stored 5000, so progress stays where it was.
    QTest::newRow("video never goes back") << 3 << -1 << 1 << 5000.0 << line.arg("45.2") << 5000.0 << false;
    QTest::newRow("video 100 of a single file") << 3 << -1 << 1 << 0.0 << line.arg("100.0") << 8999.99976 << true;
    // Part index 1 of 4 at 50%: (1 + 0.5) / 4 × 9000 = 3375.
    QTest::newRow("part 2 of 4 at 50") << 3 << 1 << 4 << 0.0 << line.arg("50.0") << 3375.0 << false;
    QTest::newRow("audio 100") << 5 << -1 << 1 << 0.0 << line.arg("100") << 9799.99998 << true;
    // 30% of the audio band is 2940, below the stored 9799.9, which stays.
    QTest::newRow("audio keeps the higher value") << 5 << -1 << 1 << 9799.9 << line.arg("30") << 9799.9 << false;
    // A stored value above the audio band is brought down to 9800 even though the line adds less.
    QTest::newRow("audio capped at 9800") << 5 << -1 << 1 << 9900.0 << line.arg("30") << 9800.0 << false;
    // Completion is flagged at 100 or more; 99.9 gives 99.9 × 90 = 8991, less a hair, and no
    // completion.
    QTest::newRow("100.5 completes") << 3 << -1 << 1 << 0.0 << line.arg("100.5") << 8999.99976 << true;
    QTest::newRow("99.9 does not") << 3 << -1 << 1 << 0.0 << line.arg("99.9") << 8990.99976 << false;
    // Output from yt-dlp starts with a carriage return and pads the fields with spaces: 3.4 × 90 =
    // 306.
    QTest::newRow("yt-dlp padded line") << 3 << -1 << 1 << 0.0
                                        << "\r[download]   3.4% of   89.07KiB at   69.11KiB/s ETA 00:01  " << 305.99999 << false;
    // These three malformed lines leave the stored 10 as it was and flag nothing.
    QTest::newRow("percent not a number") << 3 << -1 << 1 << 10.0 << line.arg("abc") << 10.0 << false;
    QTest::newRow("percent first") << 3 << -1 << 1 << 10.0 << "[download] % of 10.00MiB" << 10.0 << false;
    QTest::newRow("no of") << 3 << -1 << 1 << 10.0 << "[download]  45.2% to 10.00MiB" << 10.0 << false;
    // A run that is not a download reads no progress from the line.
    QTest::newRow("not a download run") << 1 << -1 << 1 << 10.0 << line.arg("45.2") << 10.0 << false;
    // A huge percent is held to the top of the band and counts as complete.
    QTest::newRow("absurd percent stays in the band") << 3 << -1 << 1 << 0.0 << line.arg("1e308") << 8999.99976 << true;
}

void TestDownloadParse::storesProgressInItsBand()
{
    // The run type comes in as an int and is cast to DrovitzObj::DriverRun.
    QFETCH(int, runType);
    QFETCH(double, stored);
    QFETCH(QString, chunk);
    QFETCH(double, expected);
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::DriverRun(runType);
    QFETCH(int, partIndex);
    QFETCH(int, partCount);
    driver.m_partIndex = partIndex;
    driver.m_partCount = partCount;
    RunningRecord running;
    running.record.m_progress = stored;
    // One chunk is parsed into a record whose progress starts at stored.
    driver.parseDownloadLine(&running.record, chunk);
    // On failure the message shows the progress to six decimals.
    QVERIFY2(qAbs(running.record.m_progress - expected) < kTolerance, qPrintable(QString::number(running.record.m_progress, 'f', 6)));
    QTEST(driver.m_completeSeen, "complete");
}

// Binary units read as bytes, e.g. ~1.23GiB gives 1.23 × 1073741824, and the speed text is stored
// with MB/s in place of MiB/s.
void TestDownloadParse::readsSizeSpeedAndRemainingTime_data()
{
    QTest::addColumn<int>("runType");
    QTest::addColumn<qint64>("summedSize");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<qint64>("filesize");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("eta");

    QTest::newRow("classic line") << 3 << qint64(0) << "[download]  45.2% of ~1.23GiB at  1.00MiB/s ETA 00:05"
                                  << qint64(1.23 * 1073741824) << "1.00MB/s" << "00:05";
    QTest::newRow("yt-dlp padding moves no field") << 3 << qint64(0)
                                                   << "[download]  45.2% of   89.07KiB at   69.11KiB/s ETA 00:01"
                                                   << qint64(89.07 * 1024) << "69.11KB/s" << "00:01";
    QTest::newRow("yt-dlp estimate with fragments") << 3 << qint64(0)
                                                    << "[download]   9.1% of ~  42.00KiB at    1.38MiB/s ETA 00:00 (frag 1/4)"
                                                    << qint64(42 * 1024) << "1.38MB/s" << "00:00";
    // "Unknown" leaves the speed text at "old", while the eta text takes the word.
    QTest::newRow("words keep the old speed, eta stored") << 3 << qint64(0)
                                                          << "[download]   1.1% of   89.07KiB at  Unknown B/s ETA Unknown"
                                                          << qint64(89.07 * 1024) << "old" << "Unknown";
    // A nonzero summed size of 777 keeps filesize at its starting 5.
    QTest::newRow("summed size protected") << 3 << qint64(777) << "[download]  45.2% of 1.00MiB at 1.00MiB/s ETA 00:05"
                                           << qint64(5) << "1.00MB/s" << "00:05";
    // For run type 5 the size in the line is not stored.
    QTest::newRow("audio run ignores the size") << 5 << qint64(0) << "[download]  45.2% of 1.00MiB at 1.00MiB/s ETA 00:05"
                                                << qint64(5) << "1.00MB/s" << "00:05";
    // "MB" without the i is not read as a size, so filesize stays 5.
    QTest::newRow("decimal units are not sizes") << 3 << qint64(0) << "[download]  45.2% of 1.00MB at 1.00MB/s ETA 00:05"
                                                 << qint64(5) << "1.00MB/s" << "00:05";
    // A line reporting the finish leaves speed and eta at "old".
    QTest::newRow("complete line reads nothing more") << 3 << qint64(0)
                                                      << "[download] 100% of   89.07KiB in 00:00:01 at 60.06KiB/s"
                                                      << qint64(5) << "old" << "old";
}

void TestDownloadParse::readsSizeSpeedAndRemainingTime()
{
    QFETCH(int, runType);
    QFETCH(qint64, summedSize);
    QFETCH(QString, chunk);
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::DriverRun(runType);
    RunningRecord running;
    // Filesize starts at 5 and both texts at "old", so each row can show which fields a line left
    // alone.
    running.record.m_selected->filesize = 5;
    running.record.m_selected->totalFilesize = summedSize;
    running.record.m_speedText = "old";
    running.record.m_etaText = "old";
    driver.parseDownloadLine(&running.record, chunk);
    QTEST(running.record.m_selected->filesize, "filesize");
    QTEST(running.record.m_speedText, "speed");
    QTEST(running.record.m_etaText, "eta");

    // Once complete, later lines of the run leave the texts alone.
    driver.m_completeSeen = true;
    // With completion already seen, a later progress line leaves the speed text as it was.
    running.record.m_speedText = "kept";
    driver.parseDownloadLine(&running.record, "[download]  50.0% of 2.00MiB at 9.99MiB/s ETA 00:01");
    QCOMPARE(running.record.m_speedText, QString("kept"));
}

void TestDownloadParse::readsCapturedYtDlpDownloads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<qint64>("filesize");

    QTest::newRow("plain download") << "download.stdout.txt" << 8999.99976 << "60.52KB/s" << qint64(89.07 * 1024);
    // Through aria2c the expected filesize stays 0.
    QTest::newRow("through aria2c") << "download-aria2c.stdout.txt" << 8999.99976 << "60KB/s" << qint64(0);
    QTest::newRow("dash fragments") << "download-dash.stdout.txt" << 8999.99976 << "5.29MB/s" << qint64(61.78 * 1024);
}

void TestDownloadParse::readsCapturedYtDlpDownloads()
{
    QFETCH(QString, file);
    QFETCH(double, progress);
    // Each fixture is parsed whole, as one chunk.
    const QString output = readParserFixture("ytdlp/" + file);
    QVERIFY(!output.isEmpty());
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::Run_Video;
    RunningRecord running;
    driver.parseDownloadLine(&running.record, output);
    QVERIFY2(qAbs(running.record.m_progress - progress) < kTolerance, qPrintable(QString::number(running.record.m_progress)));
    QVERIFY(driver.m_completeSeen);
    QTEST(running.record.m_speedText, "speed");
    QTEST(running.record.m_selected->filesize, "filesize");
    // None of the captured downloads trips the unavailable-format rule.
    QVERIFY(!driver.m_formatUnavailable);
}

// yt-dlp fetches every part in one run; the chunks arrive part by part.
void TestDownloadParse::readsCapturedMultiPartDownload()
{
    const QString output = readParserFixture("ytdlp/download-feed.stdout.txt");
    const QString marker = QStringLiteral("[download] Downloading item");
    // The fixture must hold exactly two part markers for the chunk split below to mean what the
    // checks expect.
    QVERIFY(output.count(marker) == 2);
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::Run_Video;
    // The driver starts as part 0 of 1; the marker lines set the real index and count.
    driver.m_partIndex = 0;
    driver.m_partCount = 1;
    RunningRecord running;
    QList<double> progressAfterChunk;
    int start = 0;
    // Splits at each marker after position 0. The text before the first marker is the first chunk,
    // and mid with -1 takes the last part to the end. The loop ends when start becomes -1.
    for (int next = output.indexOf(marker, 1); start >= 0; start = next, next = output.indexOf(marker, next + 1)) {
        driver.parseDownloadLine(&running.record, output.mid(start, next < 0 ? -1 : next - start));
        progressAfterChunk << running.record.m_progress;
    }
    QCOMPARE(driver.m_partIndex, 1);
    QCOMPARE(driver.m_partCount, 2);
    // The output does not begin with a marker, so two markers give three chunks.
    QCOMPARE(progressAfterChunk.size(), 3);
    // After part index 0 of 2 completes: (0 + 1) / 2 × 9000 = 4500.
    QVERIFY(qAbs(progressAfterChunk[1] - 4500.0) < kTolerance);
    QVERIFY(qAbs(progressAfterChunk[2] - 9000.0) < kTolerance);
    QVERIFY(driver.m_completeSeen);
}

// Rows say whether a chunk sets the unavailable-format flag and whether it ends the running tool.
void TestDownloadParse::appliesErrorRulesInOrder_data()
{
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<bool>("killed");

    QTest::newRow("classic format unavailable") << "ERROR: requested format not available" << true << false;
    QTest::newRow("yt-dlp format unavailable") << readParserFixture("ytdlp/format-unavailable.stderr.txt") << true << false;
    QTest::newRow("404 of the data, captured") << readParserFixture("ytdlp/download-404.stderr.txt") << true << false;
    // A server HTTP error line before a data error keeps the tool running and sets no flag.
    QTest::newRow("server error spares the tool")
        << "Got server HTTP error: Downloaded 10 bytes, expected 20 bytes.\nERROR: unable to download video data: timed out"
        << false << false;
    QTest::newRow("data error kills") << "ERROR: unable to download video data: <urlopen error timed out>" << false << true;
    // A 429 on the webpage neither flags nor kills.
    QTest::newRow("429 has no effect") << "ERROR: unable to download webpage: HTTP Error 429: Too Many Requests" << false << false;
    QTest::newRow("stalled server, captured") << readParserFixture("ytdlp/download-stall.stderr.txt") << false << false;
}

void TestDownloadParse::appliesErrorRulesInOrder()
{
    QFETCH(QString, chunk);
    QFETCH(bool, killed);
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::Run_Video; // m_runJson stays null: the finish handler reports a failed download
    // The driver's process must be a ToolProcess for the test to start and watch it.
    auto *tool = qobject_cast<ToolProcess *>(driver.downLoadThread);
    QVERIFY(tool);
    // A long sleep gives the kill rules a live process to end.
    tool->startTool("sleep", {"30"});
    QVERIFY(tool->waitForStarted());
    // Counts downloadFinished, which a kill leads to through the finish handler.
    QSignalSpy finished(&driver, SIGNAL(downloadFinished(void *)));
    RunningRecord running;
    driver.parseDownloadLine(&running.record, chunk);
    QTEST(driver.m_formatUnavailable, "unavailable");
    if (killed) {
        // Rows that kill wait up to 10 s for one finish signal, and then the process must have
        // stopped.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(tool->state(), QProcess::NotRunning);
    } else {
        // Pending events run first so that a queued kill would show before the running state is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(tool->state(), QProcess::Running);
        // Ends the sleep; no finish has been counted by the next check.
        driver.killProcess();
        QCOMPARE(finished.count(), 0);
    }
}

// Part counts are read from "Downloading video" or "Downloading item" lines with a zero-based
// index: "2 of 4" gives index 1 and count 4.
void TestDownloadParse::countsParts_data()
{
    QTest::addColumn<int>("partIndexBefore");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<int>("partIndex");
    QTest::addColumn<int>("partCount");

    QTest::newRow("classic") << 0 << "[download] Downloading video 2 of 4\n[download] Destination: x" << 1 << 4;
    QTest::newRow("yt-dlp") << 0 << "[download] Downloading item 3 of 5" << 2 << 5;
    // Index -1 marks a single file: the line leaves the index at -1 and the count at 1.
    QTest::newRow("single file ignores it") << -1 << "[download] Downloading video 2 of 4" << -1 << 1;
    // Unreadable numbers or a missing "of" leave index 0 and count 1.
    QTest::newRow("unreadable numbers") << 0 << "[download] Downloading video x of y" << 0 << 1;
    QTest::newRow("no of") << 0 << "[download] Downloading video 2/4" << 0 << 1;
}

void TestDownloadParse::countsParts()
{
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::Run_Video;
    QFETCH(int, partIndexBefore);
    QFETCH(QString, chunk);
    driver.m_partIndex = partIndexBefore;
    RunningRecord running;
    driver.parseDownloadLine(&running.record, chunk);
    QTEST(driver.m_partIndex, "partIndex");
    // m_partCount is never set by the test, so rows that read nothing show its starting value of
    // 1.
    QTEST(driver.m_partCount, "partCount");
}

// aria2 lines: 1% gives 1 × 90, less a hair; the DL speed is stored with KB/s or MB/s; and 100%
// completes.
void TestDownloadParse::readsAria2Lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<bool>("complete");

    QTest::newRow("transfer") << "[#2089b0 400KiB/33MiB(1%) CN:1 DL:115.7KiB ETA:4m51s]" << 89.99999 << "115.7KB/s" << false;
    QTest::newRow("done") << "[#2089b0 33MiB/33MiB(100%) CN:1 DL:1.2MiB]" << 8999.99976 << "1.2MB/s" << true;
    // A line that also holds a FileAlloc segment sets neither progress nor speed.
    QTest::newRow("file allocation ignored") << "[#2089b0 400KiB/33MiB(1%) CN:1 DL:115.7KiB] [FileAlloc:#2089b0 0B/33MiB(0%)]"
                                             << 0.0 << "" << false;
    QTest::newRow("unreadable percent") << "[#2089b0 400KiB/33MiB(x%) CN:1]" << 0.0 << "" << false;
}

void TestDownloadParse::readsAria2Lines()
{
    QFETCH(QString, line);
    QFETCH(double, progress);
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::Run_Video;
    RunningRecord running;
    driver.parseAria2Progress(&running.record, line);
    QVERIFY(qAbs(running.record.m_progress - progress) < kTolerance);
    QTEST(running.record.m_speedText, "speed");
    QTEST(driver.m_completeSeen, "complete");
}

// Error rules of an info run, applied to m_url and m_ageGated.
void TestDownloadParse::infoRunErrors_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QString>("urlAfter");
    QTest::addColumn<bool>("ageGated");

    // A playlist that is gone takes list, index and t out of the link and keeps the other
    // parameters.
    QTest::newRow("playlist gone drops list, index and t")
        << "https://www.youtube.com/watch?v=abc&list=PL1&index=3&t=42&feature=share"
        << "ERROR: This playlist does not exist." << "https://www.youtube.com/watch?v=abc&feature=share" << false;
    QTest::newRow("playlist gone, nothing to drop")
        << "https://www.youtube.com/watch?v=abc&feature=share"
        << "ERROR: This playlist does not exist." << "https://www.youtube.com/watch?v=abc&feature=share" << false;
    // A metadata error line stops the rules, so the age-gate text after it sets nothing.
    QTest::newRow("metadata error stops the rules")
        << "u" << "ERROR: Cannot write metadata to JSON file\nRefetching age-gated info webpage" << "u" << false;
    QTest::newRow("age gate") << "u" << "[youtube] abc: Refetching age-gated info webpage" << "u" << true;
    QTest::newRow("others set nothing") << "u" << "ERROR: HTTP Error 402: Payment Required" << "u" << false;
}

void TestDownloadParse::infoRunErrors()
{
    DrovitzObj driver;
    QFETCH(QString, url);
    QFETCH(QString, chunk);
    driver.m_url = url;
    // Called directly on the chunk, with m_url already set.
    driver.checkErrorString(chunk);
    QTEST(driver.m_url, "urlAfter");
    QTEST(driver.m_ageGated, "ageGated");
}

// The cause is the text of the last line that starts with "ERROR: ", less the bracketed tag, a
// video id before a colon, the "(caused by" tail and the request to report; with no such line, or
// nothing after the marker, it is a null QString.
void TestDownloadParse::readsTheCauseOfAFailure_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("cause");
    QTest::newRow("yt-dlp 404, tag, id and request to report dropped")
        << "[generic] Extracting URL: http://127.0.0.1/missing.html\n"
           "ERROR: [generic] None: Unable to download webpage: HTTP Error 404: Not Found (caused by "
           "<HTTPError 404: 'Not Found'>); please report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , "
           "filling out the appropriate issue template. Confirm you are on the latest version using  yt-dlp -U\n"
        << "Unable to download webpage: HTTP Error 404: Not Found";
    // Progress before the error is separated by carriage returns, yet the error line is still
    // found.
    QTest::newRow("full disk") << "\r[download]  12.0% of 10.00MiB\rERROR: unable to write data: [Errno 28] No space "
                                  "left on device\n"
                               << "unable to write data: [Errno 28] No space left on device";
    QTest::newRow("tag without id") << "ERROR: [generic] Unable to download webpage: timed out"
                                    << "Unable to download webpage: timed out";
    QTest::newRow("video id") << "ERROR: [youtube] abc-123_X: Video unavailable" << "Video unavailable";
    // The later of two error lines wins, with a warning in between.
    QTest::newRow("the last error line") << "ERROR: first\nWARNING: later\nERROR: second\n" << "second";
    QTest::newRow("warnings only") << "WARNING: [generic] Falling back on generic information extractor.\n"
                                   << QString();
    // "ERROR:" inside a line does not count.
    QTest::newRow("error inside a line") << "[info] title: ERROR: not a line of the tool's\n" << QString();
    QTest::newRow("nothing after the marker") << "ERROR: \n" << QString();
}

void TestDownloadParse::readsTheCauseOfAFailure()
{
    QFETCH(QString, output);
    QTEST(ErrorLineParser::failureCause(output), "cause");
}

// The slot keeps the two channels apart: only standard output is collected.
void TestDownloadParse::routesToolOutputByRunType()
{
    DrovitzObj driver;
    // Cuts the finish handling so that each run's exit does not act on the driver between steps.
    QObject::disconnect(driver.downLoadThread, SIGNAL(finished(int)), &driver, nullptr);
    auto *tool = qobject_cast<ToolProcess *>(driver.downLoadThread);
    QVERIFY(tool);
    // Writes "listing" to standard output and error text to standard error.
    const QStringList script{"-c", "printf 'listing'; printf 'ERROR: noise' >&2"};

    driver.m_runType = DrovitzObj::Run_List;
    tool->startTool("sh", script);
    QVERIFY(tool->waitForFinished(10000));
    // The slot is called directly once the process has finished and all its output is waiting.
    driver.downLoadThread_StandardOutput();
    // A list run collects standard output only, into m_output.
    QCOMPARE(driver.m_output, QString("listing"));

    driver.m_runType = DrovitzObj::Run_SubtitleList;
    tool->startTool("sh", script);
    QVERIFY(tool->waitForFinished(10000));
    driver.downLoadThread_StandardOutput();
    // A subtitle list run collects into m_subListOutput instead.
    QCOMPARE(driver.m_subListOutput, QString("listing"));

    // A download run reads both channels and ends the watchdog.
    RunningRecord running;
    driver.m_runType = DrovitzObj::Run_Video;
    // The download parse needs a record to write to, so m_runJson points at one here.
    driver.m_runJson = &running.record;
    // Started with ten minutes so the check below can see the slot stop it.
    driver.dlThread_Timer->start(600000);
    tool->startTool("sh", {"-c", "printf '[download]  50.0%% of 1.00MiB at 2.00MiB/s ETA 00:01'; "
                                 "printf 'ERROR: requested format not available' >&2"});
    QVERIFY(tool->waitForFinished(10000));
    driver.downLoadThread_StandardOutput();
    // 50.0 × 90 = 4500, less a hair, and the speed comes from standard output while the flag comes
    // from standard error.
    QVERIFY(qAbs(running.record.m_progress - 4499.99988) < kTolerance);
    QCOMPARE(running.record.m_speedText, QString("2.00MB/s"));
    QVERIFY(driver.m_formatUnavailable);
    QVERIFY(!driver.dlThread_Timer->isActive());

    // An info run of a bilibili link keeps its output for the part list.
    driver.m_runType = DrovitzObj::Run_Info;
    // The age-gate text on standard error sets m_ageGated, while standard output still goes to
    // m_output.
    driver.m_url = "https://www.bilibili.com/video/BV1xx";
    driver.m_output.clear();
    tool->startTool("sh", {"-c", "printf 'listing'; printf 'Refetching age-gated info webpage' >&2"});
    QVERIFY(tool->waitForFinished(10000));
    driver.downLoadThread_StandardOutput();
    QCOMPARE(driver.m_output, QString("listing"));
    QVERIFY(driver.m_ageGated);

    // With m_killed set the slot reads nothing: the earlier subtitle text is unchanged and the new
    // output stays unread in the process.
    driver.m_killed = true;
    tool->startTool("sh", script);
    QVERIFY(tool->waitForFinished(10000));
    driver.downLoadThread_StandardOutput();
    QCOMPARE(driver.m_subListOutput, QString("listing"));
    QVERIFY(tool->bytesAvailable() > 0);
}

void TestDownloadParse::readsYougetProgress()
{
    DrovitzObj driver;
    driver.m_runType = DrovitzObj::Run_Video;
    RunningRecord running;
    const QStringList lines = readParserFixture("youget/progress.txt").split('\n');
    // Everything up to the second-to-last element of the split is parsed as one chunk: progress
    // 1000, speed "512kB/s", no completion.
    driver.parseYougetProgress(&running.record, lines.mid(0, lines.size() - 2).join('\n'));
    QVERIFY(qAbs(running.record.m_progress - 1000.0) < kTolerance);
    QCOMPARE(running.record.m_speedText, QString("512kB/s"));
    QVERIFY(!driver.m_completeSeen);

    // The second-to-last element alone gives 9950, a new speed and completion.
    driver.parseYougetProgress(&running.record, lines.at(lines.size() - 2));
    QVERIFY(qAbs(running.record.m_progress - 9950.0) < kTolerance);
    QCOMPARE(running.record.m_speedText, QString("1MB/s"));
    QVERIFY(driver.m_completeSeen);

    // This tool's percent may go back.
    driver.parseYougetProgress(&running.record, " 10.0% (  0.5/  4.8MB) ├───┤[1/1]  512 kB/s");
    // Unlike the yt-dlp parser, a lower percent sets progress back to 1000.
    QVERIFY(qAbs(running.record.m_progress - 1000.0) < kTolerance);
}

// Units are binary and not case-sensitive: 1.23 × 1073741824 = 1320702443.52, kept as 1320702443;
// 2.5 × 1048576 = 2621440; 512 × 1024 = 524288. A bare number is bytes, and text that is not a
// number, or empty text, gives 0.
void TestDownloadParse::convertsSizeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("GB") << "1.23GB" << qint64(1320702443);
    QTest::newRow("MB, lower case") << "2.5mb" << qint64(2621440);
    QTest::newRow("KB") << "512KB" << qint64(524288);
    QTest::newRow("bytes") << "100" << qint64(100);
    QTest::newRow("not a number") << "lots" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // A product far past the qint64 range is expected to come back as 9.2e18.
    QTest::newRow("overflow saturates") << "1e300GB" << qint64(9.2e18);
}

void TestDownloadParse::convertsSizeTexts()
{
    QFETCH(QString, text);
    QTEST(DrovitzObj::sizeStringToBytes(text), "bytes");
}

// Six formats with heights 1080, 720, 720, 480, 360 and 240; format "b" at 720 is the one that
// failed.
void TestDownloadParse::choosesFallbackFormatsInTurn()
{
    DrovitzObj driver;
    DLJsonData record;
    const QList<QPair<QString, int>> formats{{"a", 1080}, {"b", 720}, {"c", 720}, {"d", 480}, {"e", 360}, {"f", 240}};
    for (const auto &entry : formats) {
        auto *format = new DLFormatItem;
        format->format_id = entry.first;
        format->height = entry.second;
        record.m_formats.append(format);
    }
    // A failed id that is not in the list gives no choice, and m_formatTry stays 0.
    QCOMPARE(driver.chooseFallbackFormat(&record, "zz"), QString());
    QCOMPARE(record.m_formatTry, 0);
    // Not lower than the failed 720 first, then the nearest below it in groups.
    const QStringList expected{"a", "c", "c", "d", "e", "f", "f"};
    // Repeated calls move through the list; each also points m_selected at its choice, and the
    // last one, f, is given again when nothing is left.
    for (const QString &id : expected) {
        QCOMPARE(driver.chooseFallbackFormat(&record, "b"), id);
        QCOMPARE(record.m_selected->format_id, id);
    }
    DLJsonData empty;
    // An empty record and a null record both give an empty string.
    QCOMPARE(driver.chooseFallbackFormat(&empty, "b"), QString());
    QCOMPARE(driver.chooseFallbackFormat(nullptr, "b"), QString());
}

void TestDownloadParse::loadsItemFolder()
{
    QTemporaryDir folder;
    DrovitzObj driver;
    driver.m_url = "https://example.com/watch?v=1";
    // An empty folder leaves m_infoJson null.
    driver.loadInfoJson(folder.path());
    QVERIFY(!driver.m_infoJson);

    QVERIFY(writeFile(folder.filePath("notes.txt"), "not json"));
    // A file that is not an info.json is passed over.
    driver.loadInfoJson(folder.path());
    QVERIFY(!driver.m_infoJson);

    // Two info.json files: the copied fixture and one whose only format has filesize 5.
    QVERIFY(QFile::copy(parserFixturePath("ytdlp/dash.info.json"), folder.filePath("manifest.info.json")));
    QVERIFY(writeFile(folder.filePath("other.info.json"), infoJson(R"([{"format_id":"x","filesize":5}])")));
    driver.loadInfoJson(folder.path());
    QVERIFY(driver.m_infoJson);
    // One file only, the smallest, for a link that is not a multi-part work.
    QCOMPARE(driver.m_infoJson->m_fileId, QString("other"));
    QVERIFY(driver.m_partRecords.isEmpty());
    QCOMPARE(driver.m_partIndex, -1);
}

void TestDownloadParse::sumsPartsEvenWhenALaterPartHasNoEntries()
{
    QTemporaryDir folder;
    // p1 and p2 have one sized format each; p3 has a one-byte AV1 format and one with no size.
    QVERIFY(writeFile(folder.filePath("p1.info.json"), infoJson(R"([{"format_id":"1","filesize":1000}])")));
    QVERIFY(writeFile(folder.filePath("p2.info.json"), infoJson(R"([{"format_id":"2","filesize":20000, "width": 10}])")));
    QVERIFY(writeFile(folder.filePath("p3.info.json"), infoJson(R"([{"format_id":"av1","vcodec":"av01.0","width":1920,"height":1080,"filesize":1}, {"format_id":"pad","vcodec":"av01.0"}])")));
    DrovitzObj driver;
    // The ?p=1 bilibili link makes the folder read as a multi-part work, so all three files become
    // part records.
    driver.m_url = "https://www.bilibili.com/video/BV1xx?p=1";
    driver.loadInfoJson(folder.path());
    QVERIFY(driver.m_infoJson);
    QCOMPARE(driver.m_partRecords.size(), 3);
    // The first part record is also the main record, and the driver starts at part index 0 of 3.
    QCOMPARE(driver.m_partRecords.first(), driver.m_infoJson);
    QCOMPARE(driver.m_partIndex, 0);
    QCOMPARE(driver.m_partCount, 3);
    const DLFormatItem *first = driver.m_infoJson->m_formats.first();
    // 1000 + 20000 = 21000; p3 adds nothing to the sum.
    QCOMPARE(first->filesize, qint64(21000));
    QCOMPARE(first->totalFilesize, qint64(21000));

    // Loading again replaces the three records rather than adding three more.
    driver.loadInfoJson(folder.path()); // replacing the records releases the old ones
    QCOMPARE(driver.m_partRecords.size(), 3);
}

// A format with ext "youtube" and a url makes the record a pointer to another link.
void TestDownloadParse::followsRedirectRecordsOnlyToWebLinks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("followed");
    QTest::newRow("web link") << "https://www.youtube.com/watch?v=real" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
}

void TestDownloadParse::followsRedirectRecordsOnlyToWebLinks()
{
    QFETCH(QString, target);
    QFETCH(bool, followed);
    QTemporaryDir folder;
    // The target is spliced into the JSON text as raw bytes.
    QVERIFY(writeFile(folder.filePath("r.info.json"),
                      infoJson(R"([{"format_id":"x","ext":"youtube","url":")" + target.toUtf8() + R"("}])")));
    DrovitzObj driver;
    driver.m_url = "https://example.com/embed/1";
    driver.loadInfoJson(folder.path());
    // A web link replaces m_url and leaves no record; a file link keeps the old m_url and a loaded
    // record.
    QCOMPARE(driver.m_url, followed ? target : QString("https://example.com/embed/1"));
    QCOMPARE(driver.m_infoJson == nullptr, followed);
}

void TestDownloadParse::multiPartFolderStopsAtARedirectRecord()
{
    const QString target = "https://www.bilibili.com/video/BV2yy";
    const QList<InfoFile> files = {
        {"/f/p1.info.json", infoJson(R"([{"format_id":"1","filesize":1000}])")},
        {"/f/p2.info.json", infoJson(R"([{"format_id":"x","ext":"youtube","url":")" + target.toUtf8() + R"("}])")},
        {"/f/p3.info.json", infoJson(R"([{"format_id":"3","filesize":7}])")},
    };
    // InfoFolderParser::read works on in-memory files and stops at the redirect in p2, so p3 is
    // never read.
    const InfoFolderReading reading = InfoFolderParser::read(files, "https://www.bilibili.com/video/BV1xx");
    QCOMPARE(reading.redirectUrl, target);
    QCOMPARE(int(reading.records.size()), 1);
    // Only p1's record comes back, with its size 1000 as it stands.
    QCOMPARE(reading.records.front()->m_fileId, QString("p1"));
    QCOMPARE(reading.records.front()->m_formats.first()->filesize, qint64(1000));
}

void TestDownloadParse::readsYougetStreams()
{
    DrovitzObj driver;
    driver.m_url = "https://www.youtube.com/watch?v=abc";
    // The title fills both title fields, the page link is the driver's m_url, and the record is
    // not marked as coming from an info.json.
    driver.parseYougetStreams(readParserFixture("youget/streams.json"));
    QVERIFY(driver.m_infoJson);
    const DLJsonData *record = driver.m_infoJson;
    QCOMPARE(record->m_title, QString("You Get Title"));
    QCOMPARE(record->m_playlistTitle, QString("You Get Title"));
    QCOMPARE(record->m_webpageUrl, driver.m_url);
    QVERIFY(!record->m_fromInfoJson);
    QStringList described;
    for (const DLFormatItem *format : record->m_formats) {
        described << QStringLiteral("%1:%2:%3x%4").arg(format->format_id, format->ext).arg(format->width).arg(format->height);
        // Every you-get format is left unclassified.
        QCOMPARE(format->kind, int(DL_FormatUnclassified));
    }
    // One entry per stream, in this order; a stream with no readable quality gets 0x0.
    QCOMPARE(described, (QStringList{"137:mp4:1920x1080", "22:mp4:1280x720", "sd:flv:960x540", "43:webm:640x360", "raw:mp4:0x0"}));

    DLJsonData *before = driver.m_infoJson;
    // An empty object and text that is not JSON both leave the existing record pointer in place.
    driver.parseYougetStreams("  {}  ");
    driver.parseYougetStreams("not json at all");
    QCOMPARE(driver.m_infoJson, before);
}

// Qualities map to sizes: a word such as 1080p, in any case and after other words, gives
// 1920x1080; "WxH" is read directly; a bare number gives 0x0.
void TestDownloadParse::yougetQualityTexts_data()
{
    QTest::addColumn<QString>("quality");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("word after others, any case") << "super high 1080p" << 1920 << 1080;
    // With two quality words, the one met first in the table wins, here 720P.
    QTest::newRow("first word of the table wins") << "480P or 720P" << 1280 << 720;
    QTest::newRow("width x height") << "1280x720" << 1280 << 720;
    QTest::newRow("bare number") << "720" << 0 << 0;
    QTest::newRow("number with P") << "540P" << 960 << 540;
    QTest::newRow("empty") << "" << 0 << 0;
}

void TestDownloadParse::yougetQualityTexts()
{
    QFETCH(QString, quality);
    DrovitzObj driver;
    // Builds a one-stream JSON with the quality text put in by arg.
    driver.parseYougetStreams(QStringLiteral(R"({"title":"t","streams":{"s":{"quality":"%1","size":10}}})").arg(quality));
    QVERIFY(driver.m_infoJson);
    QCOMPARE(driver.m_infoJson->m_formats.size(), 1);
    // A single stream gives exactly one format, whose width and height are compared.
    QTEST(driver.m_infoJson->m_formats.first()->width, "width");
    QTEST(driver.m_infoJson->m_formats.first()->height, "height");
}

POMAREL_TEST_GUILESS_MAIN(TestDownloadParse)
#include "test_downloadparse.moc"
