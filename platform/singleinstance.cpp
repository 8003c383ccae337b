#include "platform/singleinstance.h"

#include "platform/privatefolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString &name)
{
    const QString folder = privateRuntimeFolder();
    if (!folder.isEmpty())
        m_path = folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SingleInstance::tryLock()
{
    return takeLock(false);
}

bool SingleInstance::lock()
{
    return takeLock(true);
}

QString SingleInstance::lockFilePath() const
{
    return m_path;
}

bool SingleInstance::openLockFile()
{
    if (m_fd >= 0)
        return true;
    if (m_path.isEmpty())
        return false;
    // Close-on-exec: a started tool must not hold the lock after we end.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

bool SingleInstance::takeLock(bool wait)
{
    if (m_locked)
        return true;
    if (!openLockFile())
        return false;
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
    return m_locked;
}
