#pragma once

#include <QElapsedTimer>
#include <QFileInfoList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class FolderWatch;

// Watches, by polling, the files a downloader run writes: the files whose
// names start with the run's prefix in its folder, found by name among the
// folder's names that a FolderWatch keeps, so that a look costs the same
// however many other files the folder holds. A run none of whose files
// changes for its stall time has stalled; the one input the run bounds (a
// thumbnail, a subtitle) must stay under its size and time bounds. Either is
// said once, by signal, and the watch then rests until the next start;
// stopping the run is the caller's.
class RunWatch : public QObject
{
    Q_OBJECT
public:
    explicit RunWatch(QObject *parent = nullptr);
    ~RunWatch() override;

    // Starts watching a new run; stallSeconds 0 never calls it stalled.
    void start(const QString &folder, const QString &prefix, int stallSeconds);
    void stop();

    // Bounds the input whose files start with prefix, some of the run's files,
    // from now: boundPassed() follows once they hold more than maxBytes, or
    // when maxSeconds (0: no time bound) pass before the input is done, that
    // is before a file named prefix stands alone (the partial renamed into it).
    void bound(const QString &prefix, qint64 maxBytes, int maxSeconds);
    // The path prefix (folder and prefix) of the input bounded now, also
    // after a stall or its bound was said; empty when none is, or once it is done.
    QString boundedInput() const;

    // Removes the files whose paths start with pathPrefix: what a run cut
    // short left of an input.
    static void removeFilesStartingWith(const QString &pathPrefix);

signals:
    void stalled();
    void boundPassed();

private:
    struct Sample
    {
        qint64 bytes = 0;
        qint64 newestChangeMs = 0;
        int count = 0;
        bool operator!=(const Sample &other) const;
    };

    void takeFirstSample();
    QFileInfoList runFiles() const;
    void poll();
    void checkStall(const QFileInfoList &files);
    void checkBound(const QFileInfoList &files);
    bool boundedInputDone(const QFileInfoList &files) const;
    static QFileInfoList filesNamed(const QString &folder, const QStringList &names);
    static QFileInfoList startingWith(const QFileInfoList &files, const QString &prefix);
    static Sample sampleOf(const QFileInfoList &files);
    static bool isPast(const QElapsedTimer &since, int seconds);

    QTimer m_poll;
    std::shared_ptr<FolderWatch> m_folderNames;
    QString m_folder;
    QString m_prefix;
    int m_stallSeconds = 0;
    Sample m_lastSample;
    // The first sample waits until the folder's names are known.
    bool m_sampled = false;
    QElapsedTimer m_sinceChange;

    QString m_boundPrefix;
    qint64 m_boundBytes = 0;
    int m_boundSeconds = 0;
    QElapsedTimer m_sinceBound;
};
