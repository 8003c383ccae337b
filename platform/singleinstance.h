#pragma once

#include <QString>
#include <memory>

class QLockFile;

// The one-program-at-a-time lock: a lock file in the per-user runtime
// folder. Take it before any other file is touched, so that a refused second
// start changes nothing (not even the log).
class SingleInstance
{
public:
    // name becomes the lock file name "<name>.lock".
    explicit SingleInstance(const QString &name);
    ~SingleInstance();

    // True when this process now holds the lock (or already held it).
    bool tryLock();

    QString lockFilePath() const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
