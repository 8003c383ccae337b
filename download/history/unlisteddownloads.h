#pragma once

#include "download/history/dliteminfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Downloads whose item folder keeps a finish the history never took (see
// ItemFinishRecord::markUnlisted): their rows are to be written again. The
// folders that may keep one are named in a small index, written before the
// folder's mark, so that a load reads those folders alone however many the
// cache holds. The index is the program's own and lies in its private folder
// (CacheStateFiles), never in the cache folder, which may hold anything of
// the person's. An index that cannot be read whole is set aside and made
// again once from every item folder; so is one made before the earlier
// version's index in the cache folder ("unlisted-downloads") last changed:
// this version cannot tell that file from a person's, and leaves it as it is.
// The index is read and written under the history's lock.
class UnlistedDownloads
{
public:
    explicit UnlistedDownloads(const QString &cacheFolder);

    // Names url's item folder in the index before it keeps a finish; false
    // when the index cannot take it.
    bool noteFolderOf(const QString &url);

    // Reads which folders the index names.
    void readIndex();
    // The index read names nothing it can be trusted with: readFinishes
    // reads every item folder of the cache.
    bool isRebuilt() const { return m_rebuilt; }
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
    struct Reading;
    Reading readIndexFile() const;
    std::optional<QByteArray> readNamedSince() const;
    bool setAsideUnreadableIndex() const;
    QStringList foldersKeepingAFinish() const;
    QByteArray earlierIndexStamp() const;

    QString m_cacheFolder;
    QString m_indexPath;
    QStringList m_readFolders;
    qint64 m_readSize = 0;
    bool m_readWhole = true;
    bool m_rebuilt = false;
    // The earlier version's index in the cache folder, as it stood when read.
    QByteArray m_earlierIndex;
    // The finishes of each folder read: their texts by md5.
    QHash<QString, QHash<QString, QStringList>> m_finishes;
};
