#pragma once

#include <QString>

// A one-at-a-time lock per user: an advisory lock (flock) on "<name>.lock" in
// the private runtime folder, which is found from the user id, so every start
// of the user meets the same lock whatever its environment. The kernel
// drops the lock when the holder ends, so a crash or a file left with any
// content never locks anyone out. Take it before any other file is touched,
// so that a refused second start changes nothing (not even the log).
class SingleInstance
{
public:
    // Why the last attempt did not end holding the lock.
    enum class Failure {
        None,
        HeldElsewhere,
        FolderUnusable,
        FileUnusable,
    };

    // name becomes the lock file name "<name>.lock", in the user's private
    // runtime folder or in the given folder, which must be private.
    explicit SingleInstance(const QString &name);
    SingleInstance(const QString &name, const QString &folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this object now holds the lock (or already held it).
    bool tryLock();
    // Waits until the lock is free and takes it. False only when the lock
    // cannot be used at all.
    bool lock();

    Failure failure() const;
    // What is wrong with the folder or the lock file, in words for a person;
    // empty unless failure() is FolderUnusable or FileUnusable.
    QString failureReason() const;

    QString lockFolderPath() const;
    // Empty when no folder is known for the lock.
    QString lockFilePath() const;

private:
    bool openLockFile();
    bool takeLock(bool wait);
    void failFile(int error);

    QString m_folder;
    QString m_folderProblem;
    QString m_path;
    int m_fd = -1;
    bool m_locked = false;
    Failure m_failure = Failure::None;
    QString m_failureReason;
};
