#pragma once

#include "toolkit/toolpagewidget.h"

class QLabel;

// The flow of the pages that put a video and one more file into a new file
// beside the video (add audio, add subtitle): two pickers with their path
// labels, a start that waits for both files, the reset, the layout and the
// end of the job. Each page keeps its own names for the second file and
// label, and gives every text in its own words.
class TwoFilePageWidget : public ToolPageWidget
{
    Q_OBJECT
public:
    explicit TwoFilePageWidget(QWidget *parent);

    void resetPage() override;
    void updateLayout() override;

    QString videoFilePath;

    QLabel *step1Label;
    MyTempButton2 *addfileButton;
    QLabel *videoPathLabel;
    QLabel *step2Label;
    MyTempButton2 *addaudioButton;
    QLabel *step3Label;

protected:
    // The second file's path and its label.
    virtual QString &secondFilePath() = 0;
    virtual QLabel *secondPathLabel() const = 0;

    // A picker of one of the two files; the start button is enabled once
    // both are chosen.
    void chooseInput(QString &path, QLabel *label, const QString &title, const QString &filter, const QString &key);
    // From the finished slot of a job that was not stopped: the output
    // judged in the delete form, then completedText or failedText.
    void finishTwoFileJob(const QString &completedText, const QString &failedText);
};
