/*
 * Makes sure a folder exists, is a real directory owned by the effective user, has no group or
 * other permission bits, and can be read, written and entered. The first check that fails is
 * reported as translated text. The runtime folder goes inside the per-user session folder when
 * that one is already private, and otherwise into the shared root under a name that carries the
 * uid.
 */
#include "platform/privatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool createFolder(const QByteArray &path)
{
    // Parents are made with ordinary permissions and only the last component gets 0700. An
    // existing last component is accepted here and judged by the checks that follow; for "/x"
    // nothing above the root is made.
    const int parentEnd = path.lastIndexOf('/');
    if (parentEnd > 0 && !QDir().mkpath(QFile::decodeName(path.left(parentEnd))))
        return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// Checked without a change: the login manager's folder is not ours to make
// or to mend.
bool isPrivateFolderAsItStands(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString problemText(const char *text)
{
    return QCoreApplication::translate("PrivateFolder", text);
}
}

QString privateFolderProblem(const QString &path)
{
    if (path.isEmpty())
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "no folder is known for it"));
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    if (!createFolder(native))
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "it cannot be created"));
    struct stat info {};
    // lstat rather than stat, so a link at the path is seen as a link and refused, never followed.
    if (::lstat(native.constData(), &info) != 0)
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "it cannot be read"));
    if (S_ISLNK(info.st_mode))
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "it is a symbolic link"));
    if (!S_ISDIR(info.st_mode))
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "it is not a folder"));
    if (info.st_uid != ::geteuid())
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "it belongs to another user"));
    // Extra permission bits are stripped rather than refused: a folder at 0755 becomes 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "its permissions cannot be restricted to you"));
    // A folder the user owns at mode 0500 passes the mode check yet fails here.
    if (::access(native.constData(), R_OK | W_OK | X_OK) != 0)
        return problemText(QT_TRANSLATE_NOOP("PrivateFolder", "it is not writable"));
    return QString();
}

void createPrivateFolderIfMissing(const QString &path)
{
    // Only creates; neither the result nor the folder's owner and mode are checked.
    if (!path.isEmpty())
        createFolder(QFile::encodeName(QDir::cleanPath(path)));
}

bool ensurePrivateFolder(const QString &path)
{
    return privateFolderProblem(path).isEmpty();
}

QString privateRuntimeFolderLocation(const QString &sessionRoot, const QString &sharedRoot)
{
    const QString uid = QString::number(::geteuid());
    const QString sessionFolder = sessionRoot + QLatin1Char('/') + uid;
    // When the session folder is missing or not private to the user, the folder goes under the
    // shared root instead.
    if (isPrivateFolderAsItStands(sessionFolder))
        return sessionFolder + QStringLiteral("/Tovanix");
    return sharedRoot + QStringLiteral("/Tovanix-") + uid;
}

QString privateRuntimeFolder()
{
    const QString folder = privateRuntimeFolderLocation();
    // Empty when the folder fails any check, so callers get an empty path rather than an unsafe
    // folder.
    return ensurePrivateFolder(folder) ? folder : QString();
}
