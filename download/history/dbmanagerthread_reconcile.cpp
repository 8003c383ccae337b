// What the history reconciles with the item folders and with the kept
// changes of an earlier version.
#include "download/history/dbmanagerthread.h"

#include "download/history/downloadhistory.h"
#include "download/history/itemfinishrecord.h"
#include "download/history/unlisteddownloads.h"
#include "services/formatting.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The earlier version's "No" removed every unfinished row up to the last it
// asked about, as the file stands when it is written: a row restored or
// finished since would go too. Named now, it removes those rows only, and a
// later answer can take rows out of it.
QSqlError DBManagerThread::nameEarlierRemovals(QSqlDatabase &db, const QString &path)
{
    KeptChanges &kept = keptChangesOf(path);
    const QString cacheFolder = QFileInfo(path).path();
    for (const auto &removal : kept.unnamedRemovals()) {
        QList<QPair<HistoryRowName, QString>> unfinished;
        const QSqlError trouble = readUnfinishedRows(db, removal.second, unfinished);
        if (trouble.isValid())
            return trouble;
        QList<HistoryRowName> asked;
        for (const auto &row : qAsConst(unfinished)) {
            if (ItemFinishRecord::recordedFile(cacheFolder, row.first.url, row.first.md5).isEmpty())
                asked << row.first;
        }
        kept.nameRemovedRows(removal.first, asked);
    }
    noteDurability();
    return QSqlError();
}

void DBManagerThread::findUnlistedDownloads(QSqlDatabase &db, const QString &path)
{
    m_unlisted.clear();
    QSet<QString> linkedFolders;
    {
        QWriteLocker locker(&m_lock);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec("select ifnull(url,'') from dldata"))
            return;
        while (query.next())
            linkedFolders.insert(getStringMd5(query.value(0).toString()));
        for (const Change &change : keptChangesOf(path).changes()) {
            if (change.addsLink)
                linkedFolders.insert(getStringMd5(change.addedUrl));
        }
    }
    m_unlisted = UnlistedDownloads::find(QFileInfo(path).path(), linkedFolders);
    for (DLItemInfo &info : m_unlisted)
        restoreUnlistedRow(info);
}

// Written as the window writes a download it finishes: a link, its format,
// its finish; kept while the history cannot take them.
void DBManagerThread::restoreUnlistedRow(DLItemInfo &info)
{
    info.rowid = addUrl(info.url);
    DownloadHistory history(this);
    history.saveFormat(info);
    history.markFinished(info);
    QWriteLocker locker(&m_lock);
    dropConnection(connectionName());
}

void DBManagerThread::deliverUnlisted()
{
    for (const DLItemInfo &info : qAsConst(m_unlisted)) {
        if (!deliverFinished(info, DownloadHistory::finishStatement(info).values))
            return;
    }
}
