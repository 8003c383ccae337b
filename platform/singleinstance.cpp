#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {
QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
}

SingleInstance::SingleInstance(const QString &name)
    : m_path(runtimeFolder() + QLatin1Char('/') + name + QStringLiteral(".lock"))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // A lock held by a live process never goes stale; a dead holder's lock is
    // taken over by QLockFile's own check of the recorded process id.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

QString SingleInstance::lockFilePath() const
{
    return m_path;
}
