#include "toolkit/videoaddsubtitlewidget.h"

#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "toolkit/toolworkfolder.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>
#include <QtDebug>

VideoAddSubtitleWidget::VideoAddSubtitleWidget(QWidget *parent)
    : TwoFilePageWidget(parent)
{
    subtitlePathLabel = new QLabel(this);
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
    // Every picture, sound, subtitle and attachment of the video, and the
    // subtitle as a stream of its own beside the video's own subtitles.
    return {"-i", video, "-i", subtitleName, "-map", "0:V", "-map", "0:a?", "-map", "0:s?", "-map", "0:t?",
            "-map", "1:s:0", output};
}

QString &VideoAddSubtitleWidget::secondFilePath()
{
    return subtitleFilePath;
}

QLabel *VideoAddSubtitleWidget::secondPathLabel() const
{
    return subtitlePathLabel;
}

void VideoAddSubtitleWidget::addfileButton_slots()
{
    chooseInput(videoFilePath, videoPathLabel, tr("Open File"), ToolFileFilters::videosToMerge(),
                QStringLiteral("addVideoPath"));
}

void VideoAddSubtitleWidget::addaudioButton_slots()
{
    chooseInput(subtitleFilePath, subtitlePathLabel, tr("Open File"), QStringLiteral("subtitle (*.srt)"),
                QStringLiteral("addSubtitlePath"));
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
    // ffmpeg drops subtitle text it cannot read as UTF-8 and still ends
    // well, with an empty subtitle stream.
    const bool unreadableText = jobOutput().contains(QLatin1String("Invalid UTF-8 in decoded subtitles text"));
    finishTwoFileJob(tr("Convert completed."), tr("Convert failed."),
                     unreadableText ? tr("The subtitle file is not UTF-8 text.") : QString());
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
