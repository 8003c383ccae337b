#include "platform/folderhandle.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One entry's own name: nothing that leads into another folder.
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
}

// The kind of entry, as the listing tells it; asked of the entry itself only
// where the file system does not say, so a large folder costs one read.
unsigned char entryType(int folderFd, const dirent &entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type;
    struct stat info;
    if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(info.st_mode))
        return DT_DIR;
    return S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

} // namespace

FolderHandle::FolderHandle(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

FolderHandle::FolderHandle(const FolderHandle &parent, const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (parent.isOpen() && isPlainName(encoded))
        m_fd = ::openat(parent.m_fd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderHandle::isOpen() const
{
    return m_fd >= 0;
}

QList<FolderHandle::Entry> FolderHandle::entries() const
{
    QList<Entry> found;
    // The listing gets its own descriptor: closedir() closes the one it is given.
    const int listFd = m_fd >= 0 ? ::dup(m_fd) : -1;
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return found;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isPlainName(entry->d_name))
            continue;
        const unsigned char type = entryType(m_fd, *entry);
        if (type == DT_DIR || type == DT_REG)
            found.append({QFile::decodeName(entry->d_name), type == DT_DIR});
    }
    ::closedir(dir);
    return found;
}

bool FolderHandle::removeFile(const QString &name) const
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat info;
    if (!isOpen() || !isPlainName(encoded) || ::fstatat(m_fd, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(info.st_mode))
        return false;
    // Should a link take the name after the check, unlinkat removes the link
    // itself, never what it points to.
    return ::unlinkat(m_fd, encoded.constData(), 0) == 0;
}

bool FolderHandle::removeEmptyFolder(const QString &name) const
{
    const QByteArray encoded = QFile::encodeName(name);
    // A link at name is no folder: AT_REMOVEDIR refuses it.
    return isOpen() && isPlainName(encoded) && ::unlinkat(m_fd, encoded.constData(), AT_REMOVEDIR) == 0;
}
