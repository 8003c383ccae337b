#pragma once

#include <QString>

// A one-at-a-time lock per user: an advisory lock (flock) on "<name>.lock" in
// the private runtime folder. The kernel drops it when the holder ends, so a
// crash or a file left with any content never locks anyone out. Take it
// before any other file is touched, so that a refused second start changes
// nothing (not even the log).
class SingleInstance
{
public:
    // name becomes the lock file name "<name>.lock".
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this object now holds the lock (or already held it).
    bool tryLock();
    // Waits until the lock is free and takes it. False only when the lock
    // file cannot be opened.
    bool lock();

    // Empty when no private runtime folder could be had.
    QString lockFilePath() const;

private:
    bool openLockFile();
    bool takeLock(bool wait);

    QString m_path;
    int m_fd = -1;
    bool m_locked = false;
};
