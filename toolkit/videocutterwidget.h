#pragma once

#include "toolkit/stretchpagewidget.h"

#include <QStringList>

class QLabel;
class QLineEdit;

// The cut page: learns a video's length and tracks, then copies one stretch
// of it into a new file beside it (CutPlan says what is re-encoded).
class VideoCutterWidget : public StretchPageWidget
{
    Q_OBJECT
public:
    explicit VideoCutterWidget(QWidget *parent);

    // ffmpeg describes the input, with its "Duration:" line, and ends.
    static QStringList probeArguments(const QString &videoPath);

    void resetPage() override;
    void updateStyle() override;
    void updateLayout() override;

    void loadVideoDuration();
    void startCut();
    void updateDurationHint();

    enum JobKind { Probe = 0, Cut = 1 };

    qint64 totalSeconds = 0;
    QString videoFilePath;
    int jobKind = Probe;

    QLabel *step1Label;
    MyTempButton2 *addfileButton;
    QLabel *pathLabel;
    QLabel *step2Label;
    QLabel *startTimeLabel;
    QLineEdit *startTimeLineEdit;
    QLabel *durationLabel;
    QLineEdit *durationsLineEdit;
    QLabel *hintLabel;
    QLabel *step3Label;

public slots:
    void addfileButton_slots();
    void startButton_slots();
    void startTimeLineEdit_change_slots(QString text);
    void durationsLineEdit_change_slots(QString text);
    void ffmpegProcess_Finished(int index) override;

protected:
    void stretchRefused(const QString &reason) override;

private:
    void finishProbe();
    void finishCut();
};
