#include "toolkit/videorotatewidget.h"

#include <QFileInfo>

VideoRotateWidget::VideoRotateWidget(QWidget *parent)
    : QWidget(parent)
{
}

QString VideoRotateWidget::angleText(int rotateIndex)
{
    switch (rotateIndex) {
    case 1:
        return QStringLiteral("180");
    case 2:
        return QStringLiteral("270");
    default:
        return QStringLiteral("90");
    }
}

// Clockwise. The rotate filter keeps the input's frame size, so a quarter turn
// would cut the picture; transpose swaps width and height.
static QString turnFilter(const QString &angle)
{
    if (angle == QLatin1String("90"))
        return QStringLiteral("transpose=clock");
    if (angle == QLatin1String("270"))
        return QStringLiteral("transpose=cclock");
    return "rotate=" + angle + "*PI/180";
}

// The installed ffmpeg stores the rotate tag as a counter-clockwise turn,
// while the filters turn clockwise: the tag gets the complementary angle so
// that both containers come out turned the same way.
static QString rotateTag(const QString &angle)
{
    return "rotate=" + QString::number((360 - angle.toInt()) % 360);
}

QStringList VideoRotateWidget::rotateArguments(const QString &inputPath, int rotateIndex,
                                               const QString &outputPath)
{
    const QString angle = angleText(rotateIndex);
    if (QFileInfo(inputPath).suffix().toLower() == QLatin1String("mp4"))
        return {"-i", inputPath, "-metadata:s:v", rotateTag(angle), "-codec", "copy", outputPath};
    return {"-i", inputPath, "-vf", turnFilter(angle), outputPath};
}
