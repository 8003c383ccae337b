#pragma once

#include "download/history/historychange.h"

#include <QMap>
#include <QString>
#include <QStringList>

class FolderHandle;

// What downloads left in the download cache folder that no attempt will use
// any more: the working files of a download taken out of the list, with its
// item folder, and those of finishes recorded before a stop let them go. Only
// working files (named by an MD5 hex, CacheCleaner) directly in the cache
// folder and the files of item folders are removed, relative to the folder
// opened, never through a symbolic link; the save folder is never reached.
class DownloadLeftovers
{
public:
    explicit DownloadLeftovers(const QString &cacheFolder);

    // Removes the working files whose names start with one of the stems of
    // each item folder's downloads and, unless it records a finish of its
    // link, which a finished entry and the history rely on, the item folder
    // with everything of the program's in it, with one listing of the cache
    // folder for all of them. Returns how many files went. Their tools must
    // have ended.
    int removeDownloads(const QMap<QString, QStringList> &stemsByItemFolder) const;
    // The same for history rows that no attempt will take up again (refused
    // at the restore question), whose working files their md5 and format
    // name (the video's and its separate sound's), and the sound the item
    // folder records as merged with the video. One listing of the cache for
    // all of them.
    int removeRefusedDownloads(const QList<HistoryRowName> &rows) const;
    // The same in cacheFolder, as the history's load asks for it.
    static void removeRefusedDownloadsIn(const QString &cacheFolder, const QList<HistoryRowName> &rows);

    // Removes the working files that item folders' records name for
    // finishes whose placed file is whole; returns them. The records are read
    // only when a working file lies in the cache that the last such walk did
    // not find unclaimed, or a record was written since (UnclaimedWorkFiles).
    QStringList removeFinishedWorkFiles() const;
    // The same on a thread of its own, so that a large cache never holds the
    // window.
    static void removeFinishedWorkFilesInBackground(const QString &cacheFolder);

private:
    bool recordsAFinish(const QString &itemFolder) const;
    // The name of the sound that the item folder records as merged with the
    // video of md5; empty when none is.
    QString mergedSoundStem(const QString &itemFolder, const QString &md5) const;
    int removeItemFolder(const FolderHandle &cache, const QString &itemFolder) const;
    QStringList recordedFinishedWorkFiles(const QString &itemFolder) const;
    QByteArray recordsStamp(QStringList itemFolders) const;

    QString m_folder;
};
