#pragma once

#include <QString>
#include <QStringList>

// Finds and removes the download core's leftovers in the download cache
// folder: the files inside the item folders (named by the MD5 of their link)
// and the downloader's working files beside them (named by an MD5 too).
// Information, item settings and pictures (json, ini, jpg) stay, as do the
// history database, every folder, anything else the user keeps there and
// anything reached through a symbolic link.
class CacheCleaner
{
public:
    explicit CacheCleaner(const QString &cacheFolder);

    // The files a clean would remove, absolute paths.
    QStringList removableFiles() const;
    qint64 totalSize(const QStringList &files) const;
    // Removes the listed files; returns how many are gone.
    int remove(const QStringList &files) const;

private:
    static bool isItemName(const QString &name);
    static bool isKeptSuffix(const QString &suffix);
    void addItemFolderFiles(const QString &folder, QStringList *files) const;

    QString m_folder;
};
