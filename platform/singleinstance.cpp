/*
 * Takes a per-user exclusive flock on "<name>.lock" and records why an attempt failed. The
 * folder's problem is found once, in the constructor. Each tryLock or lock opens the file on first
 * use and keeps the descriptor for the object's life. It then locks the file, either waiting or
 * not. The destructor closes the descriptor, which drops the lock.
 */
#include "platform/singleinstance.h"

#include "platform/privatefolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Turns the errno of open or flock into words for a person; any other error gets the system's own
// text.
QString lockFileProblem(int error)
{
    switch (error) {
    case EISDIR:
        return QCoreApplication::translate("SingleInstance", "it is a folder");
    case ELOOP:
        return QCoreApplication::translate("SingleInstance", "it is a symbolic link");
    case EACCES:
    case EPERM:
    case EROFS:
        return QCoreApplication::translate("SingleInstance", "it cannot be written");
    default:
        return qt_error_string(error);
    }
}
}

SingleInstance::SingleInstance(const QString &name)
    : SingleInstance(name, privateRuntimeFolderLocation())
{
}

SingleInstance::SingleInstance(const QString &name, const QString &folder)
    : m_folder(folder)
    , m_folderProblem(privateFolderProblem(m_folder))
{
    if (!m_folder.isEmpty())
        m_path = m_folder + QLatin1Char('/') + name + QStringLiteral(".lock");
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

SingleInstance::Failure SingleInstance::failure() const
{
    return m_failure;
}

QString SingleInstance::failureReason() const
{
    return m_failureReason;
}

QString SingleInstance::lockFolderPath() const
{
    return m_folder;
}

QString SingleInstance::lockFilePath() const
{
    return m_path;
}

bool SingleInstance::openLockFile()
{
    if (m_fd >= 0)
        return true;
    // A folder that was unusable at construction is reported here, before any file is created in
    // it.
    if (!m_folderProblem.isEmpty()) {
        m_failure = Failure::FolderUnusable;
        m_failureReason = m_folderProblem;
        return false;
    }
    // Close-on-exec: a started tool must not hold the lock after we end.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // O_NOFOLLOW makes a link at the path fail with ELOOP, and O_RDWR on a folder fails with
    // EISDIR; lockFileProblem names both.
    if (m_fd < 0)
        failFile(errno);
    return m_fd >= 0;
}

bool SingleInstance::takeLock(bool wait)
{
    // A held lock is kept as it is, with no second flock and no change to the failure fields.
    if (m_locked)
        return true;
    m_failure = Failure::None;
    m_failureReason.clear();
    if (!openLockFile())
        return false;
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
    if (m_locked)
        return true;
    // EWOULDBLOCK comes only from the non-waiting attempt, when another holder has the lock; this
    // case gets no reason text.
    if (errno == EWOULDBLOCK)
        m_failure = Failure::HeldElsewhere;
    else
        failFile(errno);
    return false;
}

void SingleInstance::failFile(int error)
{
    m_failure = Failure::FileUnusable;
    m_failureReason = lockFileProblem(error);
}
