/*
 * Stores and checks, in a state file named "unclaimed", the working-file names that one walk found
 * unclaimed, under a first line holding the records' stamp in hex. covers() answers true only when
 * that stamp line matches and every asked name is listed. remember() rewrites the file whole, or
 * removes it when nothing is left unclaimed.
 */
#include "download/unclaimedworkfiles.h"

#include "download/cachecleaner.h"
#include "download/history/cachestatefiles.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Far above the names of any real cache; a larger file is no record of ours.
const qint64 maxFileBytes = 16 * 1024 * 1024;

// Hex keeps any stamp bytes on one text line, and covers() compares that line whole, newline
// included.
QByteArray stampLine(const QByteArray &recordsStamp)
{
    return "records " + recordsStamp.toHex() + '\n';
}

} // namespace

UnclaimedWorkFiles::UnclaimedWorkFiles(const QString &cacheFolder)
    : m_path(CacheStateFiles::path(cacheFolder, QStringLiteral("unclaimed")))
{
}

bool UnclaimedWorkFiles::covers(const QSet<QString> &workFiles, const QByteArray &recordsStamp) const
{
    // With no working files there is nothing to look for, whether or not the file exists.
    if (workFiles.isEmpty())
        return true;
    QFile file(m_path);
    // An empty path, an oversized or unreadable file, or a differing stamp line all answer false,
    // which leaves the caller to walk the records again.
    if (m_path.isEmpty() || file.size() > maxFileBytes || !file.open(QIODevice::ReadOnly)
        || file.readLine() != stampLine(recordsStamp))
        return false;
    QSet<QString> known;
    while (!file.atEnd()) {
        const QString name = QString::fromUtf8(file.readLine()).trimmed();
        // Lines that are no working-file name are dropped rather than counted as known.
        if (CacheCleaner::isWorkFileName(name))
            known.insert(name);
    }
    // Each asked name must be listed; extra names in the file do not matter.
    return known.contains(workFiles);
}

void UnclaimedWorkFiles::remember(const QSet<QString> &workFiles, const QByteArray &recordsStamp) const
{
    if (m_path.isEmpty())
        return;
    if (workFiles.isEmpty()) {
        // Once the file is gone, covers() answers false for any non-empty set until remember()
        // writes again.
        QFile::remove(m_path);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous file in place rather than a half-written one.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot write %s", qUtf8Printable(m_path));
        return;
    }
    file.write(stampLine(recordsStamp));
    for (const QString &name : workFiles)
        file.write(name.toUtf8() + '\n');
    if (!file.commit())
        qWarning("cannot write %s", qUtf8Printable(m_path));
}
