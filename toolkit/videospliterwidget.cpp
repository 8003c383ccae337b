/*
 * Splits one video into pieces, each cut by its own ffmpeg job. Choosing a file starts a probe,
 * marked by jobKind 0. Its finish reads the length into totalSeconds, sets the ranges and defaults
 * of both edits, selects the count mode and enables Start. Every edit change rebuilds the plan
 * from SegmentPlan, by count or by seconds according to splitMode. Start copies the plan into
 * runPlan, and startSegment then chains the segment jobs, marked by jobKind 1. Each finish or
 * refusal counts failures and moves segmentIndex on until finishRun reports the result.
 */
#include "toolkit/videospliterwidget.h"

#include "download/mediainput.h"
#include "services/formatting.h"
#include "widgets/skincolormanager.h"
#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

VideoSpliterWidget::VideoSpliterWidget(QWidget *parent)
    : StretchPageWidget(parent)
{
    parsesProgress = false;
    step1Label = new QLabel(this);
    addfileButton = new MyTempButton2(this);
    filePathLabel = new QLabel(this);
    step2Label = new QLabel(this);
    countButton = new MyPushButton(this);
    countLineEdit = new QLineEdit(this);
    countHintLabel = new QLabel(this);
    timesButton = new MyPushButton(this);
    timesLineEdit = new QLineEdit(this);
    timesHintLabel = new QLabel(this);
    step3Label = new QLabel(this);
    startButton = new MyTempButton2(this);

    connect(countButton, &MyPushButton::clicked, this, &VideoSpliterWidget::countButton_slots);
    connect(timesButton, &MyPushButton::clicked, this, &VideoSpliterWidget::timesButton_slots);
    connect(startButton, &MyTempButton2::clicked, this, &VideoSpliterWidget::startButton_slots);
    connect(addfileButton, &MyTempButton2::clicked, this, &VideoSpliterWidget::addfileButton_slots);
    connect(countLineEdit, &QLineEdit::textChanged, this, &VideoSpliterWidget::countLineEdit_change_slots);
    connect(timesLineEdit, &QLineEdit::textChanged, this, &VideoSpliterWidget::timesLineEdit_change_slots);
}

void VideoSpliterWidget::addfileButton_slots()
{
    const QString path = chooseFile(tr("Open File"), ToolFileFilters::videoAndAudio(), QStringLiteral("addVideoPath"));
    // A cancelled or empty choice keeps the current video.
    if (path.isEmpty())
        return;
    videoFilePath = path;
    loadVideoDuration();
}

void VideoSpliterWidget::loadVideoDuration()
{
    // While another job holds processLock, the new file is not probed.
    if (!processLock.tryLockForWrite())
        return;
    // Cleared before the probe, so the previous video's length does not remain.
    videoDuration = 0;
    // Tells the finished slot that this job is the probe.
    jobKind = 0;
    startFFmpegJob(MediaInput::arguments(videoFilePath), tr("Loading..."));
}

void VideoSpliterWidget::ffmpegProcess_Finished(int)
{
    // A stopped job shows nothing and starts no further segment.
    if (isStopped)
        return;
    if (jobKind == 0) {
        finishProbe();
    } else if (jobKind == 1) {
        // A segment whose output fails outputThreshold counts as failed, but the run goes on to
        // the next one.
        if (!judgeOutputFile(outputThreshold, SmallOutput::Delete))
            ++failedSegments;
        ++segmentIndex;
        startSegment();
    }
}

void VideoSpliterWidget::finishProbe()
{
    totalSeconds = 0;
    // On failure the path is cleared and totalSeconds stays 0, so the labels show no file and a
    // zero length.
    if (!probeFoundDuration(tr("Read file failed, Please try again."))) {
        videoFilePath.clear();
        updateSegmentPlan();
        return;
    }
    totalSeconds = videoDuration;
    readProbe(videoFilePath);
    // The edits' ranges depend on totalSeconds, so they are set only after it is known.
    initSegmentInputs();
    // The count mode is the default for each loaded video. Its guard passes now that totalSeconds
    // is above 0.
    countButton_slots();
    startButton->setButtonEnabled(true);
    updateSegmentPlan();
}

