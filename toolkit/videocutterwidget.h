#pragma once

#include <QStringList>
#include <QWidget>

// The cut page: copies one stretch of a video into a new file.
class VideoCutterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoCutterWidget(QWidget *parent);

    // ffmpeg describes the input, with its "Duration:" line, and ends.
    static QStringList probeArguments(const QString &videoPath);
    // Seeks in the input to startSeconds and copies durationSeconds of it.
    static QStringList cutArguments(const QString &videoPath, qint64 startSeconds, int durationSeconds,
                                    const QString &outputPath);
};
