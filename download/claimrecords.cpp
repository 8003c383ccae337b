/*
 * Tracks the hidden files this run's jobs hold, in two places: a set of paths in memory, shared by
 * all threads under a mutex, and a record per path in the private "claims" folder. Each record is
 * named by the MD5 hex of the path and holds the path in UTF-8. The add method marks a path as
 * held before writing its record, and remove deletes the record before forgetting the path. The
 * removeLeftovers method reads each record, skips paths held now, and deletes the named file only
 * when the record's name matches its path's hash and the file name has the claim form.
 */
#include "download/claimrecords.h"

#include "download/outputclaim.h"
#include "platform/privatefolder.h"
#include "services/folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

QMutex g_heldLock;
QSet<QString> g_held;

// A record's name comes from the path it holds, so that a record cut short
// by a crash names no other file.
QString recordName(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex());
}

void forget(const QString &path)
{
    const QMutexLocker locker(&g_heldLock);
    g_held.remove(path);
}

} // namespace

QString ClaimRecords::recordFolder()
{
    const QString base = getPrivateFolder();
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/claims");
    return ensurePrivateFolder(folder) ? folder : QString();
}

bool ClaimRecords::add(const QString &path)
{
    {
        const QMutexLocker locker(&g_heldLock);
        // Held before the record is written, so a failed write still keeps the cleaner and
        // removeLeftovers off this file.
        g_held.insert(path);
    }
    const QString folder = recordFolder();
    if (folder.isEmpty())
        return false;
    QFile record(folder + QLatin1Char('/') + recordName(path));
    return record.open(QIODevice::WriteOnly | QIODevice::Truncate) && record.write(path.toUtf8()) >= 0
           && record.flush();
}

void ClaimRecords::remove(const QString &path)
{
    const QString folder = recordFolder();
    if (!folder.isEmpty())
        QFile::remove(folder + QLatin1Char('/') + recordName(path));
    // Forgotten only after the record is gone, so removeLeftovers never finds a record of a path
    // that is no longer held.
    forget(path);
}

bool ClaimRecords::isHeld(const QString &path)
{
    const QMutexLocker locker(&g_heldLock);
    return g_held.contains(path);
}

QStringList ClaimRecords::removeLeftovers(const QString &folder)
{
    QStringList removed;
    const QString records = recordFolder();
    if (records.isEmpty())
        return removed;
    // Made absolute so it compares equal to QFileInfo::absolutePath of the recorded path.
    const QString inFolder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    for (const QString &name : QDir(records).entryList(QDir::Files | QDir::Hidden)) {
        QFile record(records + QLatin1Char('/') + name);
        if (!record.open(QIODevice::ReadOnly))
            continue;
        const QString path = QString::fromUtf8(record.readAll());
        const QFileInfo file(path);
        if (!inFolder.isEmpty() && file.absolutePath() != inFolder)
            continue;
        if (isHeld(path))
            continue;
        // Only a whole record of a hidden file of the claims' form names a
        // file of the program's.
        if (name == recordName(path) && OutputClaim::isClaimName(file.fileName())
            && (file.isFile() || file.isSymLink()) && QFile::remove(path))
            removed << path;
        // A record that passed the folder and held checks goes even when its file was not removed,
        // so a mismatched record is never read again.
        record.remove();
    }
    return removed;
}
