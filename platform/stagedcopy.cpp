/*
 * Copies a file into a folder under a random hidden temporary name. The data is flushed as it goes
 * and synced at the end, so the caller can rename the finished file into place. run first removes
 * temporaries that a killed earlier copy of the same source left behind. It then opens the source
 * and a fresh temporary and copies. On failure or cancel it unlinks the temporary and keeps errno
 * in m_error. path() then names the finished temporary; the rename, or a later discard, is up to
 * the caller.
 */
#include "platform/stagedcopy.h"

#include "platform/movefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Each read takes up to 1 MiB, so 32 reads of a large file come between two fdatasync calls.
constexpr int copyBufferBytes = 1 << 20;
// Written data is flushed as the copy goes, so the sync at its end, and a
// cancel, never wait for a whole file to reach a slow stick.
constexpr qint64 flushEveryBytes = qint64(32) << 20;
// Source names beyond this are cut, so that the temporary's name still fits.
constexpr int keptSourceNameChars = 60;

// Loops over short writes until size is used up. When moveFaults().copyWrite is nonzero, it fails
// at once with that value as errno. A write that returns 0 is reported as ENOSPC, so the loop
// cannot spin.
bool writeAll(int fd, const char *data, ssize_t size)
{
    const int fault = moveFaults().copyWrite;
    while (size > 0) {
        if (fault) {
            errno = fault;
            return false;
        }
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// A null pointer means the copy cannot be cancelled.
bool isCancelled(const std::atomic<bool> *cancelled)
{
    return cancelled && cancelled->load();
}

} // namespace

StagedCopy::StagedCopy(const QString &source, const QString &folder)
    : m_source(source),
      m_folder(folder)
{
}

bool StagedCopy::isTemporaryName(const QString &name)
{
    // A dot, a name of at least one character, a dot, exactly 8 lowercase hex digits, then
    // ".part".
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    return pattern.match(name).hasMatch();
}

QString StagedCopy::temporaryPrefix() const
{
    // The source "/media/clip.mp4" gives ".clip.mp4."; a name longer than 60 characters is cut to
    // its first 60.
    return QLatin1Char('.') + QFileInfo(m_source).fileName().left(keptSourceNameChars) + QLatin1Char('.');
}

void StagedCopy::removeLeftovers() const
{
    const QString prefix = temporaryPrefix();
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // 13 is the 8-digit token plus ".part", so only names made from this exact prefix match, not
    // those of a longer source name that begins the same way.
    for (const QString &name : names) {
        // The prefix, then only the token and ".part".
        if (name.startsWith(prefix) && name.size() == prefix.size() + 13 && isTemporaryName(name))
            QFile::remove(m_folder + QLatin1Char('/') + name);
    }
}

bool StagedCopy::openTarget(int *target)
{
    for (;;) {
        // The lower bound 0x10000000 makes the hex token always 8 digits, matching
        // isTemporaryName.
        const QString token = QString::number(QRandomGenerator::global()->bounded(0x10000000u, 0xffffffffu), 16);
        m_path = m_folder + QLatin1Char('/') + temporaryPrefix() + token + QStringLiteral(".part");
        // O_EXCL with O_CREAT refuses any existing name, a dangling link included.
        *target = ::open(QFile::encodeName(m_path).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (*target >= 0)
            return true;
        // A taken name retries with a new token. Any other error keeps errno and clears m_path, so
        // discard has nothing to remove.
        if (errno != EEXIST) {
            m_error = errno;
            m_path.clear();
            return false;
        }
    }
}

bool StagedCopy::run(const std::atomic<bool> *cancelled)
{
    removeLeftovers();
    // O_NOFOLLOW refuses a source path that is itself a symbolic link.
    const int source = ::open(QFile::encodeName(m_source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        m_error = errno;
        return false;
    }
    int target = -1;
    if (!openTarget(&target)) {
        ::close(source);
        return false;
    }
    bool copied = copyContents(source, target, cancelled);
    ::close(source);
    // A close error counts only when the copy had succeeded, so the first error stays in m_error.
    if (::close(target) != 0 && copied) {
        m_error = errno;
        copied = false;
    }
    // A cancel that arrives after the last read still discards the finished temporary.
    if (copied && isCancelled(cancelled)) {
        m_error = ECANCELED;
        copied = false;
    }
    if (!copied)
        discard();
    return copied;
}

bool StagedCopy::copyContents(int source, int target, const std::atomic<bool> *cancelled)
{
    QByteArray buffer(copyBufferBytes, Qt::Uninitialized);
    qint64 unflushed = 0;
    for (;;) {
        if (isCancelled(cancelled)) {
            m_error = ECANCELED;
            return false;
        }
        // read returns 0 at the end of the source; that case falls through to the final fsync.
        const ssize_t got = ::read(source, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !writeAll(target, buffer.constData(), got))) {
            m_error = errno;
            return false;
        }
        // With 1 MiB reads, unflushed reaches 32 MiB after 32 full reads, then resets.
        unflushed += got;
        if (unflushed >= flushEveryBytes) {
            ::fdatasync(target);
            unflushed = 0;
        }
        if (got > 0)
            continue;
        // Whole on the disk before the rename gives it its name.
        if (::fsync(target) == 0)
            return true;
        m_error = errno;
        return false;
    }
}

void StagedCopy::discard() const
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}
