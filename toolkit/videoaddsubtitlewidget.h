#pragma once

#include "toolkit/twofilepagewidget.h"

#include <memory>

class ProbedClip;
class QLabel;
class ToolWorkFolder;

// The add-subtitle page: one video and one SubRip file become a Matroska
// file beside the video that carries the subtitle as a stream of its own.
// The video's own streams are copied as they are; a probe of the video first
// tells which of its subtitles Matroska cannot hold as they are, and whether
// its picture is turned by a rotation tag, which Matroska cannot carry: such
// a picture is re-encoded upright. A subtitle
// file that is neither UTF-8 text nor UTF-16 text with its byte-order mark
// is refused before ffmpeg runs.
class VideoAddSubtitleWidget : public TwoFilePageWidget
{
    Q_OBJECT
public:
    explicit VideoAddSubtitleWidget(QWidget *parent);
    ~VideoAddSubtitleWidget() override;

    void updateStyle() override;

    // ffmpeg's arguments: the video, as its probe found it, the subtitle
    // under its working name in the job's folder, the streams kept, their
    // codecs, the output.
    static QStringList jobArguments(const QString &video, const ProbedClip &probed, const QString &subtitleName,
                                    const QString &output);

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
    // From the finished slot: the end of the probe, which starts the job.
    void finishProbe();
    void finishJob();
    // The subtitle's working name in workFolder.
    QString subtitleWorkingName() const;

    // Holds the subtitle's working copy while the probe and the job run.
    std::unique_ptr<ToolWorkFolder> workFolder;
    bool probing = false;
};
