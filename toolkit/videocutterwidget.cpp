/*
 * Cuts one stretch, given in whole seconds, out of a video or audio file. Picking a file resets
 * the page and runs a probe job. finishProbe reads the length into cutPlan and opens the two edits
 * at start 0 and the full length. Start runs startStretchJob with a function that builds the cut's
 * arguments once the keyframe seek is known. jobKind tells the shared finished slot which run
 * ended. updateDurationHint keeps the edits' validators and the hint text in step with
 * totalSeconds.
 */
#include "toolkit/videocutterwidget.h"

#include "download/mediainput.h"
#include "services/formatting.h"
#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "widgets/mytempbutton2.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {
// The shortest stretch the page cuts, in seconds.
const int kShortestCut = 2;

// The new validator is set before the old one is deleted, so the edit never holds a deleted
// validator. The edit is the new one's parent.
void replaceValidator(QLineEdit *edit, int bottom, int top)
{
    const QValidator *old = edit->validator();
    edit->setValidator(new QIntValidator(bottom, top, edit));
    delete old;
}
}

VideoCutterWidget::VideoCutterWidget(QWidget *parent)
    : StretchPageWidget(parent)
    , step1Label(new QLabel(this))
    , addfileButton(new MyTempButton2(this))
    , pathLabel(new QLabel(this))
    , step2Label(new QLabel(this))
    , startTimeLabel(new QLabel(this))
    , startTimeLineEdit(new QLineEdit(this))
    , durationLabel(new QLabel(this))
    , durationsLineEdit(new QLineEdit(this))
    , hintLabel(new QLabel(this))
    , step3Label(new QLabel(this))
{
    startButton = new MyTempButton2(this);
    // The cut shows no progress figure: the overlay keeps its text.
    parsesProgress = false;
    connect(startButton, SIGNAL(clicked()), this, SLOT(startButton_slots()));
    connect(addfileButton, SIGNAL(clicked()), this, SLOT(addfileButton_slots()));
    connect(startTimeLineEdit, SIGNAL(textChanged(const QString &)), this,
            SLOT(startTimeLineEdit_change_slots(QString)));
    connect(durationsLineEdit, SIGNAL(textChanged(const QString &)), this,
            SLOT(durationsLineEdit_change_slots(QString)));
}

QStringList VideoCutterWidget::probeArguments(const QString &videoPath)
{
    return MediaInput::arguments(videoPath);
}

void VideoCutterWidget::addfileButton_slots()
{
    const QString path = chooseFile(tr("Open File"), ToolFileFilters::videoAndAudio(), QStringLiteral("addVideoPath"));
    // A cancelled dialog leaves the page and its current file as they are.
    if (path.isEmpty())
        return;
    // The reset clears totalSeconds and disables the edits and start, so nothing can be cut while
    // the probe runs.
    resetPage();
    videoFilePath = path;
    loadVideoDuration();
}

void VideoCutterWidget::loadVideoDuration()
{
    // When the lock is busy, no probe runs and start stays disabled.
    if (!processLock.tryLockForWrite())
        return;
    jobKind = Probe;
    videoDuration = 0;
    startFFmpegJob(probeArguments(videoFilePath), tr("Loading..."));
}

void VideoCutterWidget::startButton_slots()
{
    if (!processLock.tryLockForWrite())
        return;
    // Under the lock, start is disabled and the hint clamps the duration to what the clip allows.
    // Only then is the lock released for startCut to take again.
    startButton->setButtonEnabled(false);
    updateDurationHint();
    processLock.unlock();
    startCut();
}

void VideoCutterWidget::startCut()
{
    if (!processLock.tryLockForWrite())
        return;
    // Text that is empty or not a number reads as 0. Duration "0" or "1" becomes 2, the shortest
    // cut.
    const qint64 start = startTimeLineEdit->text().toInt();
    const int duration = qMax(kShortestCut, durationsLineEdit->text().toInt());
    nextOutputPath(videoFilePath, QStringLiteral("_cut"), outputExtension);
    jobKind = Cut;
    // The output path is captured by value now, so a later change of outputFilePath cannot
    // redirect this job.
    startStretchJob(
        start, [this, start, duration, output = outputFilePath](double keyframeSeek) {
            return cutPlan.arguments(start, duration, output, keyframeSeek);
        },
        tr("Loading..."));
}

void VideoCutterWidget::ffmpegProcess_Finished(int)
{
    // A stopped run changes nothing on the page.
    if (isStopped)
        return;
    if (jobKind == Probe)
        finishProbe();
    else if (jobKind == Cut)
        finishCut();
}

void VideoCutterWidget::finishProbe()
{
    hideOverlay();
    totalSeconds = 0;
    // ffmpeg ends with an error here, as no output is named: only what it
    // printed counts. A clip shorter than a second shows 0 whole seconds
    // and is still cut whole.
    readProbe(videoFilePath);
    // A length of 0 or less refuses the file. The path is cleared, and the hint then shows a
    // length of 0.
    if (cutPlan.seconds() <= 0) {
        refuseProbe(tr("Read file failed, Please try again."));
        videoFilePath.clear();
        updateDurationHint();
        return;
    }
    totalSeconds = cutPlan.wholeSeconds();
    startButton->setButtonEnabled(true);
    startTimeLineEdit->setEnabled(true);
    durationsLineEdit->setEnabled(true);
    startTimeLineEdit->setText(QStringLiteral("0"));
    // Setting the text fires textChanged, which runs updateDurationHint with the new totalSeconds.
    durationsLineEdit->setText(QString::number(totalSeconds));
    updateDurationHint();
}

