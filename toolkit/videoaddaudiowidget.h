#pragma once

#include "toolkit/twofilepagewidget.h"

#include <QStringList>

class QLabel;

// The add-audio page: gives a video the sound of an audio file, in a new file
// beside the video.
class VideoAddAudioWidget : public TwoFilePageWidget
{
    Q_OBJECT
public:
    explicit VideoAddAudioWidget(QWidget *parent);

    // The video's first picture that is not a cover, copied, and the audio
    // file's first sound.
    static QStringList addAudioArguments(const QString &videoPath, const QString &audioPath,
                                         const QString &outputPath);

    void updateStyle() override;

    QString audioFilePath;
    QLabel *audioPathLabel;

public slots:
    void addfileButton_slots();
    void addaudioButton_slots();
    void startButton_slots();
    void ffmpegProcess_Finished(int index) override;

protected:
    QString &secondFilePath() override;
    QLabel *secondPathLabel() const override;
};
