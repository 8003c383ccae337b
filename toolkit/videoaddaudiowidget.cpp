#include "toolkit/videoaddaudiowidget.h"

#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "widgets/mytempbutton2.h"

#include <QFileInfo>
#include <QLabel>

VideoAddAudioWidget::VideoAddAudioWidget(QWidget *parent)
    : ToolPageWidget(parent)
    , step1Label(new QLabel(this))
    , addfileButton(new MyTempButton2(this))
    , videoPathLabel(new QLabel(this))
    , step2Label(new QLabel(this))
    , addaudioButton(new MyTempButton2(this))
    , audioPathLabel(new QLabel(this))
    , step3Label(new QLabel(this))
{
    startButton = new MyTempButton2(this);
    connect(addfileButton, SIGNAL(clicked()), this, SLOT(addfileButton_slots()));
    connect(addaudioButton, SIGNAL(clicked()), this, SLOT(addaudioButton_slots()));
    connect(startButton, SIGNAL(clicked()), this, SLOT(startButton_slots()));
}

QStringList VideoAddAudioWidget::addAudioArguments(const QString &videoPath, const QString &audioPath,
                                                   const QString &outputPath)
{
    return {"-i", videoPath, "-i", audioPath, "-map", "0:0", "-map", "1:0", "-vcodec", "copy", outputPath};
}

void VideoAddAudioWidget::enableStartWhenBothChosen()
{
    if (!videoFilePath.isEmpty() && !audioFilePath.isEmpty())
        startButton->setButtonEnabled(true);
}

void VideoAddAudioWidget::addfileButton_slots()
{
    if (chooseFileInto(videoFilePath, videoPathLabel, tr("Open File"), ToolFileFilters::videosToMerge(), QStringLiteral("addVideoPath")))
        enableStartWhenBothChosen();
}

void VideoAddAudioWidget::addaudioButton_slots()
{
    if (chooseFileInto(audioFilePath, audioPathLabel, tr("Open File"), QStringLiteral("Media (*.mp3 *.aac *.m4a)"),
                       QStringLiteral("addVideoPath")))
        enableStartWhenBothChosen();
}

void VideoAddAudioWidget::startButton_slots()
{
    if (!processLock.tryLockForWrite())
        return;
    nextOutputPath(videoFilePath, QStringLiteral("_audio"), QFileInfo(videoFilePath).suffix());
    videoDuration = 0;
    startFFmpegJob(addAudioArguments(videoFilePath, audioFilePath, outputFilePath), tr("Loading..."));
}

void VideoAddAudioWidget::ffmpegProcess_Finished(int)
{
    if (isStopped)
        return;
    hideOverlay();
    startButton->setButtonEnabled(true);
    if (judgeOutputFile(outputThreshold, SmallOutput::Delete))
        showToolMessage(tr("Adding audio completed."));
    else
        showToolMessage(tr("Adding audio failed.") + startFailureNote());
}

void VideoAddAudioWidget::resetPage()
{
    audioPathLabel->clear();
    videoPathLabel->clear();
    startButton->setButtonEnabled(false);
    videoFilePath.clear();
    audioFilePath.clear();
}

void VideoAddAudioWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleStepLabel(
        step1Label, tr("Step1:"), tr("Click the \"+\" button below to select the video file that need to add audio."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"), tr("Click the \"+\" button below to select the audio file."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    for (MyTempButton2 *button : {addfileButton, addaudioButton}) {
        ToolPageLook::styleAddButton(button);
        button->setText(QStringLiteral("+"));
    }
    ToolPageLook::stylePathLabel(videoPathLabel);
    ToolPageLook::stylePathLabel(audioPathLabel);
    ToolPageLook::styleStartButton(startButton);
    startButton->setText(tr("Start"));
}

void VideoAddAudioWidget::updateLayout()
{
    const auto T = ToolPageLook::scaled;
    const int w = width();
    const int y1 = T(50) + T(5) + T(40);
    const int y2 = y1 + T(30) + T(30);
    const int y3 = y2 + T(40);
    const int y4 = y3 + T(30) + T(30);
    step1Label->setGeometry(T(80), T(50), w - 2 * T(80), T(40));
    addfileButton->setGeometry(T(80) + T(20), y1, T(40), T(40));
    videoPathLabel->setGeometry(T(80) + T(80), y1 + T(5), w - 4 * T(80), T(30));
    step2Label->setGeometry(T(80), y2, w - 2 * T(80), T(40));
    addaudioButton->setGeometry(T(80) + T(20), y3, T(40), T(40));
    audioPathLabel->setGeometry(T(80) + T(80), y3 + T(5), w - 4 * T(80), T(30));
    step3Label->setGeometry(T(80), y4, w - 2 * T(80), T(40));
    startButton->setGeometry((w - T(160)) / 2, y4 + T(40) + T(20), T(160), T(40));
}
