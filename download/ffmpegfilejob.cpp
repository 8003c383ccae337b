#include "download/ffmpegfilejob.h"

#include "platform/noreplacemove.h"
#include "platform/toolprocess.h"
#include "services/toolpaths.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Why a job failed: how ffmpeg ended and the last line it printed.
QString failureReason(QProcess *ffmpeg, int exitCode, QProcess::ExitStatus status)
{
    const QString ending = status == QProcess::NormalExit ? QStringLiteral("exit code %1").arg(exitCode)
                                                          : QStringLiteral("ended by a signal");
    const QStringList lines = QString::fromUtf8(ffmpeg->readAllStandardError())
                                  .split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    return lines.isEmpty() ? ending : ending + ": " + lines.last().trimmed();
}

} // namespace

void FfmpegFileJob::run(const QStringList &arguments, const QString &outputPath, int waitMs, QObject *owner)
{
    if (pathIsTaken(outputPath))
        return;
    auto *ffmpeg = new ToolProcess(owner);
    QObject::connect(ffmpeg, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), ffmpeg,
                     [ffmpeg, outputPath](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             qWarning("ffmpeg could not write %s (%s)", qUtf8Printable(outputPath),
                                      qUtf8Printable(failureReason(ffmpeg, exitCode, status)));
                             QFile::remove(outputPath);
                         }
                         ffmpeg->deleteLater();
                     });
    QObject::connect(ffmpeg, &QProcess::errorOccurred, ffmpeg, [ffmpeg, outputPath](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qWarning("ffmpeg could not write %s (%s)", qUtf8Printable(outputPath), qUtf8Printable(ffmpeg->errorString()));
        ffmpeg->deleteLater();
    });
    ffmpeg->startTool(getFFmpegPath(), QStringList{QStringLiteral("-n")} + arguments);
    ffmpeg->waitForFinished(waitMs);
}
