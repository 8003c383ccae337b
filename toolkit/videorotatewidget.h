#pragma once

#include "toolkit/toolpagewidget.h"

#include <QStringList>

class MyPushButton;
class QLabel;
class QTreeWidgetItem;

// The rotate page: turns a list of videos by 90, 180 or 270 degrees, one row
// after another, each into a copy beside its input.
class VideoRotateWidget : public ToolPageWidget
{
    Q_OBJECT
public:
    explicit VideoRotateWidget(QWidget *parent);

    // "90", "180" or "270" for the angle index 0, 1, 2 (anything else: "90").
    static QString angleText(int rotateIndex);
    // Turns what a player shows clockwise. MP4 keeps every stream and
    // writes the rotation tag that adds the angle to the file's rotation
    // (counter-clockwise degrees, as "ffmpeg -i" lists the display matrix);
    // other containers are re-encoded with the shown picture turned.
    static QStringList rotateArguments(const QString &inputPath, int rotateIndex, int rotation,
                                       const QString &outputPath);

    void resetPage() override;
    void updateStyle() override;
    void updateLayout() override;
    void initOptionButtons() override;

    // 0 = 90 degrees, 1 = 180, 2 = 270.
    int rotateIndex = 0;

    QLabel *step1Label;
    MyTempButton2 *addfileButton;
    QLabel *step2Label;
    MyPushButton *R090Button;
    MyPushButton *R180Button;
    MyPushButton *R270Button;
    QLabel *step3Label;

public slots:
    void R090Button_slots();
    void R180Button_slots();
    void R270Button_slots();
    void addfileButton_slots();
    void startButton_slots();
    void fileListTreeWidgetClicked_slots(QTreeWidgetItem *item, int column);
    void ffmpegProcess_Finished(int index) override;

protected:
    QStringList prepareRowJob(const QString &inputPath) override;
    QStringList prepareProbedRowJob(const QString &inputPath) override;

private:
    void chooseAngle(int index);
    // True for the inputs whose rotation tag is rewritten (MP4).
    static bool keepsStreams(const QString &inputPath);
    // "_Rotate" and the chosen angle, for the output's name.
    QString outputTag() const;
};
