#include "toolkit/videoaddsubtitlewidget.h"

#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "toolkit/toolworkfolder.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>
#include <QtDebug>

VideoAddSubtitleWidget::VideoAddSubtitleWidget(QWidget *parent)
    : ToolPageWidget(parent)
{
    step1Label = new QLabel(this);
    addfileButton = new MyTempButton2(this);
    videoPathLabel = new QLabel(this);
    step2Label = new QLabel(this);
    addaudioButton = new MyTempButton2(this);
    subtitlePathLabel = new QLabel(this);
    step3Label = new QLabel(this);
    startButton = new MyTempButton2(this);

    connect(addfileButton, &MyTempButton2::clicked, this, &VideoAddSubtitleWidget::addfileButton_slots);
    connect(addaudioButton, &MyTempButton2::clicked, this, &VideoAddSubtitleWidget::addaudioButton_slots);
    connect(startButton, &MyTempButton2::clicked, this, &VideoAddSubtitleWidget::startButton_slots);
    resetPage();
}

VideoAddSubtitleWidget::~VideoAddSubtitleWidget() = default;

QStringList VideoAddSubtitleWidget::jobArguments(const QString &video, const QString &subtitleName,
                                                 const QString &output)
{
    return {QStringLiteral("-i"), video, QStringLiteral("-i"), subtitleName, output};
}

void VideoAddSubtitleWidget::addfileButton_slots()
{
    if (chooseFileInto(videoFilePath, videoPathLabel, tr("Open File"), ToolFileFilters::videosToMerge(), QStringLiteral("addVideoPath")))
        enableStartIfBothChosen();
}

void VideoAddSubtitleWidget::addaudioButton_slots()
{
    if (chooseFileInto(subtitleFilePath, subtitlePathLabel, tr("Open File"), QStringLiteral("subtitle (*.srt)"),
                       QStringLiteral("addSubtitlePath")))
        enableStartIfBothChosen();
}

void VideoAddSubtitleWidget::enableStartIfBothChosen()
{
    if (!videoFilePath.isEmpty() && !subtitleFilePath.isEmpty())
        startButton->setButtonEnabled(true);
}

void VideoAddSubtitleWidget::startButton_slots()
{
    if (!processLock.tryLockForWrite())
        return;
    const QString output = nextOutputPath(videoFilePath, QStringLiteral("_subtitle"), QStringLiteral("mkv"));
    workFolder = std::make_unique<ToolWorkFolder>();
    const QString subtitleName = ToolWorkFolder::workingName(QStringLiteral("subtitle"), subtitleFilePath);
    if (!workFolder->copyIn(subtitleFilePath, subtitleName)) {
        qDebug("Cannot copy the subtitle %s into the work folder", qUtf8Printable(subtitleFilePath));
        workFolder.reset();
        processLock.unlock();
        showToolMessage(tr("The subtitle file could not be read."));
        return;
    }
    videoDuration = 0;
    ffmpegProcess.setWorkingDirectory(workFolder->path());
    startFFmpegJob(jobArguments(videoFilePath, subtitleName, output), tr("Loading..."));
}

void VideoAddSubtitleWidget::ffmpegProcess_Finished(int)
{
    workFolder.reset();
    if (isStopped)
        return;
    hideOverlay();
    startButton->setButtonEnabled(true);
    if (judgeOutputFile(outputThreshold, SmallOutput::Delete))
        showToolMessage(tr("Convert completed."));
    else
        showToolMessage(tr("Convert failed.") + startFailureNote());
}

void VideoAddSubtitleWidget::resetPage()
{
    videoPathLabel->setText(QString());
    subtitlePathLabel->setText(QString());
    startButton->setButtonEnabled(false);
    videoFilePath.clear();
    subtitleFilePath.clear();
}

void VideoAddSubtitleWidget::updateLayout()
{
    const auto T = ToolPageLook::scaled;
    const int W = width();
    const int left = T(80);
    step1Label->setGeometry(left, T(50), W - 2 * left, T(40));
    const int y1 = T(50) + T(5) + T(40);
    addfileButton->setGeometry(left + T(20), y1, T(40), T(40));
    videoPathLabel->setGeometry(left + T(80), y1 + T(5), W - 4 * left, T(30));
    const int y2 = y1 + T(30) + T(30);
    step2Label->setGeometry(left, y2, W - 2 * left, T(40));
    const int y3 = y2 + T(40);
    addaudioButton->setGeometry(left + T(20), y3, T(40), T(40));
    subtitlePathLabel->setGeometry(left + T(80), y3 + T(5), W - 4 * left, T(30));
    const int y4 = y3 + T(30) + T(30);
    step3Label->setGeometry(left, y4, W - 2 * left, T(40));
    startButton->setGeometry((W - T(160)) / 2, y4 + T(40) + T(20), T(160), T(40));
}

void VideoAddSubtitleWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleStepLabel(step1Label, tr("Step1:"),
                                 tr("Click the \"+\" button below to select the video file ."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"),
                                 tr("Click the \"+\" button below to select the subtitle file."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    for (MyTempButton2 *button : {addfileButton, addaudioButton}) {
        button->setText(QStringLiteral("+"));
        ToolPageLook::styleAddButton(button);
    }
    for (QLabel *label : {videoPathLabel, subtitlePathLabel}) {
        label->setStyleSheet(ToolPageLook::pathLabelSheet());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setTextFormat(Qt::PlainText);
    }
    startButton->setText(tr("Start"));
    ToolPageLook::styleStartButton(startButton);
}
