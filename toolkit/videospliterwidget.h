#pragma once

#include "toolkit/segmentplan.h"
#include "toolkit/stretchpagewidget.h"

class MyPushButton;
class QLabel;
class QLineEdit;

// The split page: cuts one video by stream copy into a number of equal
// pieces or into pieces of so many seconds, each a file beside the video and
// each cut as the cut page cuts (CutPlan). Loading a video runs ffmpeg once
// to learn its duration and tracks.
class VideoSpliterWidget : public StretchPageWidget
{
    Q_OBJECT
public:
    explicit VideoSpliterWidget(QWidget *parent);

    void resetPage() override;
    void updateStyle() override;
    void updateLayout() override;
    void initOptionButtons() override;

    qint64 totalSeconds = 0;
    int segmentLength = 0;
    int segmentCount = 0;
    int segmentIndex = 0;
    QString videoFilePath;
    int splitMode = 0;   // 0 by count, 1 by seconds
    int jobKind = 0;     // 0 the duration probe, 1 a segment

    QLabel *step1Label;
    MyTempButton2 *addfileButton;
    QLabel *filePathLabel;
    QLabel *step2Label;
    MyPushButton *countButton;
    QLineEdit *countLineEdit;
    QLabel *countHintLabel;
    MyPushButton *timesButton;
    QLineEdit *timesLineEdit;
    QLabel *timesHintLabel;
    QLabel *step3Label;

public slots:
    void addfileButton_slots();
    void startButton_slots();
    void countButton_slots();
    void timesButton_slots();
    void countLineEdit_change_slots(const QString &text);
    void timesLineEdit_change_slots(const QString &text);
    void ffmpegProcess_Finished(int index) override;

protected:
    void stretchRefused(const QString &reason) override;

private:
    void updateSegmentPlan();
    void initSegmentInputs();
    void loadVideoDuration();
    void startSegment();
    void finishProbe();
    void finishRun();
    void selectMode(int mode);

    static QString editSheet(const char *borderKey, const char *textKey);

    // The plan Start fixed, so that an edit typed into under the overlay
    // cannot change the pieces still to come.
    SegmentPlan runPlan;
    int failedSegments = 0;
    // Why the first piece of the run that never started was refused.
    QString firstRefusal;
};