void VideoSpliterWidget::initSegmentInputs()
{
    // Both edits accept no less than 2. Their upper bounds come from the video's length.
    countLineEdit->setValidator(new QIntValidator(2, SegmentPlan::countTop(totalSeconds), this));
    // setText emits textChanged, so each default also rebuilds the plan through the change slots.
    countLineEdit->setText(QString::number(SegmentPlan::defaultCount(totalSeconds)));
    timesLineEdit->setValidator(new QIntValidator(2, SegmentPlan::secondsTop(totalSeconds), this));
    timesLineEdit->setText(QString::number(SegmentPlan::defaultSeconds(totalSeconds)));
}

void VideoSpliterWidget::updateSegmentPlan()
{
    filePathLabel->setText(videoFilePath);
    // Only the selected mode's text drives the plan, but both hints show its results. Example: in
    // count mode, the count hint shows each piece's length and the times hint shows the count.
    const SegmentPlan plan = splitMode == 0 ? SegmentPlan::byCount(totalSeconds, countLineEdit->text())
                                            : SegmentPlan::bySeconds(totalSeconds, timesLineEdit->text());
    segmentLength = plan.segmentLength;
    segmentCount = plan.segmentCount;
    countHintLabel->setText(tr("Divide the video into segments, Please enter a number greater than 0.") + "\n"
                            + tr(" The current video duration is: ") + formatSeconds(totalSeconds)
                            + tr(" , The each segment video will be divided into :") + formatSeconds(segmentLength));
    timesHintLabel->setText(tr("Segmentation by length of time, Enter seconds of a segments. ") + "\n"
                            + tr("The current video duration is: ") + formatSeconds(totalSeconds)
                            + tr(" , It will split to ") + QString::number(segmentCount) + tr(" files."));
}

void VideoSpliterWidget::countLineEdit_change_slots(const QString &)
{
    updateSegmentPlan();
}

void VideoSpliterWidget::timesLineEdit_change_slots(const QString &)
{
    updateSegmentPlan();
}

void VideoSpliterWidget::countButton_slots()
{
    // Unlike the times button, this also needs a known length.
    if (videoFilePath.isEmpty() || totalSeconds <= 0)
        return;
    selectMode(0);
}

void VideoSpliterWidget::timesButton_slots()
{
    if (videoFilePath.isEmpty())
        return;
    selectMode(1);
}

void VideoSpliterWidget::selectMode(int mode)
{
    const bool byCount = mode == 0;
    // The selected edit gets the select border and main text color; the other is greyed.
    const QString selectedEdit = editSheet("linecolor_select", "txtcolor_main");
    const QString otherEdit = editSheet("linecolor", "txtcolor_main3");
    const QString selectedLabel = ToolPageLook::textSheet(QStringLiteral("txtcolor_main"));
    const QString otherLabel = ToolPageLook::textSheet(QStringLiteral("txtcolor_main3"));
    timesLineEdit->setStyleSheet(byCount ? otherEdit : selectedEdit);
    countLineEdit->setStyleSheet(byCount ? selectedEdit : otherEdit);
    // Only the chosen mode's edit can be typed in.
    countLineEdit->setEnabled(byCount);
    timesLineEdit->setEnabled(!byCount);
    timesHintLabel->setStyleSheet(byCount ? otherLabel : selectedLabel);
    countHintLabel->setStyleSheet(byCount ? selectedLabel : otherLabel);
    countButton->setStyleSheet(byCount ? selectedLabel : otherLabel);
    timesButton->setStyleSheet(byCount ? otherLabel : selectedLabel);
    // The chosen mode's button is disabled, so clicking it again does nothing; the other stays
    // clickable.
    timesButton->setButtonEnabled(byCount);
    countButton->setButtonEnabled(!byCount);
    // Stored last, so updateSegmentPlan reads the new mode the next time it runs.
    splitMode = mode;
}

