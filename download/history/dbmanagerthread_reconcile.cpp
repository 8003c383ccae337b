// What the history reconciles with the item folders and with the kept
// changes of an earlier version.
#include "download/history/dbmanagerthread.h"

#include "download/history/downloadhistory.h"
#include "download/history/itemfinishrecord.h"
#include "download/history/unlisteddownloads.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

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
            const QString file =
                ItemFinishRecord::recordedFile(cacheFolder, row.first.url, row.first.md5, m_finishPlacement);
            if (file.isEmpty())
                asked << row.first;
        }
        kept.nameRemovedRows(removal.first, asked);
    }
    noteDurability();
    return QSqlError();
}

// A finish the history cannot take now is kept by its item folder too, in
// case the journal loses it.
void DBManagerThread::markUnlistedFinish(const Change &change)
{
    const Statement &finish = change.statement;
    if (finish.kind != Statement::Kind::Finish || !finish.namesRow)
        return;
    QStringList texts;
    for (const QVariant &value : finish.values.mid(0, finish.values.size() - 1))
        texts << value.toString();
    const QString cacheFolder = QFileInfo(change.path).path();
    if (UnlistedDownloads(cacheFolder).noteFolderOf(finish.rowUrl))
        ItemFinishRecord::markUnlisted(cacheFolder, finish.rowUrl, finish.rowMd5, texts);
}

void DBManagerThread::clearUnlistedFinishes(const QList<Change> &written)
{
    for (const Change &change : written) {
        const Statement &finish = change.statement;
        if (finish.kind == Statement::Kind::Finish && finish.namesRow)
            ItemFinishRecord::clearUnlisted(QFileInfo(change.path).path(), finish.rowUrl, finish.rowMd5);
    }
}

// An index made again from every item folder waits until the history's own
// rows are listed.
int DBManagerThread::readUnlistedFinishes(UnlistedDownloads &unlisted)
{
    {
        QWriteLocker locker(&m_lock);
        unlisted.readIndex();
    }
    return unlisted.isRebuilt() ? 0 : unlisted.readFinishes();
}

// What the history took goes from its folder; what a kept change names waits
// for it; the rest is written again. The count to deliver follows.
void DBManagerThread::findUnlistedDownloads(QSqlDatabase &db, const QString &path, UnlistedDownloads &unlisted)
{
    if (unlisted.isRebuilt())
        unlisted.readFinishes();
    m_unlisted.clear();
    m_settledUnlisted.clear();
    const QList<DLItemInfo> found = unlisted.finishedRows();
    QWriteLocker locker(&m_lock);
    const QSet<QString> finishes = found.isEmpty() ? QSet<QString>() : finishedDownloads(db);
    for (const DLItemInfo &info : found) {
        if (isNamedByKeptChange(path, info))
            continue;
        if (finishes.contains(finishKey(info)))
            m_settledUnlisted << info;
        else
            m_unlisted << info;
    }
    m_count = m_delivered + m_unlisted.size();
}

bool DBManagerThread::isNamedByKeptChange(const QString &path, const DLItemInfo &info)
{
    const QList<Change> &kept = keptChangesOf(path).changes();
    return std::any_of(kept.cbegin(), kept.cend(), [&info](const Change &change) {
        return change.statement.namesRow && change.statement.rowUrl == info.url
               && change.statement.rowMd5 == info.md5;
    });
}

QString DBManagerThread::finishKey(const DLItemInfo &info)
{
    return info.url + QLatin1Char('\n') + info.md5 + QLatin1Char('\n') + info.finishfilename;
}

// Read at once: the history has no index on what names a download.
QSet<QString> DBManagerThread::finishedDownloads(QSqlDatabase &db)
{
    QSet<QString> finishes;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec("select ifnull(url,''),ifnull(md5,''),ifnull(finishfilename,'') from dldata "
                    "where isfinished='1'"))
        return finishes;
    DLItemInfo row;
    while (query.next()) {
        row.url = query.value(0).toString();
        row.md5 = query.value(1).toString();
        row.finishfilename = query.value(2).toString();
        finishes.insert(finishKey(row));
    }
    return finishes;
}

// In one transaction where the history takes it; otherwise as the window
// writes a download it finishes, kept while the history cannot take it.
void DBManagerThread::restoreUnlistedRows(const QString &path)
{
    if (m_unlisted.isEmpty() || isInterruptionRequested())
        return;
    if (writeRestoredRows(path)) {
        m_settledUnlisted += m_unlisted;
        return;
    }
    for (DLItemInfo &info : m_unlisted)
        restoreUnlistedRow(info);
}

bool DBManagerThread::writeRestoredRows(const QString &path)
{
    QWriteLocker locker(&m_lock);
    if (!keptChangesOf(path).isEmpty())
        return false;
    QSqlError trouble;
    bool written = false;
    {
        QSqlDatabase db = statementDatabase(path, trouble);
        written = db.isOpen() && insertRestoredRows(db, trouble);
    }
    if (trouble.isValid())
        noteTrouble(trouble);
    dropConnection(connectionName());
    return written;
}

bool DBManagerThread::insertRestoredRows(QSqlDatabase &db, QSqlError &trouble)
{
    QSqlQuery query(db);
    if (!query.exec("BEGIN IMMEDIATE")) {
        trouble = query.lastError();
        return false;
    }
    query.prepare("INSERT INTO dldata (url,md5,formatid,isfinished,issubtitle,progress,finishfilename,name,thumb,"
                  "duration,size,extformat) values(?,?,?,'1','0','0',?,?,?,?,?,?)");
    for (DLItemInfo &info : m_unlisted) {
        for (const QString &value : {info.url, info.md5, info.formatid, info.finishfilename, info.name, info.thumb,
                                     info.duration, info.size, info.extformat})
            query.addBindValue(value.isNull() ? QStringLiteral("") : value);
        if (!query.exec()) {
            trouble = query.lastError();
            QSqlQuery(db).exec("ROLLBACK");
            return false;
        }
        info.rowid = query.lastInsertId().toLongLong();
    }
    if (QSqlQuery commit(db); !commit.exec("COMMIT")) {
        trouble = commit.lastError();
        QSqlQuery(db).exec("ROLLBACK");
        return false;
    }
    return true;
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

// Each mark goes by a synced write of its folder's record: away from the load,
// which a thousand of them would hold for seconds.
void DBManagerThread::settleUnlistedInBackground(const UnlistedDownloads &unlisted)
{
    const QString cacheFolder = QFileInfo(getDBPath()).path();
    const QList<DLItemInfo> settled = m_settledUnlisted;
    updateFolderRecords([this, index = unlisted, cacheFolder, settled]() mutable {
        for (const DLItemInfo &info : settled)
            ItemFinishRecord::clearUnlisted(cacheFolder, info.url, info.md5);
        QWriteLocker locker(&m_lock);
        index.forgetSettledFolders();
    });
}
