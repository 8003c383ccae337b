#pragma once

#include "toolkit/toolpagewidget.h"

#include <QStringList>

class QLabel;

// The add-audio page: gives a video the sound of an audio file, in a new file
// beside the video.
class VideoAddAudioWidget : public ToolPageWidget
{
    Q_OBJECT
public:
    explicit VideoAddAudioWidget(QWidget *parent);

    // The video's first stream copied, the audio file's first stream added.
    static QStringList addAudioArguments(const QString &videoPath, const QString &audioPath,
                                         const QString &outputPath);

    void resetPage() override;
    void updateStyle() override;
    void updateLayout() override;

    QString videoFilePath;
    QString audioFilePath;

    QLabel *step1Label;
    MyTempButton2 *addfileButton;
    QLabel *videoPathLabel;
    QLabel *step2Label;
    MyTempButton2 *addaudioButton;
    QLabel *audioPathLabel;
    QLabel *step3Label;

public slots:
    void addfileButton_slots();
    void addaudioButton_slots();
    void startButton_slots();
    void ffmpegProcess_Finished(int index) override;

private:
    void enableStartWhenBothChosen();
};
