#include "download/cachecleaner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

CacheCleaner::CacheCleaner(const QString &cacheFolder)
    : m_folder(cacheFolder)
{
}

bool CacheCleaner::isItemName(const QString &name)
{
    // Item folders are the MD5 hex of a link; working files start with one
    // and go on with "." (an extension) or "_" (a numbered part).
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}($|[._])"));
    return pattern.match(name).hasMatch();
}

bool CacheCleaner::isKeptSuffix(const QString &suffix)
{
    return suffix == QLatin1String("json") || suffix == QLatin1String("ini") || suffix == QLatin1String("jpg");
}

QStringList CacheCleaner::removableFiles() const
{
    QStringList files;
    const QFileInfo root(m_folder);
    if (!root.isDir())
        return files;
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !isItemName(entry.fileName()))
            continue;
        if (entry.isDir())
            addItemFolderFiles(entry.absoluteFilePath(), &files);
        else if (entry.isFile() && !isKeptSuffix(entry.suffix()))
            files.append(entry.absoluteFilePath());
    }
    return files;
}

void CacheCleaner::addItemFolderFiles(const QString &folder, QStringList *files) const
{
    // The core writes item folders flat; nothing below them is entered.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink() && !isKeptSuffix(entry.suffix()))
            files->append(entry.absoluteFilePath());
    }
}

qint64 CacheCleaner::totalSize(const QStringList &files) const
{
    qint64 total = 0;
    for (const QString &file : files)
        total += QFileInfo(file).size();
    return total;
}

int CacheCleaner::remove(const QStringList &files) const
{
    int removed = 0;
    for (const QString &file : files) {
        // Checked again: the folder may have changed while the user read the question.
        const QFileInfo info(file);
        if (info.isSymLink() || !info.isFile())
            continue;
        if (QFile::remove(file))
            ++removed;
    }
    return removed;
}
