// Downloads one large local file, side by side in each round:
//   driver  DrovitzObj: analysis, then the download step
//   (a)     one plain yt-dlp call
//   (b)     yt-dlp -J, then yt-dlp -f ID
//   (c)     the tool calls the driver made, replayed one after another
//           without waits
// and the download step with aria2c against yt-dlp --downloader aria2c.
// Prints medians, every ratio, and the peak memory of this process. The HTTP
// server runs in a child process so that its buffers do not count.
//
//     bench_drovitz [rounds] [megabytes]

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "services/processvalues.h"
#include "tests/support/clipmaker.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediapages.h"
#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int waitLimitMs = 30 * 60 * 1000;

// A playable clip made as large as asked by a "free" box after it, which
// readers skip: the download's end finds the video it is, as on a real site.
bool writeLargeFile(const QString &path, qint64 megabytes)
{
    if (!ClipMaker::make(path, ClipMaker::Options()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return false;
    const qint64 padBytes = megabytes * 1024 * 1024;
    QByteArray header;
    QDataStream box(&header, QIODevice::WriteOnly);
    box << quint32(1);               // the size follows as 64 bits
    box.writeRawData("free", 4);
    box << quint64(padBytes + 16);   // the box's header is 16 bytes
    if (file.write(header) != header.size())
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

struct Command
{
    QString program;
    QStringList arguments;
    QString workingFolder;   // the names in the arguments are relative to it
};

struct DriverTimes
{
    qint64 total = -1;
    qint64 download = -1;
    QString itemFolder;
    QList<Command> commands;   // every tool start, in order
};

// Analysis and download of url through the driver, with aria2c when asked.
DriverTimes driverRound(const QString &url, const QString &saveFolder, bool aria2c)
{
    DriverTimes times;
    downloadSpeedLimit = aria2c ? QStringLiteral("speedl") : QString();
    QElapsedTimer timer;
    timer.start();
    DrovitzObj driver;
    QObject::connect(driver.downLoadThread, &QProcess::started, [&times, &driver] {
        times.commands.append({driver.downLoadThread->program(), driver.downLoadThread->arguments(),
                               driver.downLoadThread->workingDirectory()});
    });
    driver.getInfo(url, false);
    if (!waitFor(&driver, SIGNAL(getInfoFinished())) || !driver.m_stepOk || !driver.m_infoJson)
        return times;
    DLJsonData *record = driver.m_infoJson;
    QString formatId = record->m_defaultFormatId;
    record->selectFormatById(formatId);
    if (!record->m_selected)
        return times;
    driver.m_formatId = record->m_selected->format_id;
    driver.m_saveFolder = saveFolder;
    QElapsedTimer download;
    download.start();
    driver.startDownload(record);
    if (!waitFor(&driver, SIGNAL(downloadFinished(void *))) || record->m_status != 3)
        return times;
    times.download = download.elapsed();
    times.total = timer.elapsed();
    times.itemFolder = driver.m_itemFolder;
    QFile::remove(record->m_outputPath);
    return times;
}

bool runTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(waitLimitMs) || tool.exitStatus() != QProcess::NormalExit)
        return false;
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitCode() == 0;
}

QString ytdlp()
{
    return QStandardPaths::findExecutable("yt-dlp");
}

// (a): one plain call, optionally through aria2c.
qint64 plainRound(const QString &url, const QString &saveFolder, bool aria2c)
{
    const QString out = saveFolder + "/plain.mp4";
    QStringList args{"--no-warnings", "-o", out};
    if (aria2c)
        args << "--downloader" << "aria2c";
    QElapsedTimer timer;
    timer.start();
    if (!runTool(ytdlp(), args << "--" << url))
        return -1;
    const qint64 elapsed = timer.elapsed();
    QFile::remove(out);
    return elapsed;
}

// (b): the info JSON, then the download of its format.
qint64 jsonThenFormatRound(const QString &url, const QString &saveFolder)
{
    const QString out = saveFolder + "/twostep.mp4";
    QElapsedTimer timer;
    timer.start();
    QByteArray json;
    if (!runTool(ytdlp(), {"--no-warnings", "-J", "--", url}, &json))
        return -1;
    const QString formatId = QJsonDocument::fromJson(json).object().value("format_id").toString();
    if (formatId.isEmpty() || !runTool(ytdlp(), {"--no-warnings", "-f", formatId, "-o", out, "--", url}))
        return -1;
    const qint64 elapsed = timer.elapsed();
    QFile::remove(out);
    return elapsed;
}

// The item folder's tool outputs, so that a replay makes them again.
void removeToolOutputs(const QString &itemFolder)
{
    QDir folder(itemFolder);
    for (const QString &name : folder.entryList({"*.json", "thumb.*"}, QDir::Files | QDir::Hidden))
        folder.remove(name);
}

// (c): the driver's own tool calls, one after another without waits.
qint64 replayRound(const QList<Command> &commands, const QString &itemFolder)
{
    removeToolOutputs(itemFolder);
    QElapsedTimer timer;
    timer.start();
    for (const Command &command : commands) {
        QProcess tool;
        tool.setStandardInputFile(QProcess::nullDevice());
        tool.setWorkingDirectory(command.workingFolder);
        tool.start(command.program, command.arguments);
        if (!tool.waitForFinished(waitLimitMs))
            return -1;
        tool.readAll();
    }
    const qint64 elapsed = timer.elapsed();
    for (const Command &command : commands) {
        const int output = command.arguments.indexOf("-o") + 1;
        if (output > 0 && output < command.arguments.size() && !command.arguments.at(output).contains("%("))
            QFile::remove(QDir(command.workingFolder).absoluteFilePath(command.arguments.at(output)));
    }
    return elapsed;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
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
    // The server child makes no sandbox of its own, so nothing is left behind
    // however it ends.
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) {
        QCoreApplication app(argc, argv);
        return serve(app.arguments().at(2));
    }
    TestSandbox::setUp();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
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

    QList<qint64> driverTotal, driverDownload, plain, twoStep, replay, driverAria, plainAria;
    bool failed = false;
    for (int round = 1; round <= rounds && !failed; ++round) {
        // A new query per run, so that no item-folder cache is reused.
        const QString url = pageUrl + "?round=" + QString::number(round);
        const DriverTimes driver = driverRound(url, work, false);
        const qint64 replayMs = replayRound(driver.commands, driver.itemFolder);
        const qint64 plainMs = plainRound(url, work, false);
        const qint64 twoStepMs = jsonThenFormatRound(url, work);
        const DriverTimes aria = driverRound(url + "&aria2c", work, true);
        const qint64 plainAriaMs = plainRound(url, work, true);
        failed = driver.total < 0 || replayMs < 0 || plainMs < 0 || twoStepMs < 0 || aria.total < 0
                 || plainAriaMs < 0;
        if (failed) {
            std::fprintf(stderr, "round %d failed\n", round);
            break;
        }
        driverTotal << driver.total;
        driverDownload << driver.download;
        replay << replayMs;
        plain << plainMs;
        twoStep << twoStepMs;
        driverAria << aria.download;
        plainAria << plainAriaMs;
        std::printf("round %d: driver %lld ms (download %lld, %d tool runs), (a) %lld, (b) %lld, (c) %lld; "
                    "aria2c: driver download %lld, yt-dlp --downloader aria2c %lld\n",
                    round, driver.total, driver.download, int(driver.commands.size()), plainMs, twoStepMs,
                    replayMs, aria.download, plainAriaMs);
        std::fflush(stdout);
    }
    server.terminate();
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished();
    }
    if (failed)
        return 1;
    const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    std::printf("file: %lld MB, rounds: %d, medians in ms\n", megabytes, rounds);
    std::printf("driver %lld, (a) plain %lld, (b) -J then -f %lld, (c) the driver's calls replayed %lld\n",
                median(driverTotal), median(plain), median(twoStep), median(replay));
    std::printf("driver/(a): %.2f\n", ratio(median(driverTotal), median(plain)));
    std::printf("driver/(b): %.2f\n", ratio(median(driverTotal), median(twoStep)));
    std::printf("driver/(c): %.2f, driver - (c): %lld ms\n", ratio(median(driverTotal), median(replay)),
                median(driverTotal) - median(replay));
    std::printf("download step/(a): %.2f\n", ratio(median(driverDownload), median(plain)));
    std::printf("aria2c download step/yt-dlp --downloader aria2c: %.2f\n",
                ratio(median(driverAria), median(plainAria)));
    std::printf("peak memory of this process: %ld KB\n", peakMemoryKb());
    return 0;
}
