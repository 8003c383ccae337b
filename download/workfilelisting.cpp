#include "download/workfilelisting.h"

#include "download/mediainput.h"

WorkFileListing::WorkFileListing(QObject *parent)
    : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &WorkFileListing::givenUp);
    connect(&m_job, &FfmpegJobRunner::outputReady, this, [this] { m_job.readOutput(); });
    connect(&m_job, &FfmpegJobRunner::finished, this, &WorkFileListing::jobFinished);
}

void WorkFileListing::start(const QString &path, int limitMs)
{
    abandon();
    m_path.clear();
    m_output.clear();
    m_listingPath = path;
    m_limit.start(limitMs);
    m_job.start(MediaInput::arguments(path), QString());
}

void WorkFileListing::abandon()
{
    m_limit.stop();
    m_job.abandon();
}

const QString &WorkFileListing::path() const
{
    return m_path;
}

const QString &WorkFileListing::output() const
{
    return m_output;
}

void WorkFileListing::jobFinished(int exitCode)
{
    Q_UNUSED(exitCode)
    m_limit.stop();
    if (m_job.failedToStart()) {
        qWarning("ffmpeg could not list %s", qUtf8Printable(m_listingPath));
        emit listed(false);
        return;
    }
    // "-i" alone always ends with an error code: the listing is the answer.
    m_job.readOutput();
    m_path = m_listingPath;
    m_output = m_job.output();
    emit listed(true);
}

void WorkFileListing::givenUp()
{
    qWarning("ffmpeg did not list %s in time", qUtf8Printable(m_listingPath));
    m_job.abandon();
    emit listed(false);
}
