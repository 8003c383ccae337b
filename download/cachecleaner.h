#pragma once

#include <QString>
#include <QStringList>

class FolderHandle;

// Finds and removes the download core's leftovers in the download cache
// folder: the files inside the item folders (named by the MD5 of their link)
// and the downloader's working files beside them (named by an MD5 too).
// Information, item settings and pictures (json, ini, jpg) stay, as do the
// history database, every folder, anything else the user keeps there and
// anything reached through a symbolic link. A job's hidden file (OutputClaim)
// is a leftover whatever its extension, once no running job holds it.
class CacheCleaner
{
public:
    explicit CacheCleaner(const QString &cacheFolder);

    // The files a clean would remove, absolute paths.
    QStringList removableFiles() const;
    qint64 totalSize(const QStringList &files) const;
    // Removes the listed files that are still leftovers; returns how many are gone.
    int remove(const QStringList &files) const;

    // An item folder's name: the MD5 hex of its link.
    static bool isItemFolderName(const QString &name);
    // A working file's name: an MD5 hex, then an extension or a numbered part.
    static bool isWorkFileName(const QString &name);

private:
    static bool isKeptSuffix(const QString &suffix);
    static bool isRemovableName(const QString &name);
    bool isRemovableItemFile(const QString &folder, const QString &name) const;
    void addItemFolderFiles(const FolderHandle &cache, const QString &folder, QStringList *files) const;
    static int removeFromFolder(const FolderHandle &folder, const QStringList &names);

    QString m_folder;
};
