/*
 * Runs one ffmpeg job at a time on a single ToolProcess and relays its end as finished(). Each
 * start clears the collected output and the taken-lines mark and raises m_jobSerial. A queued
 * failed-start report fires only if the serial is still the one it captured. abandon() and
 * startAndWait() raise the serial too, to cancel such a report. readOutput() appends what arrives
 * to m_output, and takeEndedLines() hands that out in whole lines.
 */
#include "download/ffmpegjobrunner.h"

#include "download/ffmpegoutputreader.h"
#include "services/formatting.h"
#include "services/toolpaths.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>
#include <QtDebug>

FfmpegJobRunner::FfmpegJobRunner(QObject *parent)
    : QObject(parent)
{
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int exitCode) { emit finished(exitCode); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &FfmpegJobRunner::outputReady);
    connect(&m_process, &QProcess::errorOccurred, this, &FfmpegJobRunner::processError);
}

FfmpegJobRunner::~FfmpegJobRunner()
{
    // The owner is going: no finish may reach it while the job dies.
    m_process.disconnect(this);
    m_process.stopGroup(0);
}

void FfmpegJobRunner::start(const QStringList &arguments, const QString &outputPath)
{
    m_startFailed = false;
    m_output.clear();
    m_linesTaken = 0;
    m_outputPath = outputPath;
    // A new serial voids any failed-start report still queued for the previous job.
    ++m_jobSerial;
    const QString program = getFFmpegPath();
    qDebug() << "ffmpeg" << program << arguments;
    // With merged channels, ffmpeg's standard error, where its listing and status lines go,
    // arrives on standard output and so ends up in m_output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    if (!m_process.startTool(program, arguments))
        reportFailedStart();
}

bool FfmpegJobRunner::startAndWait(const QStringList &arguments, const QString &outputPath, int waitMs)
{
    if (getFFmpegPath().isEmpty()) {
        qWarning("ffmpeg is not installed");
        return false;
    }
    start(arguments, outputPath);
    // A start that already failed inside start() skips the wait and goes straight to the failure
    // path below.
    if (!m_startFailed && m_process.waitForStarted(waitMs))
        return true;
    // The caller ends the job now; the report from the event loop must not
    // end it again.
    ++m_jobSerial;
    qWarning("ffmpeg did not start: %s", qUtf8Printable(m_process.errorString()));
    return false;
}

void FfmpegJobRunner::processError(QProcess::ProcessError error)
{
    // Other errors are followed by QProcess's finished(), which the constructor already relays.
    if (error != QProcess::FailedToStart)
        return;
    qDebug() << "ffmpeg failed to start:" << m_process.errorString();
    reportFailedStart();
}

void FfmpegJobRunner::reportFailedStart()
{
    m_startFailed = true;
    // Reported from the event loop, after the start step is over, and only
    // if no other job began meanwhile.
    const int serial = m_jobSerial;
    QTimer::singleShot(0, this, [this, serial] {
        // A later start() resets m_startFailed and raises the serial, and abandon() raises the
        // serial, so either one silences this report.
        if (serial == m_jobSerial && m_startFailed)
            emit finished(-1);
    });
}

void FfmpegJobRunner::stop()
{
    m_process.stopGroup(0);
    m_process.close();
}

void FfmpegJobRunner::abandon()
{
    ++m_jobSerial;
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process's signals are blocked while the group is being stopped, so a finish emitted
    // during the stop does not reach finished().
    const QSignalBlocker blocker(m_process);
    m_process.stopGroup(0);
}

QString FfmpegJobRunner::readOutput()
{
    const QString out = QString::fromUtf8(cutAtNul(m_process.readAllStandardOutput()));
    const QString err = QString::fromUtf8(cutAtNul(m_process.readAllStandardError()));
    // Only standard output is kept. With merged channels it also carries ffmpeg's standard error,
    // and the separate error read is just logged.
    m_output += out;
    if (!out.isEmpty())
        qDebug("%s", qUtf8Printable(out));
    if (!err.isEmpty())
        qDebug("Error: %s", qUtf8Printable(err));
    return out;
}

const QString &FfmpegJobRunner::output() const
{
    return m_output;
}

QString FfmpegJobRunner::takeEndedLines()
{
    // Looks back only over what no call gave yet: a long job's output is large.
    int end = m_output.size();
    // For example, "a\nb" with m_linesTaken 0 stops at 2 and returns "a\n". Once "c\n" arrives,
    // the next call returns "bc\n".
    while (end > m_linesTaken && m_output.at(end - 1) != QLatin1Char('\n') && m_output.at(end - 1) != QLatin1Char('\r'))
        --end;
    const QString lines = m_output.mid(m_linesTaken, end - m_linesTaken);
    m_linesTaken = end;
    return lines;
}

bool FfmpegJobRunner::failedToStart() const
{
    return m_startFailed;
}

bool FfmpegJobRunner::exitedCleanly() const
{
    // A failed start counts as unclean whatever exit status and code the process still reports.
    return !m_startFailed && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool FfmpegJobRunner::reportedWriteFailure() const
{
    return FfmpegOutputReader::reportsWriteFailure(m_output);
}

bool FfmpegJobRunner::outputLargerThan(qint64 threshold) const
{
    const QFileInfo output(m_outputPath);
    // A missing output file counts as not larger, and the threshold is in bytes.
    return output.exists() && output.size() > threshold;
}

ToolProcess &FfmpegJobRunner::process()
{
    return m_process;
}
