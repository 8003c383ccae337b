/*
 * Runs ffmpeg on one file to get its "-i" listing, then asks ReaderExtensions about the input
 * format and sound codec named in that listing, all under one single-shot time limit. start()
 * clears the last answer and arms the timer; jobFinished() keeps the output and starts the
 * extension lookup; answer() or givenUp() ends the listing and emits listed(). path() is set only
 * in answer(), so after a failure it stays empty.
 */
#include "download/workfilelisting.h"

#include "download/ffmpegoutputreader.h"
#include "download/mediainput.h"

WorkFileListing::WorkFileListing(QObject *parent)
    : QObject(parent)
{
    // Single-shot: one limit covers the ffmpeg run and the extension lookup together, counted from
    // start().
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &WorkFileListing::givenUp);
    // Output is read each time the runner reports some is ready, not only at the end.
    connect(&m_job, &FfmpegJobRunner::outputReady, this, [this] { m_job.readOutput(); });
    connect(&m_job, &FfmpegJobRunner::finished, this, &WorkFileListing::jobFinished);
    connect(&m_readerExtensions, &ReaderExtensions::ready, this, &WorkFileListing::answer);
}

void WorkFileListing::start(const QString &path, int limitMs)
{
    // The previous listing's timer, job and lookup are stopped before the fields are reset for the
    // new path.
    abandon();
    m_path.clear();
    m_output.clear();
    m_outputRead = false;
    m_failure = Failure::None;
    // m_listingPath names the file being listed; m_path takes it only when an answer comes.
    m_listingPath = path;
    m_limit.start(limitMs);
    m_job.start(MediaInput::arguments(path), QString());
}

void WorkFileListing::abandon()
{
    m_limit.stop();
    m_job.abandon();
    m_readerExtensions.abandon();
}

const QString &WorkFileListing::path() const
{
    return m_path;
}

const QString &WorkFileListing::output() const
{
    return m_output;
}

WorkFileListing::Failure WorkFileListing::failure() const
{
    return m_failure;
}

void WorkFileListing::jobFinished(int exitCode)
{
    Q_UNUSED(exitCode)
    if (m_job.failedToStart()) {
        m_limit.stop();
        qWarning("ffmpeg could not list %s", qUtf8Printable(m_listingPath));
        m_failure = Failure::NotStarted;
        emit listed(false);
        return;
    }
    // "-i" alone always ends with an error code: the listing is the answer.
    m_job.readOutput();
    m_output = m_job.output();
    // Marks that givenUp() may still answer with this output if the lookup runs late.
    m_outputRead = true;
    // The saved file's name asks which extensions the container and its sound go by.
    m_readerExtensions.read(FfmpegOutputReader::inputFormat(m_output), FfmpegOutputReader::soundCodec(m_output));
}

void WorkFileListing::answer()
{
    m_limit.stop();
    // Published only now, so path() never names a file whose listing is unfinished.
    m_path = m_listingPath;
    emit listed(true);
}

void WorkFileListing::givenUp()
{
    m_job.abandon();
    m_readerExtensions.abandon();
    // A listing already in hand still answers true; only the lookup was cut short.
    if (m_outputRead) {
        // Only the extensions are missing: the name keeps to the usual ones.
        qWarning("ffmpeg did not list the extensions of %s in time", qUtf8Printable(m_listingPath));
        answer();
        return;
    }
    qWarning("ffmpeg did not list %s in time", qUtf8Printable(m_listingPath));
    m_failure = Failure::NotInTime;
    emit listed(false);
}
