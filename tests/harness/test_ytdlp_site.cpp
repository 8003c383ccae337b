/*
 * Runs the yt-dlp command-line tool against a LocalHttpServer that serves a MediaSite built once
 * for the class, and checks the JSON the tool reports or the files it writes. initTestCase starts
 * the server and builds the site. init gives each test its own work folder and empties the request
 * log. Each test then runs the tool through runYtDlp and compares the result with the clip, the
 * server's hits or its recorded requests, reporting exit code and standard error on failure.
 */
#include "tests/support/localhttpserver.h"
#include "tests/support/mediasite.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Outcome of one tool run. exitCode stays -1 unless the process ended normally, so a crash, or a
// kill after the timeout, never reads as a real exit code.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The server keeps answering from its own thread while this blocks.
ToolRun runYtDlp(const QStringList &arguments, const QString &workFolder)
{
    QProcess tool;
    tool.setWorkingDirectory(workFolder);
    tool.setStandardInputFile(QProcess::nullDevice());
    // --ignore-config keeps user configuration out of the run, --no-progress keeps progress lines
    // out of the captured output, and the null standard input means the tool cannot wait on input.
    tool.start("yt-dlp", QStringList{"--ignore-config", "--no-progress"} + arguments);
    ToolRun run;
    // After 90 s the tool is killed and waited for again, so it has ended before its output is
    // read.
    if (!tool.waitForFinished(90000)) {
        tool.kill();
        tool.waitForFinished();
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

QJsonObject infoJson(const QStringList &arguments, const QString &workFolder)
{
    const ToolRun run = runYtDlp(QStringList{"-J"} + arguments, workFolder);
    if (run.exitCode != 0)
        qWarning("yt-dlp failed: %s", run.err.constData());
    // If standard output is not a JSON object, object() is empty and the caller's comparisons fail
    // on the missing values.
    return QJsonDocument::fromJson(run.out).object();
}

QString describe(const ToolRun &run)
{
    // Text for QVERIFY2 messages, such as "exit 1: ERROR: ...", with standard error decoded in the
    // local encoding.
    return QString("exit %1: %2").arg(run.exitCode).arg(QString::fromLocal8Bit(run.err));
}

} // namespace

class TestYtDlpSite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pageListsVideoSubtitleAndThumbnail();
    void pageDownloadsWithSubtitles();
    void manifestListsSeparateVideoAndAudio();
    void feedListsEntries();
    void directFileIsByteIdentical();
    void missingFileGivesHttp404();
    void throttledDownloadTakesItsTime();
    void aria2cDownloadsThroughRanges();

private:
    LocalHttpServer m_server;
    MediaSite m_site;
    QString m_work;
    QByteArray m_clip;
};

void TestYtDlpSite::initTestCase()
{
    QVERIFY(m_server.start());
    QString error;
    QVERIFY2(m_site.build(m_server, TestSandbox::makeFolder("site"), &error), qPrintable(error));
    // The clip is read once so every download test can compare byte for byte; the size check
    // rejects an empty or truncated clip.
    m_clip = TestFiles::read(m_site.clipPath());
    QVERIFY(m_clip.size() > 10000);
}

void TestYtDlpSite::init()
{
    // Naming the folder after the test function keeps each test's files apart, and clearing the
    // log makes hits() and requests() count only this test's traffic.
    m_work = TestSandbox::makeFolder(QTest::currentTestFunction());
    m_server.clearRequests();
}

void TestYtDlpSite::pageListsVideoSubtitleAndThumbnail()
{
    const QJsonObject info = infoJson({"--", m_site.pageUrl()}, m_work);
    QCOMPARE(info.value("title").toString(), QString(MediaSite::pageTitle) + " (1)");
    const QJsonArray formats = info.value("formats").toArray();
    QVERIFY(!formats.isEmpty());
    QCOMPARE(formats.first().toObject().value("url").toString(), m_site.clipUrl());
    const QJsonArray english = info.value("subtitles").toObject().value("en").toArray();
    QCOMPARE(english.size(), 1);
    QCOMPARE(english.first().toObject().value("url").toString(), m_site.subtitleUrl());
    QCOMPARE(info.value("thumbnail").toString(), m_site.thumbUrl());
}

void TestYtDlpSite::pageDownloadsWithSubtitles()
{
    const ToolRun run = runYtDlp({"--write-subs", "--write-thumbnail", "-o", "out.%(ext)s", "--", m_site.pageUrl()},
                                 m_work);
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(TestFiles::read(m_work + "/out.mp4"), m_clip);
    QVERIFY(TestFiles::read(m_work + "/out.en.vtt").contains("Second cue"));
    QVERIFY(QFileInfo(m_work + "/out.jpg").size() > 0);
}

