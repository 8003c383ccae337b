#include "platform/privatefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool createFolder(const QByteArray &path)
{
    const int parentEnd = path.lastIndexOf('/');
    if (parentEnd > 0 && !QDir().mkpath(QFile::decodeName(path.left(parentEnd))))
        return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}
}

bool ensurePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    if (!createFolder(native))
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
