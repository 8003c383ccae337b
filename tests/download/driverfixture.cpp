/*
 * Shared helpers for the driver tests. They build records with fixed formats and install a shell
 * script as the downloader by pointing appDirPath at its folder; removeStandIn clears that global
 * again. They also read back what the script recorded, run the real yt-dlp and wait out the timers
 * the driver has set.
 */
#include "tests/download/driverfixture.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "platform/toolprocess.h"
#include "services/processvalues.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

namespace {
DLFormatItem *makeFormat(const QString &id, const QString &ext, int kind, int width, int height)
{
    auto *format = new DLFormatItem;
    format->format_id = id;
    format->ext = ext;
    format->kind = kind;
    format->width = width;
    format->height = height;
    // Video-only formats get acodec "none" and audio-only formats get vcodec "none", the marker
    // yt-dlp uses for a missing stream; muxed formats get both codecs.
    format->acodec = kind == DL_FormatVideoOnly ? QStringLiteral("none") : QStringLiteral("mp4a");
    format->vcodec = kind == DL_FormatAudioOnly ? QStringLiteral("none") : QStringLiteral("avc1");
    return format;
}
}

DLJsonData *DriverFixture::makeRecord(bool withAudioFormat)
{
    auto *record = new DLJsonData;
    record->m_title = QStringLiteral("Harness Clip");
    record->m_fileId = QStringLiteral("clip");
    record->m_formats.append(makeFormat("18", "mp4", DL_FormatMuxed, 640, 360));
    if (withAudioFormat)
        record->m_formats.append(makeFormat("140", "m4a", DL_FormatAudioOnly, 0, 0));
    // The first format, the muxed "18", is selected whether or not "140" was added.
    record->m_selected = record->m_formats.first();
    return record;
}

QString DriverFixture::installStandIn(const QByteArray &body, const QString &name)
{
    static int count = 0;
    const QString folder = TestSandbox::makeFolder(QStringLiteral("program%1").arg(++count));
    TestFiles::writeScript(folder + "/" + name, body);
    appDirPath = folder;
    return folder;
}

void DriverFixture::removeStandIn()
{
    appDirPath.clear();
}

QByteArray DriverFixture::recorderBody(const QString &file)
{
    // Single quotes keep a path with spaces as one shell word.
    const QByteArray quoted = "'" + file.toUtf8() + "'";
    // The arguments go to a .tmp file first and are moved into place last, so a reader that waits
    // for file sees it only once the list is complete; the .env and .cwd files are written before
    // that move.
    return "#!/bin/sh\nprintf '%s\\0' \"$@\" > " + quoted + ".tmp\n"
           "printf '%s' \"$https_proxy\" > " + quoted + ".env\n"
           "pwd -P > " + quoted + ".cwd\n"
           "mv " + quoted + ".tmp " + quoted + "\n"
           "exec sleep 600\n";
}

QStringList DriverFixture::readRecordedArguments(const QString &file)
{
    QByteArray data = TestFiles::read(file);
    // printf leaves a NUL after every argument, so the last one is dropped before the split; e.g.
    // "-f\0mp4\0" gives ["-f", "mp4"].
    if (data.endsWith('\0'))
        data.chop(1);
    QStringList args;
    for (const QByteArray &piece : data.split('\0'))
        args.append(QString::fromUtf8(piece));
    return args;
}

DriverFixture::ToolRun DriverFixture::runYtdlp(const QStringList &args, int timeoutMs)
{
    ToolRun run;
    QProcess process;
    // With merged channels, output holds standard output and standard error together.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStandardPaths::findExecutable("yt-dlp"), args);
    // On timeout the tool is killed and the run keeps exitCode -1, which acceptedByYtdlp counts as
    // rejected.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

bool DriverFixture::acceptedByYtdlp(const ToolRun &run)
{
    // yt-dlp ends with 2 and "error: ..." after its usage line on a bad command line.
    return run.exitCode != -1 && run.exitCode != 2 && !run.output.contains("no such option")
           && !run.output.contains("Usage:");
}

// Binds a free port chosen by the system on localhost, then closes it at once, so nothing listens
// there unless some other program takes the port in the meantime.
QString DriverFixture::closedPortUrl(const QString &path)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

void DriverFixture::waitPastScheduledSteps()
{
    // The driver waits at most 1.5 s before its next step (its retry delay);
    // a watchdog's SIGTERM is followed by SIGKILL after the tool's grace, a
    // coarse timer that may fall due up to 5 % late.
    constexpr int longestStepDelayMs = 1500;
    // If defaultGraceMs were 3000, the wait would be 3000 + 300 = 3300 ms: the longer of the two
    // delays plus a tenth (integer division), which covers the 5 % lateness.
    const int longest = qMax(longestStepDelayMs, ToolProcess::defaultGraceMs);
    QEventLoop loop;
    // A precise timer, so this wait does not itself fall due late the way the coarse timers it
    // waits out may.
    QTimer::singleShot(longest + longest / 10, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
