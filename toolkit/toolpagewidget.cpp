/*
 * Runs the shared machinery of the tool pages: one ffmpeg job at a time through ffmpegJob, whose
 * finished and output signals reach the page's virtual slots, with progress shown in the host's
 * loading overlay. A caller takes processLock for writing before a start, and startFFmpegJob
 * releases it once the job is launched, so stopProcess can take it while a job runs. The job
 * writes into an OutputClaim file, which judgeOutputFile either publishes under the first free
 * name or discards. On list pages, runBatchStep starts one row, and the page's finished slot calls
 * finishBatchRow, which marks the row and steps on until the end message.
 */
#include "toolkit/toolpagewidget.h"

#include "download/ffmpegdurationline.h"
#include "download/ffmpegoutputreader.h"
#include "download/mediainput.h"
#include "download/outputnames.h"
#include "platform/noreplacemove.h"
#include "services/folders.h"
#include "services/settingsstore.h"
#include "toolkit/toolhost.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mytempbutton2.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QtDebug>

namespace {
// The chosen file's folder with its trailing "/".
QString folderOf(const QString &path)
{
    // Strips the file name and keeps the separator: "/a/b/c.mp4" loses "c.mp4" and gives "/a/b/".
    // A path ending in "/" has an empty file name and comes back whole.
    return path.left(path.length() - QFileInfo(path).fileName().length());
}
}

// ffmpegProcess binds to the runner's process, which works only because ffmpegJob is declared, and
// so constructed, before it.
ToolPageWidget::ToolPageWidget(QWidget *parent)
    : QWidget(parent),
      ffmpegProcess(ffmpegJob.process())
{
    // The lambdas call the virtual slots, so a page's overrides receive every finish and every
    // output chunk.
    connect(&ffmpegJob, &FfmpegJobRunner::finished, this, [this](int exitCode) { ffmpegProcess_Finished(exitCode); });
    connect(&ffmpegJob, &FfmpegJobRunner::outputReady, this, [this] { ffmpegProcess_StandardOutput_slots(); });
}

ToolPageWidget::~ToolPageWidget()
{
    // The page below is gone: no finish may reach it while the runner
    // stops the job.
    ffmpegJob.disconnect(this);
    // Disconnecting comes first, so that abandoning the job cannot call ffmpegProcess_Finished on
    // a page that is half destroyed.
    ffmpegJob.abandon();
    // Drops any claimed output that never received its name.
    m_outputClaim.discard();
}

void ToolPageWidget::stopProcess()
{
    // Blocks, rather than trying, so a stop always happens. It waits only for a step that sits
    // between taking the lock and starting its job.
    processLock.lockForWrite();
    // Set first, so that finishBatchRow, finishRowProbe and showProgress ignore the dying job's
    // last signals.
    isStopped = true;
    if (fileListTreeWidget)
        fileListTreeWidget->clear();
    // -1 makes the next runBatchStep begin a fresh batch.
    currentRow = -1;
    ffmpegJob.stop();
    m_outputClaim.discard();
    processLock.unlock();
}

void ToolPageWidget::initOptionButtons()
{
}

void ToolPageWidget::showPage()
{
    show();
    // Key focus is granted only while the page is shown, so keyPressEvent reaches only the visible
    // page.
    setFocusPolicy(Qt::StrongFocus);
}

void ToolPageWidget::hidePage()
{
    hide();
    setFocusPolicy(Qt::NoFocus);
}

void ToolPageWidget::startFFmpegJob(const QStringList &arguments, const QString &overlayText)
{
    isStopped = false;
    m_jobInputs.clear();
    // Collects the value after each "-i" and searches again from two places on, so a path spelled
    // "-i" is not taken as a flag. For example, ["-i","a.mp4","-i","b.wav","out.mp4"] gives a.mp4
    // then b.wav. A trailing "-i" with no value after it ends the loop.
    for (int at = arguments.indexOf(QStringLiteral("-i")); at >= 0 && at + 1 < arguments.size();
         at = arguments.indexOf(QStringLiteral("-i"), at + 2))
        m_jobInputs << arguments.at(at + 1);
    // value(0) gives an empty path for a job with no input.
    m_durationReader.start(m_jobInputs.value(0));
    const QStringList jobArguments = claimOutput(arguments);
    // A held claim means the job writes the claim file; otherwise it keeps outputFilePath, or has
    // no output at all.
    ffmpegJob.start(jobArguments, m_outputClaim.isHeld() ? m_outputClaim.path() : outputFilePath);
    showOverlay(QString());
    showOverlay(overlayText);
    // Releases the lock the caller took; this must come after the start, so a stop cannot slip in
    // between.
    processLock.unlock();
}

