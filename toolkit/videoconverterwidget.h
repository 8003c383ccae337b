#pragma once

#include "toolkit/toolpagewidget.h"

class MyPushButton;
class QComboBox;
class QLabel;
class QTreeWidgetItem;

// The convert tool: a list of local videos turned one after the other into
// mp4, mkv, mov or avi beside their inputs, copying the video stream when
// the container stays or the user keeps the codec. Each row first has
// ffmpeg describe its input, so that every track is kept (ConvertPlan).
class VideoConverterWidget : public ToolPageWidget
{
    Q_OBJECT
public:
    explicit VideoConverterWidget(QWidget *parent);

    void resetPage() override;
    void updateStyle() override;
    void updateLayout() override;
    void initOptionButtons() override;

    // "mp4", "mkv", "mov" or "avi" for the chosen format.
    QString formatExtension() const;

    // 0 mp4, 1 mkv, 2 mov, 3 avi.
    int formatIndex = 0;
    QLabel *step1Label = nullptr;
    MyTempButton2 *addfileButton = nullptr;
    QLabel *step2Label = nullptr;
    MyPushButton *mp4Button = nullptr;
    MyPushButton *mkvButton = nullptr;
    MyPushButton *movButton = nullptr;
    MyPushButton *aviButton = nullptr;
    QLabel *codecLabel = nullptr;
    QComboBox *codecComboBox = nullptr;
    QLabel *step3Label = nullptr;

public slots:
    void mp4Button_slots();
    void mkvButton_slots();
    void movButton_slots();
    void aviButton_slots();
    void addfileButton_slots();
    void startButton_slots();
    void fileListTreeWidgetClicked_slots(QTreeWidgetItem *item, int column);
    void ffmpegProcess_Finished(int index) override;

protected:
    QStringList prepareRowJob(const QString &inputPath) override;
    QStringList prepareProbedRowJob(const QString &inputPath) override;

private:
    QList<MyPushButton *> formatButtons() const;
    void chooseFormat(int index);
    void placeCodecBox();
};
