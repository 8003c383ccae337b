#pragma once

#include "download/ffmpegdurationline.h"
#include "download/ffmpegjobrunner.h"
#include "download/inputdurationreader.h"
#include "download/outputclaim.h"

#include <QReadWriteLock>
#include <QWidget>

class MyTempButton2;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The frame every tool page stands on: one ffmpeg job at a time (run by
// FfmpegJobRunner), its output read into the overlay's progress figure,
// output names that never hit an existing file, the judgement of a job by
// what it left, stopping, and for the list pages the row batch, the list keys
// and the file rows.
//
// A page creates its own widgets (setting startButton and, on list pages,
// fileListTreeWidget), builds its argument lists and decides what a finished
// job means.
class ToolPageWidget : public QWidget
{
    Q_OBJECT
public:
    enum class SmallOutput { Keep, Delete };

    // An output of this size or less was not written.
    static constexpr qint64 outputThreshold = 1024;

    explicit ToolPageWidget(QWidget *parent);
    ~ToolPageWidget() override;

    // Empties the inputs and results and sets the default options; a
    // running job goes on.
    virtual void resetPage() = 0;
    // Kills the running job, empties the list and ends the batch.
    virtual void stopProcess();
    // Style sheets from the skin colours and every text through tr().
    virtual void updateStyle() = 0;
    // Places the children by the scale factor.
    virtual void updateLayout() = 0;
    // Says the status of every batch row again in the current language.
    void retextRowStatuses();
    // Images of the option buttons; nothing on pages without them.
    virtual void initOptionButtons();
    // show() and hide() that also give or take the key focus.
    void showPage();
    void hidePage();

    // The job state; ffmpegProcess is the process of ffmpegJob.
    FfmpegJobRunner ffmpegJob;
    ToolProcess &ffmpegProcess;
    int currentRow = -1;
    QString outputFilePath;
    qint64 videoDuration = 0;
    QReadWriteLock processLock;
    bool isStopped = false;

    // Set by the page: its start button, and the list of a list page.
    MyTempButton2 *startButton = nullptr;
    QTreeWidget *fileListTreeWidget = nullptr;

public slots:
    // Logs the output and, by default, reads the duration and then the
    // progress into the overlay.
    virtual void ffmpegProcess_StandardOutput_slots();
    // Every end of a job: a normal or crashed exit, and a failed start.
    virtual void ffmpegProcess_Finished(int index) = 0;

protected:
    // Starts ffmpeg with the arguments and shows the overlay. The caller
    // holds processLock for writing (tryLockForWrite); this releases it. A
    // failed start reaches ffmpegProcess_Finished(-1) from the event loop.
    // A job that names outputFilePath as its output writes a file of the
    // page's own instead (OutputClaim), which judgeOutputFile names.
    void startFFmpegJob(const QStringList &arguments, const QString &overlayText);
    // Beside the input: base + tag + "." + extension, else the first free
    // base + tag + " (n)." + extension; anything at a name, even a dangling
    // link, takes it. The base loses its last characters where the name
    // would pass maxFileNameBytes. Stored in outputFilePath.
    QString nextOutputPath(const QString &inputPath, const QString &tag, const QString &extension);
    // The first of names(-1), names(0), ... that is free, stored in
    // outputFilePath; the finished output takes the first one free then.
    QString chooseOutputPath(const OutputClaim::Names &names);
    // True when the job exited normally with code 0, reported no failed
    // write and left an output larger than threshold; the output then takes
    // the first free name of its form, never replacing a file, and
    // outputFilePath says which. Keep also names the small output of a clean
    // exit. Any other output of the job goes; no file the page did not
    // create is ever removed.
    bool judgeOutputFile(qint64 threshold, SmallOutput smallOutput);
    // True when the last job never ran because ffmpeg could not start.
    bool jobFailedToStart() const;
    // "ffmpeg could not be started." with a line break before it when the
    // last job failed to start; empty otherwise.
    QString startFailureNote() const;

    void showToolMessage(const QString &text);
    void showOverlay(const QString &text);
    void hideOverlay();
    // From a probe's finished slot: hides the overlay and sets videoDuration
    // from all the probe printed; when that holds no duration, disables the
    // start button, says failureText and returns false.
    bool probeFoundDuration(const QString &failureText);
    // The end of a probe that found nothing to work on: disables the start
    // button and says failureText.
    void refuseProbe(const QString &failureText);

    // Pieces of the output parser for pages that read the output their way.
    // readJobLines: the chunk that arrived, logged; returns the lines it
    // ended, whole, so that no line cut between two reads passes for the
    // start of another. readDuration: while the duration is unknown, takes
    // it from ffmpeg's own duration line of the first input (or one hour once
    // a status line shows more than 50 frames) and returns true; false once
    // the duration is known. It reads each chunk of the job once: the chunks
    // are given in order, all of them until the duration is known.
    // showProgress: "Converting..." + figure + "%".
    QString readJobLines();
    // Everything the current job printed so far.
    const QString &jobOutput() const;
    // The paths the current job was given after "-i", in order.
    const QStringList &jobInputs() const;
    // ffmpeg's duration line of the job's first input, read after its name.
    FfmpegDurationLine firstInputDuration() const;
    bool readDuration(const QString &chunk);
    void showProgress(const QString &chunk);
    // False on pages that only read the duration.
    bool parsesProgress = true;

    // Row batch: runs the next row or ends the batch; the page's
    // startButton_slots calls it.
    void runBatchStep();
    // The job of one row: sets outputFilePath and returns the arguments.
    virtual QStringList prepareRowJob(const QString &inputPath);
    // Starts a job of the current row under the batch's overlay text.
    void startRowJob(const QStringList &arguments);
    // From the page's finished slot: judges the row, then the next step.
    void finishBatchRow(qint64 threshold, SmallOutput smallOutput);
    // For a row job that needs what "ffmpeg -i" says of its input: returned
    // by prepareRowJob, the arguments of that description. Once it ends,
    // finishRowProbe starts the job that prepareProbedRowJob returns.
    QStringList probeRow(const QString &inputPath);
    // From the finished slot: true when the row's description ended and
    // the row's job went on; false when a row's job ended (or its
    // description could not run or was stopped), to be judged.
    bool finishRowProbe();
    // The job of a described row: sets outputFilePath and returns the
    // arguments; jobOutput() holds the description.
    virtual QStringList prepareProbedRowJob(const QString &inputPath);
    // "Conversion completed.", or how many rows failed.
    virtual QString batchEndMessage(int failedRows, int rowCount) const;

    // Asks for several files (or one) starting in the folder remembered
    // under key and remembers the folder of the first; empty when cancelled.
    QStringList chooseFiles(const QString &title, const QString &filter, const QString &key);
    QString chooseFile(const QString &title, const QString &filter, const QString &key);
    // Asks for one file; a chosen one goes to path and is shown on label.
    // False when cancelled, leaving both as they were.
    bool chooseFileInto(QString &path, QLabel *label, const QString &title, const QString &filter,
                        const QString &key);
    // Appends a row per existing path, then sets the start button by the
    // row count.
    void appendFileRows(const QStringList &paths);
    // Disables the start button, then enables it when the list has rows.
    void enableStartIfRows();

    // Ctrl+A, Ctrl+Z, Delete and Backspace on the list while no job runs.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What a batch row shows in column 1; kept with the row, so that a
    // change of language can say it again.
    enum class RowStatus { None, Ready, Converting, Converted, Failed };
    void setRowStatus(QTreeWidgetItem *row, RowStatus status);
    static QString rowStatusText(RowStatus status);

    void removeSelectedRows();
    static QString failedStartLine();
    // The arguments with the output swapped for a new OutputClaim, and -y,
    // as ffmpeg overwrites only that; unchanged for a job without output.
    QStringList claimOutput(QStringList arguments);
    // Gives a held claim its name; false when no name could be given.
    bool publishOutput();

    // The file the running or last job writes, until it has its name.
    OutputClaim m_outputClaim;
    OutputClaim::Names m_outputNames;

    QStringList m_jobInputs;
    // The first input's duration line, read as the job's chunks arrive.
    InputDurationReader m_durationReader;
    // The row's input while its description runs; empty otherwise.
    QString m_probedInput;
    bool m_batchStartFailed = false;
    int m_batchFailures = 0;
};