QString ToolPageWidget::nextOutputPath(const QString &inputPath, const QString &tag, const QString &extension)
{
    const QFileInfo input(inputPath);
    const QString suffix = input.suffix();
    // Only the last suffix is removed: "clip.final.mp4" gives the stem "clip.final", and "README"
    // stays whole.
    const QString stem = suffix.isEmpty() ? input.fileName() : input.fileName().chopped(suffix.length() + 1);
    const QString folder = folderOf(inputPath);
    // The lambda captures by value, so it stays valid when kept in m_outputNames and called again
    // at publish time.
    return chooseOutputPath([=](int number) {
        // A long stem gives up its end, so that the name stays within what
        // the file system takes.
        const QString ending = numberedStem(tag, number) + "." + extension;
        // The stem receives whatever bytes remain after the numbered ending, measured in UTF-8, so
        // a multibyte name is cut by its byte length.
        return folder + cutToUtf8Bytes(stem, maxFileNameBytes - ending.toUtf8().size()) + ending;
    });
}

QString ToolPageWidget::chooseOutputPath(const OutputClaim::Names &names)
{
    // The names are kept so that publishing can search again, since a name free now may be taken
    // by the time the job ends.
    m_outputNames = names;
    outputFilePath = firstFreePath(names, pathIsTaken);
    return outputFilePath;
}

QStringList ToolPageWidget::claimOutput(QStringList arguments)
{
    // Any claim from an earlier job is released before deciding about this one.
    m_outputClaim.discard();
    // An empty outputFilePath means the job has no output to claim; otherwise its last occurrence
    // is taken as the output.
    const int at = outputFilePath.isEmpty() ? -1 : arguments.lastIndexOf(outputFilePath);
    // The same path after "-i" is an input, such as the last output probed.
    if (at < 0 || (at > 0 && arguments.at(at - 1) == QLatin1String("-i")))
        return arguments;
    // Without a file of its own the job keeps the path: ffmpeg then never
    // writes over a file, as it is never told to.
    if (!m_outputClaim.create(outputFilePath)) {
        qDebug("Cannot create a file beside %s", qUtf8Printable(outputFilePath));
        return arguments;
    }
    // The job writes the claim in place of the chosen name; publishOutput moves it onto a name
    // later.
    arguments[at] = m_outputClaim.path();
    // The claim file already exists, so -y lets ffmpeg write over it.
    arguments << QStringLiteral("-y");
    return arguments;
}

bool ToolPageWidget::judgeOutputFile(qint64 threshold, SmallOutput smallOutput)
{
    const bool exitedCleanly = ffmpegJob.exitedCleanly() && !ffmpegJob.reportedWriteFailure();
    // With threshold 1024, an output of 1024 bytes counts as not written, while one of 1025 bytes
    // counts as written.
    const bool written = exitedCleanly && ffmpegJob.outputLargerThan(threshold);
    // A failed job's file is broken; a small one from a clean exit goes only
    // in the delete form.
    if (written || (exitedCleanly && smallOutput == SmallOutput::Keep))
        return publishOutput() && written;
    // Reached after a failed or unclean job, or a small output under Delete.
    m_outputClaim.discard();
    return false;
}

bool ToolPageWidget::publishOutput()
{
    // Nothing is claimed when the job had no output or the claim could not be created, so there is
    // nothing to name.
    if (!m_outputClaim.isHeld())
        return true;
    // A path set without its form of names has only itself.
    QString name;
    // With a form of names, the first free name is taken at this moment; without one, only
    // outputFilePath itself is tried.
    if (m_outputNames)
        name = m_outputClaim.publish(m_outputNames);
    else if (m_outputClaim.publishAs(outputFilePath))
        name = outputFilePath;
    if (name.isEmpty()) {
        qDebug("Cannot give the output of %s a free name", qUtf8Printable(outputFilePath));
        return false;
    }
    // outputFilePath then holds the name the file actually received, which may differ from the one
    // chosen before the job.
    outputFilePath = name;
    return true;
}

