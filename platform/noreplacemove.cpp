/*
 * Moves files without replacing the target by trying three steps in turn: renameat2 with
 * RENAME_NOREPLACE, then a hard link followed by removing the source, then claiming the name with
 * an exclusively created empty file and renaming over that claim. Moves across file systems go
 * through StagedCopy and then rename the finished copy the same way. Each system call first checks
 * the injected move faults, so a test can make it fail with a chosen errno.
 */
#include "platform/noreplacemove.h"

#include "platform/movefaults.h"
#include "platform/stagedcopy.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool failWith(int cause, int *error)
{
    if (error)
        *error = cause;
    return false;
}

// Reports EXDEV only when the two paths lie in different folders, so renames within one folder
// still go through under this fault.
bool acrossFileSystemsFault(const char *from, const char *to)
{
    if (!moveFaults().otherFileSystem)
        return false;
    const QString source = QFile::decodeName(from);
    const QString target = QFile::decodeName(to);
    if (QFileInfo(source).absolutePath() == QFileInfo(target).absolutePath())
        return false;
    errno = EXDEV;
    return true;
}

int renameNoReplace(const char *from, const char *to)
{
    if (acrossFileSystemsFault(from, to))
        return -1;
    if (const int fault = moveFaults().noReplaceRename) {
        errno = fault;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int hardLink(const char *from, const char *to)
{
    if (acrossFileSystemsFault(from, to))
        return -1;
    if (const int fault = moveFaults().hardLink) {
        errno = fault;
        return -1;
    }
    return ::link(from, to);
}

// For a file system with neither no-replace renames nor hard links: the name
// is claimed by a new empty file, which no one else's file can be, and the
// rename then replaces only that claim.
bool claimAndRename(const char *from, const char *to, int *error)
{
    const int claim = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0)
        return failWith(errno, error);
    ::close(claim);
    if (!acrossFileSystemsFault(from, to) && std::rename(from, to) == 0)
        return true;
    // Saved before unlink can overwrite errno.
    const int cause = errno;
    ::unlink(to);
    return failWith(cause, error);
}

} // namespace

bool renameWithoutReplacing(const QString &from, const QString &to, int *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameNoReplace(source.constData(), target.constData()) == 0)
        return true;
    // EINVAL is taken to mean the file system lacks the flag; any other error, EEXIST included, is
    // final.
    if (errno != EINVAL)
        return failWith(errno, error);
    // No RENAME_NOREPLACE here: a hard link also refuses a taken name.
    if (hardLink(source.constData(), target.constData()) == 0) {
        // The link leaves the file under both names; if the source cannot be unlinked, the new
        // name is removed again, so the file keeps only its old name.
        if (::unlink(source.constData()) == 0)
            return true;
        const int cause = errno;
        ::unlink(target.constData());
        return failWith(cause, error);
    }
    // A taken name, another file system or a missing source would defeat the claim as well, so
    // only the other link errors reach the fallback.
    if (errno == EEXIST || errno == EXDEV || errno == ENOENT)
        return failWith(errno, error);
    return claimAndRename(source.constData(), target.constData(), error);
}

bool moveWithoutReplacing(const QString &from, const QString &to, int *error)
{
    int cause = 0;
    if (renameWithoutReplacing(from, to, &cause))
        return true;
    if (cause != EXDEV)
        return failWith(cause, error);
    // Checked before copying so that a taken target costs no copy; the final no-replace rename
    // still refuses a name taken meanwhile.
    if (pathIsTaken(to))
        return failWith(EEXIST, error);
    StagedCopy copy(from, QFileInfo(to).absolutePath());
    if (!copy.run())
        return failWith(copy.error(), error);
    if (!renameWithoutReplacing(copy.path(), to, &cause)) {
        // The staged copy is dropped and the source is kept as it was.
        copy.discard();
        return failWith(cause, error);
    }
    // The source goes only once the copy holds the target name; a failure to remove it is not
    // reported.
    QFile::remove(from);
    return true;
}

QString renameToFreeName(const QString &path, const QString &name)
{
    // Far more than the names one record is set aside under in one second.
    const int freeNamesTried = 1000;
    for (int number = 1; number <= freeNamesTried; ++number) {
        // The first try is name itself, then name-2, name-3: for "a.log" the third try is
        // "a.log-3".
        const QString free = number == 1 ? name : name + QLatin1Char('-') + QString::number(number);
        int error = 0;
        if (renameWithoutReplacing(path, free, &error))
            return free;
        // Any error other than a taken name ends the search at once.
        if (error != EEXIST)
            return QString();
    }
    return QString();
}

bool pathIsTaken(const QString &path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling link still counts as taken.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}
