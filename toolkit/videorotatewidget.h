#pragma once

#include <QStringList>
#include <QWidget>

// The rotate page: turns a list of videos by 90, 180 or 270 degrees.
class VideoRotateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoRotateWidget(QWidget *parent);

    // "90", "180" or "270" for the angle index 0, 1, 2 (anything else: "90").
    static QString angleText(int rotateIndex);
    // Turns clockwise. MP4 keeps every stream and writes the rotation tag;
    // other containers are re-encoded with the picture turned.
    static QStringList rotateArguments(const QString &inputPath, int rotateIndex,
                                       const QString &outputPath);
};
