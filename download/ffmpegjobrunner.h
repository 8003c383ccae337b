#pragma once

#include "platform/toolprocess.h"

#include <QObject>
#include <QString>
#include <QStringList>

// One ffmpeg job at a time, for the download core's merges and joins and for
// the tool pages: the start (with the null device as input, in a process
// group of its own), a start that fails, everything the job prints, stopping
// the group, and what the finished job left.
class FfmpegJobRunner : public QObject
{
    Q_OBJECT
public:
    explicit FfmpegJobRunner(QObject *parent = nullptr);
    // A running job is stopped without a finish.
    ~FfmpegJobRunner() override;

    // Starts ffmpeg with the arguments. outputPath is the file the job
    // writes (empty when none). A start that fails is
    // reported from the event loop as finished(-1), unless another job
    // started meanwhile.
    void start(const QStringList &arguments, const QString &outputPath);
    // The same, waiting up to waitMs for ffmpeg to run. False, and no
    // finished() then, when ffmpeg is missing or did not start.
    bool startAndWait(const QStringList &arguments, const QString &outputPath, int waitMs);

    // Kills the job's process group now; its finish still comes.
    void stop();
    // Kills a running job's group; its finish never comes.
    void abandon();

    // The chunk of standard output that arrived, logged and kept.
    QString readOutput();
    // Everything the current job printed so far.
    const QString &output() const;
    // The lines of output() that ended (at "\n" or "\r") since the last
    // call, whole: a line that a read cut waits for the read that ends it.
    QString takeEndedLines();

    // True when the last job never ran because ffmpeg could not start.
    bool failedToStart() const;
    // True when ffmpeg ran and exited normally with code 0.
    bool exitedCleanly() const;
    // True when a line the job printed says that writing an output failed.
    bool reportedWriteFailure() const;
    // True when the job's output holds more than threshold bytes.
    bool outputLargerThan(qint64 threshold) const;

    // The job's process, for its state, group and signals.
    ToolProcess &process();

signals:
    // Standard output is ready for readOutput().
    void outputReady();
    // Every end of a job: a normal or crashed exit, and a failed start (-1).
    void finished(int exitCode);

private:
    void processError(QProcess::ProcessError error);
    // Marks the job as never started; finished(-1) follows from the event loop.
    void reportFailedStart();

    ToolProcess m_process;
    QString m_output;
    int m_linesTaken = 0;   // the length of output() that takeEndedLines gave
    QString m_outputPath;
    bool m_startFailed = false;
    int m_jobSerial = 0;
};
