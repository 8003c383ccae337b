#include "download/ffmpegfilejob.h"

#include "platform/noreplacemove.h"
#include "platform/toolprocess.h"
#include "services/toolpaths.h"

#include <QFile>

void FfmpegFileJob::run(const QStringList &arguments, const QString &outputPath, int waitMs, QObject *owner)
{
    if (pathIsTaken(outputPath))
        return;
    auto *ffmpeg = new ToolProcess(owner);
    QObject::connect(ffmpeg, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), ffmpeg,
                     [ffmpeg, outputPath](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             QFile::remove(outputPath);
                         ffmpeg->deleteLater();
                     });
    QObject::connect(ffmpeg, &QProcess::errorOccurred, ffmpeg, [ffmpeg](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ffmpeg->deleteLater();
    });
    ffmpeg->startTool(getFFmpegPath(), QStringList{QStringLiteral("-n")} + arguments);
    ffmpeg->waitForFinished(waitMs);
}
