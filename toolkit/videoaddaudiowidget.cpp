#include "toolkit/videoaddaudiowidget.h"

VideoAddAudioWidget::VideoAddAudioWidget(QWidget *parent)
    : QWidget(parent)
{
}

QStringList VideoAddAudioWidget::addAudioArguments(const QString &videoPath, const QString &audioPath,
                                                   const QString &outputPath)
{
    return {"-i", videoPath, "-i", audioPath, "-map", "0:0", "-map", "1:0", "-vcodec", "copy", outputPath};
}
