/*
 * Joins the listed files in two ffmpeg jobs. Start runs one probe job over every listed file. When
 * it finishes, the probe's clips go into probedClips, refusalOf checks them, and the join starts.
 * startJoin uses the concat list only when the plan's suffixes match, its streams are alike and
 * joinMethod is still 0; otherwise, or when the list cannot be prepared, it uses the filter. The
 * finished slot tells the two jobs apart by probing. A list join whose output is rejected is tried
 * once more by the filter, after joinMethod is set to 1.
 */
#include "toolkit/videojionerwidget.h"

#include "download/mediainput.h"
#include "toolkit/joinplan.h"
#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "toolkit/toolworkfolder.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>
#include <QTreeWidget>
#include <QtDebug>

VideoJionerWidget::VideoJionerWidget(QWidget *parent)
    : ToolPageWidget(parent)
{
    step1Label = new QLabel(this);
    fileListTreeWidget = ToolPageLook::createFileList(this);
    addfileButton = new MyTempButton2(this);
    step2Label = new QLabel(this);
    startButton = new MyTempButton2(this);

    connect(addfileButton, &MyTempButton2::clicked, this, &VideoJionerWidget::addfileButton_slots);
    connect(startButton, &MyTempButton2::clicked, this, &VideoJionerWidget::startButton_slots);
    connect(fileListTreeWidget, &QTreeWidget::itemClicked, this, &VideoJionerWidget::fileListTreeWidgetClicked_slots);
}

VideoJionerWidget::~VideoJionerWidget() = default;

void VideoJionerWidget::addfileButton_slots()
{
    const QStringList paths = chooseFiles(tr("Select files to the conversion"), ToolFileFilters::videoAndAudio(),
                                          QStringLiteral("addVideoPath"));
    // An empty choice adds no rows.
    if (!paths.isEmpty())
        appendFileRows(paths);
}

void VideoJionerWidget::fileListTreeWidgetClicked_slots(QTreeWidgetItem *, int)
{
}

void VideoJionerWidget::startButton_slots()
{
    // While another job holds processLock, the click does nothing.
    if (!processLock.tryLockForWrite())
        return;
    // Each start tries the list method first. A failed list join sets this to 1 for its retry.
    joinMethod = 0;
    startButton->setButtonEnabled(false);
    const QStringList paths = listedPaths();
    // With no rows, the lock is let go at once so that a later start can take it.
    if (paths.isEmpty()) {
        processLock.unlock();
        return;
    }
    QStringList arguments;
    // One probe job names every listed file as an input, in row order, so its output can be read
    // against jobInputs.
    for (const QString &path : paths)
        arguments << MediaInput::arguments(path);
    // Tells the finished slot that this job is the probe, not the join.
    probing = true;
    startFFmpegJob(arguments, tr("Converting..."));
}

void VideoJionerWidget::finishProbe()
{
    // Cleared first, so that the join job this may start is treated as a join when it finishes.
    probing = false;
    probedClips = ProbedClip::readAll(jobOutput(), jobInputs());
    JoinPlan plan(listedPaths());
    plan.setClips(probedClips);
    const QString reason = refusalOf(plan);
    // An empty reason means no check refused any clip.
    if (reason.isEmpty())
        startJoinAfterJob();
    else
        reportJoinNotStarted(reason);
}

QString VideoJionerWidget::refusalOf(const JoinPlan &plan) const
{
    // A probe that never started leaves nothing to read, so its start note comes before any file
    // check.
    if (jobFailedToStart())
        return startFailureNote();
    // The checks run in this order and only the first hit is named; a check gives a negative row
    // when no clip fails it. Example: if row 2 has unreadable sound and row 0 has no length, the
    // message names row 2, because the sound check comes first.
    const QList<QPair<int, QString>> refusals{
        {plan.clipWithoutReadablePicture(), tr("No picture was found in %1.")},
        {plan.clipWithUnreadableSound(), tr("The sound of %1 cannot be read.")},
        {plan.clipWithNothingToJoin(), tr("No picture or sound was found in %1.")},
        {plan.clipWithoutLength(), tr("The length of %1 cannot be read.")},
    };
    for (const QPair<int, QString> &refusal : refusals) {
        if (refusal.first >= 0)
            return QLatin1Char('\n') + refusal.second.arg(rowName(refusal.first));
    }
    return QString();
}

QString VideoJionerWidget::rowName(int row) const
{
    // Column 0 holds the shown name; the full path is in column 2.
    return fileListTreeWidget->topLevelItem(row)->text(0);
}

void VideoJionerWidget::startJoinAfterJob()
{
    // When the lock cannot be taken, the join is reported as not started, with no reason.
    if (processLock.tryLockForWrite()) {
        if (startJoin())
            return;
        // startJoin started nothing, so the lock taken here is given back before the report.
        processLock.unlock();
    }
    reportJoinNotStarted(QString());
}

void VideoJionerWidget::reportJoinNotStarted(const QString &reason)
{
    hideOverlay();
    startButton->setButtonEnabled(true);
    showToolMessage(tr("Conversion failed.") + reason);
}

