// Captures what the real yt-dlp and aria2c print against the harness's local
// server, for the parser tests: run by scripts/make-parser-fixtures.sh, which
// writes the texts to tests/data/ytdlp/. The server's random port and the
// scratch folder are replaced by fixed texts so that the fixtures stay stable.
#include "tests/download/formatsite.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediasite.h"
#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

namespace {

// sanitize also uses the port 8000 of this base for the bare host:port form and the
// percent-encoded form.
const char kFixedBase[] = "http://127.0.0.1:8000";

// Standard output and standard error of one tool run, each already sanitized.
struct Capture
{
    QString out;
    QString err;
};

// Runs the tools and rewrites their output. It writes each text as a fixture file into the output
// folder, while scratch is where the tools put their downloads and info JSON.
class Capturer
{
public:
    Capturer(const QString &outputFolder, const QString &scratch, const QString &base)
        : m_outputFolder(outputFolder), m_scratch(scratch), m_base(base)
    {
    }

    Capture run(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        // With standard input on the null device, a tool that asks for input gets end of input
        // instead of waiting.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments);
        // Waits up to 180 seconds; whatever the process printed by then is read, whether or not it
        // ended.
        process.waitForFinished(180000);
        return {sanitize(process.readAllStandardOutput()), sanitize(process.readAllStandardError())};
    }

    Capture ytdlp(const QStringList &arguments) const
    {
        // --no-warnings keeps yt-dlp's warning lines out of the captured texts; the program is
        // looked up on PATH.
        return run(QStandardPaths::findExecutable("yt-dlp"), QStringList{"--no-warnings"} + arguments);
    }

    QString sanitize(const QByteArray &bytes) const
    {
        const QString port = m_base.section(':', -1);
        return QString::fromUtf8(bytes)
            .replace(m_base, kFixedBase)
            .replace("127.0.0.1:" + port, "127.0.0.1:8000")
            .replace("127.0.0.1%3A" + port, "127.0.0.1%3A8000")
            .replace(m_scratch, "/tmp/item");
    }

    // Writes the text as UTF-8 over any earlier file of that name and prints its size; returns
    // false only when the file can't be opened.
    bool write(const QString &name, const QString &text) const
    {
        QFile file(QDir(m_outputFolder).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(text.toUtf8());
        std::printf("wrote %s (%d bytes)\n", qPrintable(name), int(file.size()));
        return true;
    }

    // Runs the info step the driver runs and keeps the info JSON it leaves.
    bool infoJson(const QString &name, const QString &url) const
    {
        // Each capture gets its own subfolder named after it, so the *.info.json search below
        // finds only this run's file.
        const QString folder = QDir(m_scratch).filePath(name);
        QDir().mkpath(folder);
        // The "--" keeps the URL from being read as an option; with the output template
        // folder/%(id)s, the info file is named after the video's id.
        ytdlp({"--ignore-errors", "--skip-download", "--write-info-json", "-o", folder + "/%(id)s", "--", url});
        // The id isn't known beforehand, so the file is found by pattern; if there are several,
        // the first in the listing is kept.
        const QStringList files = QDir(folder).entryList({"*.info.json"}, QDir::Files);
        if (files.isEmpty())
            return false;
        QFile file(QDir(folder).filePath(files.first()));
        // The JSON is sanitized too, because it holds the server's URLs and the scratch paths.
        return file.open(QIODevice::ReadOnly) && write(name + ".info.json", sanitize(file.readAll()));
    }

    QString scratch() const { return m_scratch; }

private:
    QString m_outputFolder;
    QString m_scratch;
    QString m_base;
};

} // namespace

int main(int argc, char *argv[])
{
    // The sandbox is set up before the application object exists.
    TestSandbox::setUp();
    QCoreApplication app(argc, argv);
    // Exit codes: 2 for a wrong command line, 1 for a failed harness or a failed capture, 0 when
    // every fixture was written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: capture_parser_fixtures <output folder>\n");
        return 2;
    }
    LocalHttpServer server;
    MediaSite site;
    FormatSite formats;
    const QString siteFolder = TestSandbox::makeFolder("site");
    QString error;
    // Both sites must be built on the running server before anything is captured; error holds the
    // text of the failure.
    if (!server.start() || !site.build(server, siteFolder, &error)
        || !formats.build(server, TestSandbox::makeFolder("formats"), &error)) {
        std::fprintf(stderr, "harness failed: %s\n", qPrintable(error));
        return 1;
    }
    // The scratch folder is a fresh sandbox folder "work", and its path becomes "/tmp/item" in
    // every capture.
    const Capturer capture(QString::fromLocal8Bit(argv[1]), TestSandbox::makeFolder("work"), server.baseUrl());
    // ok is chained with &&, so once a step fails no later tool is run (the ytdlp call sits in the
    // right operand) and the program ends with 1.
    bool ok = capture.infoJson("direct", site.clipUrl()) && capture.infoJson("page", site.pageUrl())
              && capture.infoJson("dash", site.manifestUrl());
    // Sound only as opus in webm; page sources whose video codec yt-dlp leaves out.
    ok = ok && capture.infoJson("vp9opus", server.url("/vp9opus/manifest.mpd"))
         && capture.infoJson("codecs", server.url("/codecs.html"));

