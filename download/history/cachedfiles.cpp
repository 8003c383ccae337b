/*
 * Deletes each listed path from disk, one file at a time.
 */
#include "download/history/cachedfiles.h"

#include <QFile>

void removeCachedFiles(const QStringList &paths)
{
    // A failed removal is ignored, and the remaining paths are still tried.
    for (const QString &path : paths)
        QFile::remove(path);
}
