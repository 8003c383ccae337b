#include "download/unclaimedworkfiles.h"

#include "download/cachecleaner.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>

namespace {

const char fileName[] = "unclaimedworkfiles.txt";
// Far above the names of any real cache; a larger file is no record of ours.
const qint64 maxFileBytes = 16 * 1024 * 1024;

QMutex &recordsLock()
{
    static QMutex lock;
    return lock;
}

quint64 &generationNumber()
{
    static quint64 number = 0;
    return number;
}

QString pathIn(const QString &cacheFolder)
{
    return cacheFolder + "/" + fileName;
}

} // namespace

UnclaimedWorkFiles::UnclaimedWorkFiles(const QString &cacheFolder)
    : m_path(pathIn(cacheFolder))
{
}

bool UnclaimedWorkFiles::covers(const QSet<QString> &workFiles) const
{
    if (workFiles.isEmpty())
        return true;
    QFile file(m_path);
    if (file.size() > maxFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    QSet<QString> known;
    while (!file.atEnd()) {
        const QString name = QString::fromUtf8(file.readLine()).trimmed();
        if (CacheCleaner::isWorkFileName(name))
            known.insert(name);
    }
    return known.contains(workFiles);
}

void UnclaimedWorkFiles::remember(const QSet<QString> &workFiles, quint64 walkGeneration) const
{
    QMutexLocker locker(&recordsLock());
    if (walkGeneration != generationNumber())
        return;
    if (workFiles.isEmpty()) {
        QFile::remove(m_path);
        return;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot write %s", qUtf8Printable(m_path));
        return;
    }
    for (const QString &name : workFiles)
        file.write(name.toUtf8() + '\n');
    if (!file.commit())
        qWarning("cannot write %s", qUtf8Printable(m_path));
}

quint64 UnclaimedWorkFiles::generation()
{
    QMutexLocker locker(&recordsLock());
    return generationNumber();
}

void UnclaimedWorkFiles::forget(const QString &cacheFolder)
{
    QMutexLocker locker(&recordsLock());
    ++generationNumber();
    const QString path = pathIn(cacheFolder);
    if (QFile::exists(path) && !QFile::remove(path))
        qWarning("cannot remove %s", qUtf8Printable(path));
}
