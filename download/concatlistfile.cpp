/*
 * Builds the concat list's bytes and writes them through QSaveFile, so the list appears at path
 * only once commit succeeds; any earlier file there is removed first.
 */
#include "download/concatlistfile.h"

#include <QFile>
#include <QSaveFile>

QByteArray ConcatListFile::contents(const QStringList &segmentNames)
{
    QByteArray bytes;
    for (const QString &name : segmentNames)
        bytes += "file '" + name.toUtf8() + "' \r\n";
    return bytes;
}

bool ConcatListFile::write(const QString &path, const QStringList &segmentNames)
{
    QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(contents(segmentNames));
    return file.commit();
}
