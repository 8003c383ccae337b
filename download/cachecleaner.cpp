#include "download/cachecleaner.h"

#include "download/claimrecords.h"
#include "download/outputclaim.h"
#include "platform/folderhandle.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

CacheCleaner::CacheCleaner(const QString &cacheFolder)
    : m_folder(QDir(cacheFolder).absolutePath())
{
}

bool CacheCleaner::isItemFolderName(const QString &name)
{
    // The MD5 hex of a link and nothing else: "<md5>_backup" is the user's.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(name).hasMatch();
}

bool CacheCleaner::isWorkFileName(const QString &name)
{
    // Working files start with an MD5 hex and go on with "." (an extension)
    // or "_" (a numbered part).
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}($|[._])"));
    return pattern.match(name).hasMatch();
}

bool CacheCleaner::isKeptSuffix(const QString &suffix)
{
    return suffix == QLatin1String("json") || suffix == QLatin1String("ini") || suffix == QLatin1String("jpg");
}

bool CacheCleaner::isRemovableName(const QString &name)
{
    // A job's hidden file that a stop cut short is a leftover, a picture too.
    return !isKeptSuffix(QFileInfo(name).suffix()) || OutputClaim::isClaimName(name);
}

bool CacheCleaner::isRemovableItemFile(const QString &folder, const QString &name) const
{
    // A running job's file is its own until the job ends.
    return isRemovableName(name) && !ClaimRecords::isHeld(m_folder + "/" + folder + "/" + name);
}

QStringList CacheCleaner::removableFiles() const
{
    QStringList files;
    const FolderHandle cache(m_folder);
    for (const FolderHandle::Entry &entry : cache.entries()) {
        if (entry.isFolder && isItemFolderName(entry.name))
            addItemFolderFiles(cache, entry.name, &files);
        else if (!entry.isFolder && isWorkFileName(entry.name) && isRemovableName(entry.name))
            files.append(m_folder + "/" + entry.name);
    }
    return files;
}

void CacheCleaner::addItemFolderFiles(const FolderHandle &cache, const QString &folder, QStringList *files) const
{
    // The core writes item folders flat; nothing below them is entered.
    const FolderHandle item(cache, folder);
    for (const FolderHandle::Entry &entry : item.entries()) {
        if (!entry.isFolder && isRemovableItemFile(folder, entry.name))
            files->append(m_folder + "/" + folder + "/" + entry.name);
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
    // The folder may have changed while the user read the question: each
    // listed name is checked again and removed through the folder opened
    // now, and an item folder that became a link is not entered.
    QStringList workFiles;
    QMap<QString, QStringList> itemFiles;
    const QDir cacheDir(m_folder);
    for (const QString &file : files) {
        const QStringList parts = cacheDir.relativeFilePath(file).split(QLatin1Char('/'));
        if (parts.size() == 1 && isWorkFileName(parts.first()) && isRemovableName(parts.first()))
            workFiles.append(parts.first());
        else if (parts.size() == 2 && isItemFolderName(parts.first()) && isRemovableItemFile(parts.first(), parts.last()))
            itemFiles[parts.first()].append(parts.last());
    }
    const FolderHandle cache(m_folder);
    int removed = removeFromFolder(cache, workFiles);
    for (auto folder = itemFiles.cbegin(); folder != itemFiles.cend(); ++folder)
        removed += removeFromFolder(FolderHandle(cache, folder.key()), folder.value());
    return removed;
}

int CacheCleaner::removeFromFolder(const FolderHandle &folder, const QStringList &names)
{
    int removed = 0;
    for (const QString &name : names) {
        if (folder.removeFile(name))
            ++removed;
    }
    return removed;
}
