#pragma once

#include "download/history/dliteminfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Downloads whose item folder keeps a finish the history never took (see
// ItemFinishRecord::markUnlisted): their rows are to be written again. The
// folders that may keep one are named in a small index in the cache folder,
// written before the folder's mark, so that a load reads those folders alone
// however many the cache holds. The index is read and written under the
// history's lock.
class UnlistedDownloads
{
public:
    explicit UnlistedDownloads(const QString &cacheFolder);

    // Names url's item folder in the index before it keeps a finish; false
    // when the index cannot take it.
    bool noteFolderOf(const QString &url);

    // Reads which folders the index names.
    void readIndex();
    // Reads the finishes those folders keep whose file is in place; returns
    // how many.
    int readFinishes();
    // Those finishes as the history's rows, with what the downloader's
    // analysis in their folder says. A folder whose link cannot be read is
    // logged and left as it is.
    QList<DLItemInfo> finishedRows() const;
    // Drops the folders read from the index that keep no finish any more;
    // those named since stay.
    void forgetSettledFolders();

private:
    QString indexPath() const;
    QByteArray readIndexFile() const;
    static QStringList folderNames(const QByteArray &index);

    QString m_cacheFolder;
    QStringList m_readFolders;
    qint64 m_readSize = 0;
    // The finishes of each folder read: their texts by md5.
    QHash<QString, QHash<QString, QStringList>> m_finishes;
};
