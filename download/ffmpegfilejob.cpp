/*
 * Runs one short ffmpeg job whose output goes first to an OutputClaim file, not straight to the
 * final name. The output path inside the arguments is swapped for the claim's path. When the job
 * finishes, the finished handler either publishes the claim under the real name or discards it.
 * The errorOccurred handler discards it when ffmpeg cannot start. Both handlers release the
 * ToolProcess with deleteLater, and owner is its parent until then.
 */
#include "download/ffmpegfilejob.h"

#include "download/outputclaim.h"
#include "platform/noreplacemove.h"
#include "platform/toolprocess.h"
#include "services/toolpaths.h"

#include <QRegularExpression>

namespace {

// Why a job failed: how ffmpeg ended and the last line it printed.
QString failureReason(QProcess *ffmpeg, int exitCode, QProcess::ExitStatus status)
{
    // For example, an exit with code 1 gives "exit code 1: <ffmpeg's last non-empty line>", and a
    // crash gives "ended by a signal" plus that line.
    const QString ending = status == QProcess::NormalExit ? QStringLiteral("exit code %1").arg(exitCode)
                                                          : QStringLiteral("ended by a signal");
    const QStringList lines = QString::fromUtf8(ffmpeg->readAllStandardError())
                                  .split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    return lines.isEmpty() ? ending : ending + ": " + lines.last().trimmed();
}

} // namespace

void FfmpegFileJob::run(const QStringList &arguments, const QString &outputPath, int waitMs, QObject *owner)
{
    OutputClaim claim;
    // The job does not run if the name is already taken or outputPath is not among the arguments.
    // It also does not run if no claim could be created.
    if (pathIsTaken(outputPath) || !arguments.contains(outputPath) || !claim.create(outputPath))
        return;
    QStringList jobArguments = arguments;
    // Only the last occurrence is replaced, so an earlier argument that equals outputPath keeps
    // its value.
    jobArguments[jobArguments.lastIndexOf(outputPath)] = claim.path();
    auto *ffmpeg = new ToolProcess(owner);
    // Each handler holds its own by-value capture of the claim and the output path, so neither
    // depends on this function's locals.
    QObject::connect(ffmpeg, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), ffmpeg,
                     [ffmpeg, outputPath, claim](int exitCode, QProcess::ExitStatus status) mutable {
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             qWarning("ffmpeg could not write %s (%s)", qUtf8Printable(outputPath),
                                      qUtf8Printable(failureReason(ffmpeg, exitCode, status)));
                             claim.discard();
                         } else if (!claim.publishAs(outputPath)) {
                             qWarning("%s was not written: the name is taken", qUtf8Printable(outputPath));
                         }
                         ffmpeg->deleteLater();
                     });
    QObject::connect(ffmpeg, &QProcess::errorOccurred, ffmpeg,
                     [ffmpeg, outputPath, claim](QProcess::ProcessError error) mutable {
                         // Qt emits finished() after other errors, such as a crash, so the handler
                         // above handles those. A failed start gets no finished(), so cleanup
                         // happens here.
                         if (error != QProcess::FailedToStart)
                             return;
                         qWarning("ffmpeg could not write %s (%s)", qUtf8Printable(outputPath),
                                  qUtf8Printable(ffmpeg->errorString()));
                         claim.discard();
                         ffmpeg->deleteLater();
                     });
    // The temporary is the job's own, so ffmpeg may write over it.
    ffmpeg->startTool(getFFmpegPath(), QStringList{QStringLiteral("-y")} + jobArguments);
    // This waits at most waitMs. A job still running afterwards ends through the handlers above.
    if (waitMs > 0)
        ffmpeg->waitForFinished(waitMs);
}