void VideoSpliterWidget::startButton_slots()
{
    if (!processLock.tryLockForWrite())
        return;
    startButton->setButtonEnabled(false);
    segmentIndex = 0;
    failedSegments = 0;
    firstRefusal.clear();
    // Rebuilt from the current text, so the run matches what the labels show.
    updateSegmentPlan();
    // runPlan is a separate copy, so edits made during the run do not change the segments being
    // cut.
    runPlan.segmentLength = segmentLength;
    runPlan.segmentCount = segmentCount;
    // The lock is given back here, because startSegment takes it again for each job.
    processLock.unlock();
    // A plan that fails this check against the length is refused before any job starts, and Start
    // comes back.
    if (!runPlan.everyPieceHoldsASecond(totalSeconds)) {
        startButton->setButtonEnabled(true);
        showToolMessage(tr("The video is too short for %1 segments of %2, Please enter a smaller number.")
                            .arg(runPlan.segmentCount)
                            .arg(formatSeconds(runPlan.segmentLength)));
        return;
    }
    startSegment();
}

void VideoSpliterWidget::startSegment()
{
    // While the lock is held elsewhere, the chain stops here.
    if (!processLock.tryLockForWrite())
        return;
    // Segments run from index 0 to segmentCount - 1, one job at a time.
    if (segmentIndex < runPlan.segmentCount) {
        const QString output = nextOutputPath(videoFilePath, SegmentPlan::segmentTag(segmentIndex), outputExtension);
        jobKind = 1;
        startStretchJob(
            runPlan.segmentStart(segmentIndex),
            [this, index = segmentIndex, output](double keyframeSeek) {
                return runPlan.segmentArguments(index, cutPlan, output, keyframeSeek);
            },
            tr("Loading..."));
        return;
    }
    // Past the last segment, the run ends.
    finishRun();
}

void VideoSpliterWidget::stretchRefused(const QString &reason)
{
    // A refused segment counts as failed. Only the first reason is kept, and the run goes on to
    // the next segment.
    ++failedSegments;
    if (firstRefusal.isEmpty())
        firstRefusal = reason;
    ++segmentIndex;
    startSegment();
}

void VideoSpliterWidget::finishRun()
{
    hideOverlay();
    startButton->setButtonEnabled(true);
    // The lock is given back once the run ends.
    processLock.unlock();
    if (failedSegments == 0)
        showToolMessage(tr("Splite completed."));
    else
        showToolMessage(tr("%1 of %2 segments failed.").arg(failedSegments).arg(runPlan.segmentCount)
                        + firstRefusal + startFailureNote());
}

void VideoSpliterWidget::resetPage()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const QString resetEdit = QStringLiteral("background-color:%1;border:1px solid %2;font-size:%3px;")
                                  .arg(skin->getColor(QStringLiteral("rightbgcolor")),
                                       skin->getColor(QStringLiteral("txtcolor_main3")))
                                  .arg(ToolPageLook::scaled(12));
    timesLineEdit->setStyleSheet(resetEdit);
    countLineEdit->setStyleSheet(resetEdit);
    // Both edits stay off until a video's length is known.
    timesLineEdit->setEnabled(false);
    countLineEdit->setEnabled(false);
    const QString neutral = ToolPageLook::textSheet(QStringLiteral("txtcolor_main3"));
    for (QWidget *widget : {static_cast<QWidget *>(timesHintLabel), static_cast<QWidget *>(countHintLabel),
                            static_cast<QWidget *>(countButton), static_cast<QWidget *>(timesButton)})
        widget->setStyleSheet(neutral);
    // Both mode buttons are enabled, so neither one shows as chosen.
    timesButton->setButtonEnabled(true);
    countButton->setButtonEnabled(true);
    startButton->setButtonEnabled(false);
    videoFilePath.clear();
    // The next video starts in count mode, with no length.
    splitMode = 0;
    totalSeconds = 0;
    filePathLabel->setText(QString());
}