void TestYtDlpSite::manifestListsSeparateVideoAndAudio()
{
    const QJsonObject info = infoJson({"--", m_site.manifestUrl()}, m_work);
    int videoOnly = 0;
    int audioOnly = 0;
    for (const QJsonValue &value : info.value("formats").toArray()) {
        const QJsonObject format = value.toObject();
        QCOMPARE(format.value("protocol").toString(), QString("http_dash_segments"));
        // A bool adds as 0 or 1; a format with both codecs none, or both present, counts toward
        // neither.
        videoOnly += format.value("acodec").toString() == "none" && format.value("vcodec").toString() != "none";
        audioOnly += format.value("vcodec").toString() == "none" && format.value("acodec").toString() != "none";
    }
    QCOMPARE(videoOnly, 1);
    QCOMPARE(audioOnly, 1);
}

void TestYtDlpSite::feedListsEntries()
{
    const QJsonObject info = infoJson({"--flat-playlist", "--", m_site.feedUrl()}, m_work);
    QCOMPARE(info.value("_type").toString(), QString("playlist"));
    QCOMPARE(info.value("title").toString(), QString("Harness Feed"));
    const QJsonArray entries = info.value("entries").toArray();
    QCOMPARE(entries.size(), 2);
    // With --flat-playlist the entries are listed without being resolved, so the second one
    // carries the clip address with its e=2 query.
    QVERIFY(entries.at(1).toObject().value("url").toString().startsWith(m_site.clipUrl() + "?e=2"));
}

void TestYtDlpSite::directFileIsByteIdentical()
{
    const ToolRun run = runYtDlp({"-o", "direct.%(ext)s", "--", m_site.clipUrl()}, m_work);
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(TestFiles::read(m_work + "/direct.mp4"), m_clip);
    QVERIFY(m_server.hits("/clip.mp4") >= 1);
}

void TestYtDlpSite::missingFileGivesHttp404()
{
    const ToolRun run = runYtDlp({"-o", "gone.%(ext)s", "--", m_server.url("/gone.mp4")}, m_work);
    // A failed download must give exit code 1, and standard error must carry the HTTP status.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("ERROR: ") && run.err.contains("HTTP Error 404: Not Found"), run.err.constData());
}

void TestYtDlpSite::throttledDownloadTakesItsTime()
{
    // The whole clip at twice its size per second: at least half a second.
    m_server.serveFile("/slow.mp4", m_site.clipPath(), "video/mp4");
    // The 450 ms bound leaves 50 ms of slack below the 500 ms this rate implies for the whole
    // clip.
    m_server.throttle("/slow.mp4", m_clip.size() * 2);
    QElapsedTimer elapsed;
    elapsed.start();
    const ToolRun run = runYtDlp({"-o", "slow.%(ext)s", "--", m_server.url("/slow.mp4")}, m_work);
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QVERIFY2(elapsed.elapsed() >= 450, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(TestFiles::read(m_work + "/slow.mp4"), m_clip);
}

void TestYtDlpSite::aria2cDownloadsThroughRanges()
{
    // yt-dlp asks aria2c for pieces of at least 1 MiB, so a 3 MiB file comes in
    // several ranged requests. A direct address is not parsed as media.
    QByteArray big(3 * 1024 * 1024, Qt::Uninitialized);
    // A position-dependent byte pattern, so a piece written at the wrong offset makes the final
    // comparison fail.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    m_server.serveData("/big.mp4", big, "video/mp4");
    const ToolRun run = runYtDlp({"--external-downloader", "aria2c", "-o", "aria.%(ext)s", "--",
                                  m_server.url("/big.mp4")},
                                 m_work);
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(TestFiles::read(m_work + "/aria.mp4"), big);
    QSet<QByteArray> ranges;
    for (const LocalHttpServer::Request &request : m_server.requests()) {
        // Only distinct range headers count, so repeating one identical request cannot make up the
        // two needed.
        if (request.path == "/big.mp4" && request.headers.value("range").startsWith("bytes="))
            ranges.insert(request.headers.value("range"));
    }
    QVERIFY2(ranges.size() >= 2, qPrintable(QStringList(ranges.begin(), ranges.end()).join(' ')));
}

POMAREL_TEST_GUILESS_MAIN(TestYtDlpSite)
#include "test_ytdlp_site.moc"
