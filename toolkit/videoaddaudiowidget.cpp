/*
 * Puts a video and an audio file into one new file beside the video. Both pickers go through the
 * base's chooseInput. Start takes the write lock, sets outputFilePath with a "_audio" suffix, and
 * runs one ffmpeg job from addAudioArguments. The finished slot reports the result unless the job
 * was stopped.
 */
#include "toolkit/videoaddaudiowidget.h"

#include "download/mediainput.h"
#include "toolkit/containerextension.h"
#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>

VideoAddAudioWidget::VideoAddAudioWidget(QWidget *parent)
    : TwoFilePageWidget(parent)
    , audioPathLabel(new QLabel(this))
{
    // The base does not create startButton, yet its chooseInput, resetPage and finishTwoFileJob
    // use it, so it must exist before any signal is connected.
    startButton = new MyTempButton2(this);
    connect(addfileButton, SIGNAL(clicked()), this, SLOT(addfileButton_slots()));
    connect(addaudioButton, SIGNAL(clicked()), this, SLOT(addaudioButton_slots()));
    connect(startButton, SIGNAL(clicked()), this, SLOT(startButton_slots()));
}

QStringList VideoAddAudioWidget::addAudioArguments(const QString &videoPath, const QString &audioPath,
                                                   const QString &outputPath)
{
    // By kind: either file may list another stream first.
    return MediaInput::arguments(videoPath) + MediaInput::arguments(audioPath)
           + QStringList{"-map", "0:V:0", "-map", "1:a:0", "-vcodec", "copy", outputPath};
}

QString &VideoAddAudioWidget::secondFilePath()
{
    return audioFilePath;
}

QLabel *VideoAddAudioWidget::secondPathLabel() const
{
    return audioPathLabel;
}

void VideoAddAudioWidget::addfileButton_slots()
{
    chooseInput(videoFilePath, videoPathLabel, tr("Open File"), ToolFileFilters::videosToMerge(),
                QStringLiteral("addVideoPath"));
}

void VideoAddAudioWidget::addaudioButton_slots()
{
    chooseInput(audioFilePath, audioPathLabel, tr("Open File"), ToolFileFilters::sounds(),
                QStringLiteral("addVideoPath"));
}

void VideoAddAudioWidget::startButton_slots()
{
    // While another job holds the lock, the click does nothing.
    if (!processLock.tryLockForWrite())
        return;
    // Without a probe, a video without a suffix goes into Matroska.
    nextOutputPath(videoFilePath, QStringLiteral("_audio"), ContainerExtension::forInput(videoFilePath, QString()));
    videoDuration = 0;
    // outputFilePath was set by nextOutputPath just above, so the job writes to the new name.
    startFFmpegJob(addAudioArguments(videoFilePath, audioFilePath, outputFilePath), tr("Loading..."));
}

void VideoAddAudioWidget::ffmpegProcess_Finished(int)
{
    // A stopped job gets no message here.
    if (!isStopped)
        finishTwoFileJob(tr("Adding audio completed."), tr("Adding audio failed."));
}

void VideoAddAudioWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleStepLabel(
        step1Label, tr("Step1:"), tr("Click the \"+\" button below to select the video file that need to add audio."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"), tr("Click the \"+\" button below to select the audio file."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    // Both "+" buttons get the same look.
    for (MyTempButton2 *button : {addfileButton, addaudioButton}) {
        ToolPageLook::styleAddButton(button);
        button->setText(QStringLiteral("+"));
    }
    ToolPageLook::stylePathLabel(videoPathLabel);
    ToolPageLook::stylePathLabel(audioPathLabel);
    ToolPageLook::styleStartButton(startButton);
    startButton->setText(tr("Start"));
}
