#include "platform/noreplacemove.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyContents(int source, int target)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return ::fsync(target) == 0;
        if (!writeAll(target, buffer, got))
            return false;
    }
}

// O_EXCL with O_CREAT refuses any existing name, a dangling link included.
bool copyIntoNewFile(const QByteArray &from, const QByteArray &to)
{
    const int source = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return false;
    const int target = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (target < 0) {
        ::close(source);
        return false;
    }
    const bool copied = copyContents(source, target);
    ::close(source);
    if (::close(target) != 0 || !copied) {
        ::unlink(to.constData());
        return false;
    }
    return ::unlink(from.constData()) == 0;
}

} // namespace

bool moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return copyIntoNewFile(source, target);
    // A file system without RENAME_NOREPLACE: a hard link also refuses a taken name.
    if (errno == EINVAL)
        return ::link(source.constData(), target.constData()) == 0 && ::unlink(source.constData()) == 0;
    return false;
}

bool pathIsTaken(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}
