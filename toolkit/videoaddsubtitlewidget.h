#pragma once

#include "toolkit/twofilepagewidget.h"

#include <memory>

class QLabel;
class ToolWorkFolder;

// The add-subtitle page: one video and one SubRip file become a Matroska
// file beside the video that carries the subtitle as a stream of its own.
class VideoAddSubtitleWidget : public TwoFilePageWidget
{
    Q_OBJECT
public:
    explicit VideoAddSubtitleWidget(QWidget *parent);
    ~VideoAddSubtitleWidget() override;

    void updateStyle() override;

    // ffmpeg's arguments: the video, the subtitle under its working name in
    // the job's folder, the streams kept, the output.
    static QStringList jobArguments(const QString &video, const QString &subtitleName, const QString &output);

    QString subtitleFilePath;
    QLabel *subtitlePathLabel;

public slots:
    void addfileButton_slots();
    void addaudioButton_slots();
    void startButton_slots();
    void ffmpegProcess_Finished(int index) override;

protected:
    QString &secondFilePath() override;
    QLabel *secondPathLabel() const override;

private:
    // Holds the subtitle's working copy while a job runs.
    std::unique_ptr<ToolWorkFolder> workFolder;
};