bool ToolPageWidget::jobFailedToStart() const
{
    return ffmpegJob.failedToStart();
}

QString ToolPageWidget::startFailureNote() const
{
    return jobFailedToStart() ? failedStartLine() : QString();
}

QString ToolPageWidget::failedStartLine()
{
    // Starts with a newline so it can be appended straight after another message.
    return QLatin1Char('\n') + tr("ffmpeg could not be started.");
}

void ToolPageWidget::showToolMessage(const QString &text)
{
    MyMessageDialog dialog;
    dialog.setMessage(text);
    dialog.setOkButtonOnly(tr("OK"));
    ToolHost::instance().centerDialog(&dialog);
    // exec() runs a nested event loop, so job signals can still arrive while the message is shown.
    dialog.exec();
}

void ToolPageWidget::showOverlay(const QString &text)
{
    ToolHost::instance().showLoading(true, text);
}

void ToolPageWidget::hideOverlay()
{
    ToolHost::instance().showLoading(false, QString());
}

bool ToolPageWidget::probeFoundDuration(const QString &failureText)
{
    hideOverlay();
    // A "Duration:" line may arrive cut over two reads; only all of the
    // output tells.
    videoDuration = firstInputDuration().wholeSeconds();
    if (videoDuration > 0)
        return true;
    refuseProbe(failureText);
    return false;
}

void ToolPageWidget::refuseProbe(const QString &failureText)
{
    // Disabling the start button keeps an input the probe could not read from being started.
    startButton->setButtonEnabled(false);
    showToolMessage(failureText + startFailureNote());
}


void ToolPageWidget::ffmpegProcess_StandardOutput_slots()
{
    const QString lines = readJobLines();
    // Returns when no whole line arrived, when readDuration consumed the chunk, or when the page
    // does not read progress. The chunk that supplies the duration is therefore not shown as
    // progress; the figure starts with the next chunk.
    if (lines.isEmpty() || readDuration(lines) || !parsesProgress)
        return;
    showProgress(lines);
}

QString ToolPageWidget::readJobLines()
{
    // Reads first, then takes only the lines that ended, leaving a cut line to be completed by the
    // next read.
    ffmpegJob.readOutput();
    return ffmpegJob.takeEndedLines();
}

const QString &ToolPageWidget::jobOutput() const
{
    return ffmpegJob.output();
}

bool ToolPageWidget::readDuration(const QString &chunk)
{
    // Once the duration is known, false hands each chunk on to showProgress.
    if (videoDuration > 0)
        return false;
    // Only what arrived is read: a job's output that never lists a length
    // may be long.
    m_durationReader.read(chunk);
    const FfmpegDurationLine &listed = m_durationReader.line();
    // A listed line of zero seconds leaves videoDuration at 0, so later chunks are read again.
    if (listed.isListed())
        videoDuration = listed.wholeSeconds();
    else if (FfmpegOutputReader::leadingFrameCount(chunk) > 50)
        videoDuration = 3600;
    // True even when neither case matched: the chunk was only used to look for the duration.
    return true;
}

const QStringList &ToolPageWidget::jobInputs() const
{
    return m_jobInputs;
}

FfmpegDurationLine ToolPageWidget::firstInputDuration() const
{
    // No "-i" in the job gives a default line, which lists no duration.
    return m_jobInputs.isEmpty() ? FfmpegDurationLine() : FfmpegDurationLine::ofInput(jobOutput(), m_jobInputs.first());
}

void ToolPageWidget::showProgress(const QString &chunk)
{
    // Output that arrives while a stopped job dies must not bring the
    // overlay back.
    const QList<qint64> times = FfmpegOutputReader::statusTimes(chunk);
    // The guards also keep percentFigure from receiving an unknown duration of 0; times.last() is
    // the newest status time in the chunk.
    if (isStopped || times.isEmpty() || videoDuration <= 0)
        return;
    const QString figure = FfmpegOutputReader::percentFigure(times.last(), videoDuration);
    showOverlay(tr("Converting...") + figure + QLatin1Char('%'));
}

