// Downloads one large local file through DrovitzObj (analysis + download) and
// with one plain yt-dlp call, several rounds, and prints the ratio of wall
// times and the peak memory of this process. The HTTP server runs in a child
// process so that its buffers do not count.
//
//     bench_drovitz [rounds] [megabytes]

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediapages.h"
#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int waitLimitMs = 30 * 60 * 1000;

bool writeLargeFile(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131) ^ (i >> 7));
    for (qint64 i = 0; i < megabytes; ++i) {
        block[0] = char(i);
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

int serve(const QString &filePath)
{
    LocalHttpServer server;
    if (!server.start())
        return 1;
    server.serveFile("/big.mp4", filePath, "video/mp4");
    MediaPages::PageInfo page;
    page.title = "Big File";
    page.videoUrl = server.url("/big.mp4");
    server.serveData("/big.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    std::printf("%s\n", qPrintable(server.url("/big.html")));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

bool waitFor(QObject *sender, const char *signal)
{
    QEventLoop loop;
    QTimer::singleShot(waitLimitMs, &loop, [&loop] { loop.exit(1); });
    QObject::connect(sender, signal, &loop, SLOT(quit()));
    return loop.exec() == 0;
}

// Analysis and download of url through the driver; the wall time in ms, -1 on failure.
qint64 driverRound(const QString &url, const QString &saveFolder)
{
    QElapsedTimer timer;
    timer.start();
    DrovitzObj driver;
    driver.getInfo(url, false);
    if (!waitFor(&driver, SIGNAL(getInfoFinished())) || !driver.m_stepOk || !driver.m_infoJson)
        return -1;
    DLJsonData *record = driver.m_infoJson;
    QString formatId = record->m_defaultFormatId;
    record->selectFormatById(formatId);
    if (!record->m_selected)
        return -1;
    driver.m_formatId = record->m_selected->format_id;
    driver.m_saveFolder = saveFolder;
    std::printf("  analysis %lld ms\n", timer.elapsed());
    driver.startDownload(record);
    if (!waitFor(&driver, SIGNAL(downloadFinished(void *))) || record->m_status != 3)
        return -1;
    const qint64 elapsed = timer.elapsed();
    QFile::remove(record->m_outputPath);
    return elapsed;
}

qint64 plainRound(const QString &url, const QString &saveFolder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString out = saveFolder + "/plain.mp4";
    tool.start(QStandardPaths::findExecutable("yt-dlp"), {"--no-warnings", "-o", out, "--", url});
    if (!tool.waitForFinished(waitLimitMs) || tool.exitCode() != 0)
        return -1;
    tool.readAll();
    const qint64 elapsed = timer.elapsed();
    QFile::remove(out);
    return elapsed;
}

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == "--serve")
        return serve(args.at(2));

    const int rounds = args.size() > 1 ? qMax(1, args.at(1).toInt()) : 3;
    const qint64 megabytes = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 200;
    TestSandbox::createDocuments();
    const QString work = TestSandbox::makeFolder("bench");
    const QString bigFile = work + "/big.mp4";
    if (!writeLargeFile(bigFile, megabytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(bigFile));
        return 1;
    }
    QProcess server;
    server.start(app.applicationFilePath(), {"--serve", bigFile});
    if (!server.waitForReadyRead(30000)) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const QString pageUrl = QString::fromUtf8(server.readLine()).trimmed();
    downloadSpeedLimit.clear();

    qint64 driverTotal = 0;
    qint64 plainTotal = 0;
    for (int round = 1; round <= rounds; ++round) {
        // A new query per round, so that no item-folder cache is reused.
        const QString url = pageUrl + "?round=" + QString::number(round);
        const qint64 driverMs = driverRound(url, work);
        const qint64 plainMs = plainRound(url, work);
        if (driverMs < 0 || plainMs < 0) {
            std::fprintf(stderr, "round %d failed\n", round);
            server.kill();
            server.waitForFinished();
            return 1;
        }
        driverTotal += driverMs;
        plainTotal += plainMs;
        std::printf("round %d: driver %lld ms, plain yt-dlp %lld ms\n", round, driverMs, plainMs);
    }
    server.kill();
    server.waitForFinished();
    std::printf("file: %lld MB, rounds: %d\n", megabytes, rounds);
    std::printf("wall time ratio driver/plain: %.2f\n", double(driverTotal) / double(plainTotal));
    std::printf("peak memory of this process: %ld KB\n", peakMemoryKb());
    return 0;
}
