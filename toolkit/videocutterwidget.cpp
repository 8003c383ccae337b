#include "toolkit/videocutterwidget.h"

#include "services/formatting.h"

VideoCutterWidget::VideoCutterWidget(QWidget *parent)
    : QWidget(parent)
{
}

QStringList VideoCutterWidget::probeArguments(const QString &videoPath)
{
    return {"-i", videoPath};
}

QStringList VideoCutterWidget::cutArguments(const QString &videoPath, qint64 startSeconds, int durationSeconds,
                                            const QString &outputPath)
{
    return {"-ss", formatSeconds(startSeconds), "-i", videoPath, "-c", "copy",
            "-t", QString::number(durationSeconds), outputPath};
}
