#pragma once

#include "download/ffmpegjobrunner.h"
#include "download/readerextensions.h"

#include <QObject>
#include <QString>
#include <QTimer>

// What ffmpeg reads in a downloaded file: its "-i" listing, opened as media
// only (MediaInput), and the extensions ffmpeg gives the reader of its
// container and the writer of its sound's codec (ReaderExtensions), made
// without holding the caller. The answer comes as listed(); a listing that
// does not come within its limit is given up, so that no decision is ever
// read from a listing cut short.
class WorkFileListing : public QObject
{
    Q_OBJECT
public:
    // Why the last listing gave no answer.
    enum class Failure { None, NotStarted, NotInTime };

    explicit WorkFileListing(QObject *parent = nullptr);

    // Lists path; a running listing is dropped without its answer.
    void start(const QString &path, int limitMs);
    // Drops a running listing: no listed() comes for it.
    void abandon();

    // The file of the last listing that answered, and what ffmpeg printed.
    const QString &path() const;
    const QString &output() const;
    Failure failure() const;

signals:
    // answered is false when ffmpeg could not run or did not answer in time.
    void listed(bool answered);

private:
    void jobFinished(int exitCode);
    void givenUp();
    void answer();

    FfmpegJobRunner m_job;
    ReaderExtensions m_readerExtensions;
    QTimer m_limit;
    QString m_listingPath;
    QString m_path;
    QString m_output;
    bool m_outputRead = false;   // the "-i" listing came; its extensions may not have
    Failure m_failure = Failure::None;
};