void ToolPageWidget::runBatchStep()
{
    // A step already in progress, or a stop, holds the lock; this call is then dropped rather than
    // queued.
    if (!processLock.tryLockForWrite())
        return;
    startButton->setButtonEnabled(false);
    const int count = fileListTreeWidget->topLevelItemCount();
    // -1 marks a new batch: every row is reset to Ready and the counters start again.
    if (currentRow == -1) {
        for (int row = 0; row < count; ++row)
            setRowStatus(fileListTreeWidget->topLevelItem(row), RowStatus::Ready);
        currentRow = 0;
        m_batchFailures = 0;
        m_batchStartFailed = false;
    }
    // Reset for every row, so each job reads its own duration.
    videoDuration = 0;
    if (currentRow >= count) {
        currentRow = -1;
        hideOverlay();
        startButton->setButtonEnabled(true);
        // The state is reset and the lock released before the modal message, so the page is back
        // to idle while the message shows.
        processLock.unlock();
        QString message = batchEndMessage(m_batchFailures, count);
        if (m_batchStartFailed)
            message += failedStartLine();
        showToolMessage(message);
        return;
    }
    QTreeWidgetItem *row = fileListTreeWidget->topLevelItem(currentRow);
    setRowStatus(row, RowStatus::Converting);
    startRowJob(prepareRowJob(row->text(2)));
}

void ToolPageWidget::startRowJob(const QStringList &arguments)
{
    startFFmpegJob(arguments, tr("Converting..."));
}

void ToolPageWidget::setRowStatus(QTreeWidgetItem *row, RowStatus status)
{
    // The status is stored as an int in column 1's UserRole so that retextRowStatuses can
    // translate it again later.
    row->setData(1, Qt::UserRole, int(status));
    row->setText(1, rowStatusText(status));
}

void ToolPageWidget::retextRowStatuses()
{
    if (!fileListTreeWidget)
        return;
    for (int index = 0; index < fileListTreeWidget->topLevelItemCount(); ++index) {
        QTreeWidgetItem *row = fileListTreeWidget->topLevelItem(index);
        // A row that was never given a status has no data; toInt() of that gives 0, which is None.
        const RowStatus status = RowStatus(row->data(1, Qt::UserRole).toInt());
        // Such rows keep their empty text.
        if (status != RowStatus::None)
            row->setText(1, rowStatusText(status));
    }
}

QString ToolPageWidget::rowStatusText(RowStatus status)
{
    switch (status) {
    case RowStatus::Ready: return tr("Ready");
    case RowStatus::Converting: return tr("Converting");
    case RowStatus::Converted: return tr("Converted");
    case RowStatus::Failed: return tr("Failed");
    case RowStatus::None: break;
    }
    // None has no text.
    return QString();
}

QStringList ToolPageWidget::prepareRowJob(const QString &)
{
    // The default job has no arguments; list pages override this.
    return {};
}

void ToolPageWidget::finishBatchRow(qint64 threshold, SmallOutput smallOutput)
{
    // A stop has already cleared the list and reset currentRow, so this row is not judged.
    if (isStopped)
        return;
    const bool succeeded = judgeOutputFile(threshold, smallOutput);
    if (!succeeded)
        ++m_batchFailures;
    m_batchStartFailed = m_batchStartFailed || jobFailedToStart();
    // topLevelItem returns null for a row that no longer exists, and the status is then skipped.
    if (QTreeWidgetItem *row = fileListTreeWidget->topLevelItem(currentRow))
        setRowStatus(row, succeeded ? RowStatus::Converted : RowStatus::Failed);
    ++currentRow;
    // Steps on to the next row; runBatchStep takes processLock again itself.
    runBatchStep();
}

QStringList ToolPageWidget::probeRow(const QString &inputPath)
{
    // A non-empty m_probedInput tells finishRowProbe that the job that just ended was the row's
    // probe.
    m_probedInput = inputPath;
    return MediaInput::arguments(inputPath);
}

