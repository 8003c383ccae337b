#pragma once

#include <QStringList>
#include <QWidget>

// The add-audio page: gives a video the sound of an audio file.
class VideoAddAudioWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoAddAudioWidget(QWidget *parent);

    // The video's first stream copied, the audio file's first stream added.
    static QStringList addAudioArguments(const QString &videoPath, const QString &audioPath,
                                         const QString &outputPath);
};