void VideoCutterWidget::finishCut()
{
    hideOverlay();
    startButton->setButtonEnabled(true);
    if (judgeOutputFile(outputThreshold, SmallOutput::Delete))
        showToolMessage(tr("Cut completed."));
    else
        showToolMessage(tr("Cut failed.") + startFailureNote());
}

// The reason is appended as given to "Cut failed."; start is enabled again for a retry.
void VideoCutterWidget::stretchRefused(const QString &reason)
{
    hideOverlay();
    startButton->setButtonEnabled(true);
    showToolMessage(tr("Cut failed.") + reason);
}

void VideoCutterWidget::startTimeLineEdit_change_slots(QString)
{
    updateDurationHint();
}

void VideoCutterWidget::durationsLineEdit_change_slots(QString)
{
    updateDurationHint();
}

void VideoCutterWidget::updateDurationHint()
{
    const qint64 total = totalSeconds;
    pathLabel->setText(videoFilePath);
    const qint64 start = startTimeLineEdit->text().toInt();
    const qint64 duration = durationsLineEdit->text().toInt();
    // For total 100 and start 30: maxDuration 70 and maxStart 98. For total 10 and start 9,
    // maxDuration is still 2, the shortest cut.
    const qint64 maxDuration = qMax<qint64>(total - start, kShortestCut);
    const qint64 maxStart = qMax<qint64>(total - kShortestCut, 0);
    if (duration > maxDuration) {
        // The textChanged signal re-enters this method with the clamped value. The return keeps
        // the hint and validators from being built twice.
        durationsLineEdit->setText(QString::number(maxDuration));   // runs this step again
        return;
    }
    // Whole sentences, so that a translation can order and punctuate them.
    hintLabel->setText(tr("The current video duration is: %1.").arg(formatSeconds(total)) + "\n\n"
                       + tr("The  \"Start time\"  value ranges from 0 to %1 seconds and the  \"Cut duration\"  "
                            "value ranges from 2 to %2 seconds.")
                             .arg(maxStart)
                             .arg(maxDuration));
    // The validators are rebuilt on every call, so their ranges follow the current start and
    // length.
    replaceValidator(startTimeLineEdit, 0, int(total - kShortestCut));
    replaceValidator(durationsLineEdit, kShortestCut, int(maxDuration));
}

void VideoCutterWidget::resetPage()
{
    for (QLineEdit *edit : {startTimeLineEdit, durationsLineEdit})
        edit->setStyleSheet(ToolPageLook::editSheet());
    startTimeLineEdit->setText(QStringLiteral("0"));
    durationsLineEdit->setText(QStringLiteral("0"));
    startTimeLineEdit->setEnabled(false);
    durationsLineEdit->setEnabled(false);
    startButton->setButtonEnabled(false);
    totalSeconds = 0;
    pathLabel->setText(videoFilePath);
}

void VideoCutterWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleAddButton(addfileButton);
    addfileButton->setText(QStringLiteral("+"));
    ToolPageLook::styleStartButton(startButton);
    startButton->setText(tr("Start"));
    ToolPageLook::stylePathLabel(pathLabel);
    ToolPageLook::styleStepLabel(step1Label, tr("Step1:"),
                                 tr("Click the \"+\" button below to select the file that need to be cut."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"), tr("Enter start time and duration seconds."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    ToolPageLook::styleTextLabel(startTimeLabel, tr("Start time:"));
    ToolPageLook::styleTextLabel(durationLabel, tr("Cut duration:"));
    // Restyles the hint with its own current text, so the style change does not blank it.
    ToolPageLook::styleTextLabel(hintLabel, hintLabel->text());
    hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Rebuilds the hint, so its sentences appear in the current language.
    updateDurationHint();
}

void VideoCutterWidget::updateLayout()
{
    const auto T = ToolPageLook::scaled;
    const int w = width();
    step1Label->setGeometry(T(80), T(50), w - T(160), T(40));
    addfileButton->setGeometry(T(100), T(95), T(40), T(40));
    pathLabel->setGeometry(T(160), T(100), w - T(320), T(30));
    step2Label->setGeometry(T(80), T(145), w - T(160), T(40));
    startTimeLabel->setGeometry(T(100), T(185), T(140), T(30));
    startTimeLineEdit->setGeometry(T(240), T(185), T(80), T(28));
    durationLabel->setGeometry(T(100), T(220), T(140), T(30));
    durationsLineEdit->setGeometry(T(240), T(220), T(80), T(28));
    hintLabel->setGeometry(T(100), T(260), w - T(320), T(70));
    step3Label->setGeometry(T(80), T(340), w - T(160), T(40));
    // Unscaled, the start button is 160 wide and centred in the page width.
    startButton->setGeometry((w - T(160)) / 2, T(400), T(160), T(40));
}