bool ToolPageWidget::finishRowProbe()
{
    const QString input = m_probedInput;
    // Cleared before the checks, so the row's real job ends with this empty and returns false, and
    // so gets judged. The probe gives true; the job after it gives false.
    m_probedInput.clear();
    if (input.isEmpty() || isStopped || jobFailedToStart())
        return false;
    // Only a stop can hold the lock now, and it ends the batch.
    if (processLock.tryLockForWrite())
        startRowJob(prepareProbedRowJob(input));
    return true;
}

QStringList ToolPageWidget::prepareProbedRowJob(const QString &)
{
    return {};
}

QString ToolPageWidget::batchEndMessage(int failedRows, int rowCount) const
{
    if (failedRows == 0)
        return tr("Conversion completed.");
    return tr("%1 of %2 files failed.").arg(failedRows).arg(rowCount);
}

QStringList ToolPageWidget::chooseFiles(const QString &title, const QString &filter, const QString &key)
{
    // The dialog opens in the folder remembered under key, and the folder of the first chosen file
    // is stored back under the same key.
    const QStringList paths = QFileDialog::getOpenFileNames(this, title, getFolderSetting(key), filter);
    if (!paths.isEmpty())
        setSettingValue(key, folderOf(paths.first()));
    return paths;
}

QString ToolPageWidget::chooseFile(const QString &title, const QString &filter, const QString &key)
{
    const QString path = QFileDialog::getOpenFileName(this, title, getFolderSetting(key), filter);
    if (!path.isEmpty())
        setSettingValue(key, folderOf(path));
    return path;
}

bool ToolPageWidget::chooseFileInto(QString &path, QLabel *label, const QString &title, const QString &filter,
                                    const QString &key)
{
    const QString chosen = chooseFile(title, filter, key);
    if (chosen.isEmpty())
        return false;
    path = chosen;
    label->setText(chosen);
    return true;
}

void ToolPageWidget::appendFileRows(const QStringList &paths)
{
    for (const QString &path : paths) {
        // Paths that no longer exist are skipped silently.
        if (!QFile::exists(path))
            continue;
        const QString name = QFileInfo(path).fileName();
        // Constructing the item with the tree as its parent appends it as the last top-level row.
        auto *row = new QTreeWidgetItem(fileListTreeWidget);
        row->setText(0, name);
        row->setToolTip(0, name);
        row->setToolTip(1, name);
        row->setText(2, path);
    }
    enableStartIfRows();
}

void ToolPageWidget::enableStartIfRows()
{
    // The result is the same as enabling the button exactly when the list has rows.
    startButton->setButtonEnabled(false);
    if (fileListTreeWidget->topLevelItemCount() > 0)
        startButton->setButtonEnabled(true);
}

void ToolPageWidget::keyPressEvent(QKeyEvent *event)
{
    // The base class runs first; the list keys are extra.
    QWidget::keyPressEvent(event);
    // runBatchStep disables the start button, so while a batch runs, rows cannot be selected away
    // or removed from under currentRow.
    if (!fileListTreeWidget || !startButton || !isVisible() || !startButton->buttonEnabled)
        return;
    // The modifiers must equal Control exactly, so Ctrl+Shift+A does not match.
    const bool control = event->modifiers() == Qt::ControlModifier;
    if (control && event->key() == Qt::Key_A) {
        for (int row = 0; row < fileListTreeWidget->topLevelItemCount(); ++row)
            fileListTreeWidget->topLevelItem(row)->setSelected(true);
    } else if (control && event->key() == Qt::Key_Z) {
        for (int row = 0; row < fileListTreeWidget->topLevelItemCount(); ++row)
            fileListTreeWidget->topLevelItem(row)->setSelected(false);
    } else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Delete and Backspace act whatever modifiers are held.
        removeSelectedRows();
    }
}

void ToolPageWidget::removeSelectedRows()
{
    // selectedItems() returns a separate list, so removing rows does not disturb the loop.
    const QList<QTreeWidgetItem *> selected = fileListTreeWidget->selectedItems();
    for (QTreeWidgetItem *row : selected) {
        // The index is looked up again for each row because each removal shifts the rows below it;
        // items that have a parent are skipped.
        if (row->parent() == nullptr)
            delete fileListTreeWidget->takeTopLevelItem(fileListTreeWidget->indexOfTopLevelItem(row));
    }
    // Re-evaluates the start button, since the list may now be empty.
    enableStartIfRows();
}