bool VideoJionerWidget::startJoin()
{
    const QStringList paths = listedPaths();
    // An emptied list starts nothing, and the caller gives the lock back.
    if (paths.isEmpty())
        return false;
    JoinPlan plan(paths);
    plan.setClips(probedClips);
    // The lambda holds its own copy of the local plan and turns the number passed in into an
    // output name.
    chooseOutputPath([plan](int number) { return plan.outputName(number); });
    QStringList arguments;
    // The list method needs one suffix, alike streams and a first attempt. A retry with joinMethod
    // 1 always takes the filter.
    if (!plan.hasMixedSuffixes() && plan.streamsAlike() && joinMethod == 0)
        arguments = listMethodArguments(plan, outputFilePath);
    // An empty result, whether the list method was not chosen or its list could not be prepared,
    // means the filter. joinMethod records that, so a failed filter join is not retried.
    if (arguments.isEmpty()) {
        arguments = plan.filterArguments(outputFilePath);
        joinMethod = 1;
    }
    // Reset so that this job's total is summed anew by the output slot.
    videoDuration = 0;
    startFFmpegJob(arguments, tr("Converting..."));
    return true;
}

QStringList VideoJionerWidget::listMethodArguments(const JoinPlan &plan, const QString &output)
{
    // A fresh folder for each list join. The finished slot resets it.
    workFolder = std::make_unique<ToolWorkFolder>();
    if (!plan.prepareListMethod(*workFolder)) {
        // Without its list the join still runs, by the filter.
        qDebug("Cannot prepare the concat list in %s", qUtf8Printable(workFolder->path()));
        workFolder.reset();
        return {};
    }
    // The arguments name the list file inside workFolder, so the folder has to stay until the job
    // ends.
    return plan.listArguments(workFolder->filePath(JoinPlan::listFileName()), output);
}

QStringList VideoJionerWidget::listedPaths() const
{
    QStringList paths;
    // Column 2 holds each row's full path. The list order is the join order.
    for (int row = 0; row < fileListTreeWidget->topLevelItemCount(); ++row)
        paths << fileListTreeWidget->topLevelItem(row)->text(2);
    return paths;
}

void VideoJionerWidget::ffmpegProcess_StandardOutput_slots()
{
    const QString lines = readJobLines();
    // A read that gives no new lines changes nothing.
    if (lines.isEmpty())
        return;
    // The total is summed again on each read, from all the output gathered so far.
    videoDuration = JoinPlan::summedDurations(jobOutput(), jobInputs());
    showProgress(lines);
}

void VideoJionerWidget::ffmpegProcess_Finished(int)
{
    // Released on every finish, stopped or not, so no work folder outlives its job.
    workFolder.reset();
    // A stopped job shows no message and starts nothing.
    if (isStopped)
        return;
    if (probing) {
        finishProbe();
        return;
    }
    hideOverlay();
    startButton->setButtonEnabled(true);
    // The output is judged against outputThreshold with SmallOutput::Delete; a false result means
    // the join left nothing usable.
    if (judgeOutputFile(outputThreshold, SmallOutput::Delete)) {
        showToolMessage(tr("Conversion completed."));
    } else if (joinMethod != 0) {
        // A filter join that failed ends here, with the start note.
        showToolMessage(tr("Conversion failed.") + startFailureNote());
    } else {
        // A list join that failed is tried again by the filter.
        joinMethod = 1;
        startJoinAfterJob();
    }
}

void VideoJionerWidget::resetPage()
{
    fileListTreeWidget->clear();
    // With no rows left, Start stays off until files are added.
    startButton->setButtonEnabled(false);
}

void VideoJionerWidget::updateLayout()
{
    // T scales a design size in pixels. The list starts at T(50) + T(40), just under step1Label.
    const auto T = ToolPageLook::scaled;
    const int W = width();
    const int left = T(80);
    step1Label->setGeometry(left, T(50), W - 2 * left, T(40));
    const int listY = T(50) + T(40);
    // The list is indented by twice the left margin. This leaves room for the add button, which
    // spans left + T(20) to left + T(60), beside its top.
    fileListTreeWidget->setGeometry(2 * left, listY, W - 4 * left, T(200));
    addfileButton->setGeometry(left + T(20), listY, T(40), T(40));
    // The list's height is read back after it is set, so step2 sits T(40) below it.
    const int step2Y = listY + fileListTreeWidget->height() + T(40);
    step2Label->setGeometry(left, step2Y, W - 2 * left, T(40));
    // Centred: (W - T(160)) / 2 puts the T(160)-wide button in the middle.
    startButton->setGeometry((W - T(160)) / 2, step2Y + T(40) + T(20), T(160), T(40));
}

void VideoJionerWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleStepLabel(step1Label, tr("Step1:"),
                                 tr("Click the \"+\" button below to select the file that need to be jion."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    addfileButton->setText(QStringLiteral("+"));
    ToolPageLook::styleAddButton(addfileButton);
    startButton->setText(tr("Start"));
    ToolPageLook::styleStartButton(startButton);
    ToolPageLook::styleFileList(fileListTreeWidget);
    // Runs after styling, so Start shows whether rows are already listed.
    enableStartIfRows();
}