void VideoSpliterWidget::initOptionButtons()
{
    const QPixmap radio(QStringLiteral(":/images/radio.png"));
    ToolPageLook::styleRadioButton(countButton, radio);
    ToolPageLook::styleRadioButton(timesButton, radio);
}

void VideoSpliterWidget::updateLayout()
{
    const auto T = ToolPageLook::scaled;
    const int W = width();
    const int left = T(80);
    step1Label->setGeometry(left, T(50), W - 2 * left, T(40));
    // y1 = T(95), just under step1Label. The path label is shifted T(5) down to centre it on the
    // T(40) add button.
    const int y1 = T(50) + T(40) + T(5);
    addfileButton->setGeometry(left + T(20), y1, T(40), T(40));
    filePathLabel->setGeometry(left + T(80), y1 + T(5), W - 4 * left, T(30));
    const int y2 = y1 + T(30) + T(10);
    step2Label->setGeometry(left, y2, W - 2 * left, T(40));
    const int y3 = y2 + T(40);
    countButton->setButtonGeometry(left + T(20), y3, T(140), T(30));
    countLineEdit->setGeometry(left + T(160), y3, T(80), T(28));
    countHintLabel->setGeometry(left + T(22), y3 + T(30), W - 4 * left, T(60));
    // Each mode row takes T(30) for its button and edit, plus T(60) for its two-line hint.
    const int y4 = y3 + T(30) + T(60);
    timesButton->setButtonGeometry(left + T(20), y4, T(140), T(30));
    timesLineEdit->setGeometry(left + T(160), y4, T(80), T(28));
    timesHintLabel->setGeometry(left + T(22), y4 + T(30), W - 4 * left, T(60));
    const int y5 = y4 + T(30) + T(60) + T(10);
    step3Label->setGeometry(left, y5, W - 2 * left, T(40));
    startButton->setGeometry((W - T(160)) / 2, y5 + T(40) + T(20), T(160), T(40));
}

void VideoSpliterWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    addfileButton->setText(QStringLiteral("+"));
    ToolPageLook::styleAddButton(addfileButton);
    startButton->setText(tr("Start"));
    ToolPageLook::styleStartButton(startButton);
    filePathLabel->setStyleSheet(ToolPageLook::pathLabelSheet());
    filePathLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text, so a path is never read as rich text.
    filePathLabel->setTextFormat(Qt::PlainText);
    ToolPageLook::styleStepLabel(step1Label, tr("Step1:"),
                                 tr("Click the \"+\" button below to select the file that need to be splite."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"), tr("Enter the number of segments separated."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    ToolPageLook::setRadioText(countButton, tr("Split Count:"));
    ToolPageLook::setRadioText(timesButton, tr("Split Duration:"));
    const QString optionSheet = ToolPageLook::textSheet(QStringLiteral("txtcolor_main"));
    countButton->setStyleSheet(optionSheet);
    timesButton->setStyleSheet(optionSheet);
    const QString hintSheet = ToolPageLook::textSheet(QStringLiteral("txtcolor_main2"));
    for (QLabel *hint : {countHintLabel, timesHintLabel}) {
        hint->setStyleSheet(hintSheet);
        hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // A loaded video keeps its chosen mode's look across a language or skin change.
    if (!videoFilePath.isEmpty() && totalSeconds > 0)
        selectMode(splitMode);
    // Runs after the language change, so both hints are rebuilt with the new translated texts.
    updateSegmentPlan();
}

QString VideoSpliterWidget::editSheet(const char *borderKey, const char *textKey)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    // The border and text colors are the skin keys passed in; the font size is a scaled 12 pixels.
    return QStringLiteral("background-color:%1;border:1px solid %2;color:%3;font-size:%4px;")
        .arg(skin->getColor(QStringLiteral("rightbgcolor")), skin->getColor(QLatin1String(borderKey)),
             skin->getColor(QLatin1String(textKey)))
        .arg(ToolPageLook::scaled(12));
}