    ok = ok && capture.write("page.list-subs.txt",
                             capture.ytdlp({"--ignore-errors", "--skip-download", "--list-subs", "--", site.pageUrl()}).out);
    ok = ok && capture.write("direct.list-subs.txt",
                             capture.ytdlp({"--ignore-errors", "--skip-download", "--list-subs", "--", site.clipUrl()}).out);
    ok = ok && capture.write("feed.flat-playlist.json",
                             capture.ytdlp({"--ignore-errors", "--skip-download", "--flat-playlist", "-J", "--",
                                            site.feedUrl()}).out);

    // A throttled download, so that several progress lines come out.
    server.throttle("/clip.mp4", 60 * 1024);
    // Downloads go into the scratch folder, so the file paths they print are rewritten as well.
    const QString work = capture.scratch();
    ok = ok && capture.write("download.stdout.txt",
                             capture.ytdlp({"-f", "mp4", "-o", work + "/plain.mp4", "--", site.clipUrl()}).out);
    // The same clip again, through aria2c as the external downloader, so aria2c's progress lines
    // are captured too.
    ok = ok && capture.write("download-aria2c.stdout.txt",
                             capture.ytdlp({"--external-downloader", "aria2c", "--external-downloader-args",
                                            " -c -x 16 -k 1M", "-o", work + "/aria.mp4", "--", site.clipUrl()}).out);
    ok = ok && capture.write("download-dash.stdout.txt",
                             capture.ytdlp({"-f", "bestvideo", "-o", work + "/dash.mp4", "--", site.manifestUrl()}).out);
    // Every entry of a list in one run: the multi-part counter lines.
    ok = ok && capture.write("download-feed.stdout.txt",
                             capture.ytdlp({"-o", work + "/feed_part%(playlist_index)d.%(ext)s", "--",
                                            site.feedUrl()}).out);
    server.throttle("/clip.mp4", 0);

    // Format "999" is asked for on the plain clip; only standard error is kept for this case.
    const Capture unavailable = capture.ytdlp({"-f", "999", "-o", work + "/none.mp4", "--", site.clipUrl()});
    ok = ok && capture.write("format-unavailable.stderr.txt", unavailable.err);

    // A page that names a video the server does not have: the info step
    // succeeds, the data request gets 404.
    server.serveData("/gone.html", QByteArray("<html><head><title>Gone</title></head><body>"
                                              "<video src=\"") + server.url("/gone.mp4").toUtf8()
                                       + "\"></video></body></html>", "text/html");
    ok = ok && capture.write("download-404.stderr.txt",
                             capture.ytdlp({"-o", work + "/gone.mp4", "--", server.url("/gone.html")}).err);

    // A second copy of the clip on its own path, so stalling it leaves /clip.mp4 unchanged.
    server.serveFile("/stall.mp4", site.clipPath(), "video/mp4");
    server.stall("/stall.mp4", 4096);
    // A 3-second socket timeout and a single retry make yt-dlp give up on the stalled transfer
    // soon; only standard error is kept.
    ok = ok && capture.write("download-stall.stderr.txt",
                             capture.ytdlp({"--socket-timeout", "3", "--retries", "1", "-o", work + "/stall.mp4", "--", server.url("/stall.mp4")}).err);
    server.stop();
    return ok ? 0 : 1;
}
