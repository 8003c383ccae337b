// The start-up load: the restore question, then the rows handed one by one
// to the GUI thread.
#include "download/history/dbmanagerthread.h"

#include "download/history/downloadhistory.h"
#include "download/history/historysqlite.h"
#include "download/history/itemfinishrecord.h"
#include "download/history/unlisteddownloads.h"
#include "services/formatting.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace HistorySqlite;

namespace {

const unsigned long handshakePollMs = 100;

} // namespace

void DBManagerThread::answerRestore(bool keepUnfinished)
{
    QMutexLocker locker(&m_handshakeMutex);
    m_keepUnfinished.store(keepUnfinished, std::memory_order_release);
    m_answered.store(true, std::memory_order_release);
    m_handshakeChanged.wakeAll();
}

void DBManagerThread::setRefusedDownloadRemover(RefusedDownloadRemover remover)
{
    m_removeRefusedDownload = std::move(remover);
}

void DBManagerThread::setPlacementFinisher(ItemFinishRecord::PlacementFinisher finisher)
{
    m_finishPlacement = std::move(finisher);
}

void DBManagerThread::takeRow()
{
    QMutexLocker locker(&m_handshakeMutex);
    m_rowTaken.store(true, std::memory_order_release);
    m_handshakeChanged.wakeAll();
}

bool DBManagerThread::waitForGui(const std::atomic<bool> &flag)
{
    QMutexLocker locker(&m_handshakeMutex);
    while (!flag.load(std::memory_order_acquire)) {
        if (isInterruptionRequested())
            return false;
        m_handshakeChanged.wait(&m_handshakeMutex, handshakePollMs);
    }
    return true;
}

void DBManagerThread::run()
{
    loadAllData();
}

// A data.db that SQLite cannot read is kept aside under a dated name, never
// deleted or written over, and a new history starts in its place.
void DBManagerThread::setAsideUnreadableHistory()
{
    const QString path = getDBPath();
    if (!QFile::exists(path))
        return;
    const QString connection = connectionName() + QStringLiteral("-check");
    bool unreadable = false;
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (db.open()) {
            QSqlQuery check(db);
            if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
                unreadable = isUnreadableDatabase(check.lastError());
                reason = check.lastError().text();
            } else if (check.next() && check.value(0).toString() != QLatin1String("ok")) {
                unreadable = true;
                reason = check.value(0).toString();
            }
        }
    }
    closeDatabase(connection);
    if (!unreadable)
        return;
    const QString aside = path + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (!QFile::rename(path, aside)) {
        qDebug() << "history" << path << "is unreadable (" << reason << ") and cannot be moved aside";
        return;
    }
    for (const char *journal : {"-wal", "-shm"})
        QFile::rename(path + QLatin1String(journal), aside + QLatin1String(journal));
    qDebug() << "history" << path << "is unreadable (" << reason << "); kept as" << aside
             << "and a new history started";
    emit historyUnreadable(aside);
}

void DBManagerThread::loadAllData()
{
    const QString path = getDBPath();
    const QString connection = connectionName() + QStringLiteral("-load");
    {
        QMutexLocker catchingUp(&m_catchUpMutex);
        QWriteLocker locker(&m_lock);
        // A connection left open on a file set aside would, when it closes,
        // delete the new history's journal by its name.
        dropKeptConnections();
        setAsideUnreadableHistory();
        keptChangesOf(path);
    }
    // What an earlier run kept lands before the rows are read, if it can.
    catchUp(path);
    {
        QSqlDatabase db;
        if (openForLoad(connection, db) && askRestore(db, path)) {
            UnlistedDownloads unlisted(QFileInfo(path).path());
            const int unlistedFinishes = readUnlistedFinishes(unlisted);
            {
                QWriteLocker locker(&m_lock);
                m_count = countDeliveredRows(db) + m_keptLinks.size() + unlistedFinishes;
                m_delivered = 0;
            }
            deliverRows(db);
            deliverKeptLinks();
            emit historyRowsListed();
            findUnlistedDownloads(db, path, unlisted);
            restoreUnlistedRows(path);
            deliverUnlisted();
            settleUnlistedInBackground(unlisted);
        }
    }
    closeDatabase(connection);
}

// False when data.db cannot be opened or the thread was told to stop while
// another program held it.
bool DBManagerThread::openForLoad(const QString &connection, QSqlDatabase &db)
{
    {
        QWriteLocker locker(&m_lock);
        m_lastRowBeforeLoad = -1;
        m_firstRowAddedDuringLoad = 0;
    }
    const bool done = retryUntilDone([&] {
        db = QSqlDatabase();
        closeDatabase(connection);
        QSqlError trouble;
        db = openDatabase(connection, getDBPath(), trouble, busyTimeoutMs);
        // A file that cannot be opened ends the load; its changes are kept.
        if (!db.isOpen())
            return QSqlError();
        learnIdentity(getDBPath(), db);
        // A history of an earlier version is listed at once, held or not; it
        // gets the columns and tables it lacks once it takes a write.
        if (isReadableAsItStands(db, trouble))
            trouble = QSqlError();
        if (!trouble.isValid() && m_lastRowBeforeLoad < 0)
            trouble = readLastRowBeforeLoad(db);
        return trouble;
    });
    return done && db.isOpen();
}

// The rows of earlier runs, read before a change kept meanwhile can land:
// only they are asked about and delivered. What the kept changes finish,
// remove or add is read at the same moment, in the same read transaction as
// the kept changes the history took, so no row is told twice or missed.
QSqlError DBManagerThread::readLastRowBeforeLoad(QSqlDatabase &db)
{
    const KeptChanges &kept = keptChangesOf(getDBPath());
    QSqlQuery query(db);
    if (!query.exec("BEGIN"))
        return query.lastError();
    if (!query.exec("select ifnull(max(rowid),0) from dldata") || !query.next()) {
        const QSqlError trouble = query.lastError();
        query.exec("ROLLBACK");
        return trouble;
    }
    m_lastRowBeforeLoad = query.value(0).toLongLong();
    m_takenBeforeLoad = takenChanges(db, kept);
    const QSqlError naming = nameEarlierRemovals(db, getDBPath());
    query.exec(naming.isValid() ? "ROLLBACK" : "COMMIT");
    if (naming.isValid()) {
        m_lastRowBeforeLoad = -1;
        return naming;
    }
    // A link added while the load waited for the file comes after them.
    if (m_firstRowAddedDuringLoad > 0)
        m_lastRowBeforeLoad = std::min(m_lastRowBeforeLoad, m_firstRowAddedDuringLoad - 1);
    m_keptFinishes = kept.keptFinishes();
    m_leftOutRows = kept.keptRemovals();
    m_keptLinks.clear();
    for (const KeptFinishedLink &link : kept.keptFinishedLinks()) {
        if (!m_takenBeforeLoad.contains(link.sequence))
            m_keptLinks << link;
    }
    return QSqlError();
}

bool DBManagerThread::retryUntilDone(const std::function<QSqlError()> &attempt)
{
    forever {
        QSqlError trouble;
        {
            QWriteLocker locker(&m_lock);
            trouble = attempt();
            if (trouble.isValid())
                noteTrouble(trouble);
            else
                noteWritten();
        }
        if (!isPassingTrouble(trouble))
            return true;
        if (!waitBeforeRetry())
            return false;
    }
}

bool DBManagerThread::waitBeforeRetry()
{
    QMutexLocker locker(&m_handshakeMutex);
    if (!isInterruptionRequested())
        m_handshakeChanged.wait(&m_handshakeMutex, retryPauseMs);
    return !isInterruptionRequested();
}

// Returns false when the thread was told to stop while waiting for the answer.
// A row that a kept change or its item folder finishes is no failed download.
// No kept change is written from the rows' reading to the answer's record: an
// earlier run's "No" must not land on a row that this answer restores.
bool DBManagerThread::askRestore(QSqlDatabase &db, const QString &path)
{
    QMutexLocker catchingUp(&m_catchUpMutex);
    m_keepUnfinished = false;
    m_answered = false;
    findAskedRows(db, path, m_lastRowBeforeLoad);
    m_count = m_askedRows.size();
    if (m_count <= 0)
        return true;
    emit checkwillLoad();
    if (!waitForGui(m_answered))
        return false;
    if (!m_keepUnfinished.load(std::memory_order_acquire)) {
        removeAskedRows(path);
        return true;
    }
    // An earlier run's kept "No" leaves the rows this answer restored.
    QSet<qint64> restored;
    for (const HistoryRowName &row : qAsConst(m_askedRows))
        restored.insert(row.rowid);
    QWriteLocker locker(&m_lock);
    keptChangesOf(path).restoreRows(restored);
    noteDurability();
    return true;
}

void DBManagerThread::findAskedRows(QSqlDatabase &db, const QString &path, qint64 lastAskedRow)
{
    m_askedRows.clear();
    QList<QPair<HistoryRowName, QString>> unfinished;
    {
        QWriteLocker locker(&m_lock);
        readUnfinishedRows(db, lastAskedRow, unfinished);
        unfinished.erase(std::remove_if(unfinished.begin(), unfinished.end(),
                                        [this](const QPair<HistoryRowName, QString> &row) {
                                            return m_keptFinishes.contains(row.first.rowid)
                                                   || m_leftOutRows.contains(row.first.rowid);
                                        }),
                         unfinished.end());
    }
    const QString cacheFolder = QFileInfo(path).path();
    for (const auto &row : qAsConst(unfinished)) {
        const QString file =
            ItemFinishRecord::recordedFile(cacheFolder, row.first.url, row.first.md5, m_finishPlacement);
        if (file.isEmpty())
            m_askedRows << row.first;
        else
            finishRecordedDownload(path, row.first, row.second, file);
    }
}

QSqlError DBManagerThread::readUnfinishedRows(QSqlDatabase &db, qint64 lastRow,
                                              QList<QPair<HistoryRowName, QString>> &rows)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("select rowid,ifnull(url,''),ifnull(md5,''),ifnull(name,''),ifnull(formatid,'') from dldata "
                  "where isfinished='0' and rowid<=?");
    query.addBindValue(lastRow);
    if (!query.exec())
        return query.lastError();
    while (query.next()) {
        rows.append({{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                      query.value(4).toString()},
                     query.value(3).toString()});
    }
    return QSqlError();
}

// The item folder recorded the finish and the file is in place: the history
// follows it, before any "No" can be written.
void DBManagerThread::finishRecordedDownload(const QString &path, const HistoryRowName &row, const QString &name,
                                             const QString &file)
{
    const QString itemFolder = QFileInfo(path).path() + "/" + getStringMd5(row.url);
    DLItemInfo info = ItemFinishRecord::finishedDownload(itemFolder, row.url, row.md5, name, file);
    info.rowid = row.rowid;
    Change finish;
    finish.statement = DownloadHistory::finishStatement(info);
    finish.path = path;
    QWriteLocker locker(&m_lock);
    m_keptFinishes.insert(row.rowid, finish.statement.values);
    submit(finish);
    dropConnection(connectionName());
}

// Only the rows asked about go, as they stood: a link the user added during
// the load stays, and so does a row restored or finished since. The removal
// is a change like any other: kept while the file cannot take it, behind the
// changes kept before it, while the load goes on without those rows.
void DBManagerThread::removeAskedRows(const QString &path)
{
    Change removal;
    removal.statement.kind = Statement::Kind::Removal;
    removal.askedRows = m_askedRows;
    removal.path = path;
    {
        QWriteLocker locker(&m_lock);
        for (const HistoryRowName &row : qAsConst(m_askedRows))
            m_leftOutRows.insert(row.rowid);
        submit(removal);
        dropConnection(connectionName());
    }
    // No tool runs while the history loads: what those downloads left goes now.
    if (!m_removeRefusedDownload)
        return;
    m_removeRefusedDownload(QFileInfo(path).path(), m_askedRows);
}

int DBManagerThread::countDeliveredRows(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("select rowid from dldata where rowid<=?");
    query.addBindValue(m_lastRowBeforeLoad);
    int count = 0;
    if (query.exec()) {
        while (query.next())
            count += m_leftOutRows.contains(query.value(0).toLongLong()) ? 0 : 1;
    }
    return count;
}

void DBManagerThread::deliverRows(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool read = retryUntilDone([this, &query] {
        query.prepare("select rowid,* from dldata where rowid<=?");
        query.addBindValue(m_lastRowBeforeLoad);
        return query.exec() ? QSqlError() : query.lastError();
    });
    if (!read || !query.isActive())
        return;
    const QSqlRecord columns = query.record();
    const auto column = [&columns](const char *name) { return columns.indexOf(QLatin1String(name)); };
    const int url = column("url"), formatid = column("formatid"), frame = column("frame");
    const int dlfolder = column("dlfolder"), name = column("name"), issubtitle = column("issubtitle");
    const int subtitlelang = column("subtitlelang"), convertformat = column("convertformat");
    const int savepath = column("savepath"), progress = column("progress"), md5 = column("md5");
    const int isfinished = column("isfinished"), finishfilename = column("finishfilename");
    const int thumb = column("thumb"), duration = column("duration"), size = column("size");
    const int extformat = column("extformat"), rowid = column("rowid");
    // A column that a read-only older history lacks reads as empty.
    const auto at = [&query](int index) { return index < 0 ? QVariant() : query.value(index); };

    forever {
        {
            QWriteLocker locker(&m_lock);
            if (!query.next())
                break;
        }
        const qint64 rowNumber = at(rowid).toLongLong();
        if (m_leftOutRows.contains(rowNumber))
            continue;
        const auto keptFinish = m_keptFinishes.constFind(rowNumber);
        m_row.clear();
        m_row.isenabled = true;
        m_row.url = at(url).toString();
        m_row.formatid = at(formatid).toString();
        m_row.frame = at(frame).toString();
        m_row.dlfolder = at(dlfolder).toString();
        m_row.name = at(name).toString();
        m_row.issubtitle = at(issubtitle).toInt() == 1;
        m_row.subtitlelang = at(subtitlelang).toString();
        m_row.convertformat = at(convertformat).toString();
        m_row.savepath = at(savepath).toString();
        m_row.progress = at(progress).toInt();
        m_row.md5 = at(md5).toString();
        m_row.rowid = rowNumber;
        m_finishfilename = at(finishfilename).toString();
        m_thumb = at(thumb).toString();
        m_duration = at(duration).toString();
        m_size = at(size).toString();
        m_extformat = at(extformat).toString();
        m_isfinished = at(isfinished).toInt();
        if (keptFinish != m_keptFinishes.cend())
            applyKeptFinish(*keptFinish);
        if (!deliver())
            break;
    }
}

// Links an earlier run added and finished while the history could not take
// them are listed from what was kept, under their provisional row.
void DBManagerThread::deliverKeptLinks()
{
    for (const KeptFinishedLink &link : qAsConst(m_keptLinks)) {
        DLItemInfo row;
        row.url = link.url;
        row.md5 = link.md5;
        row.rowid = link.provisionalRow;
        if (!deliverFinished(row, link.texts))
            return;
    }
}

bool DBManagerThread::deliverFinished(const DLItemInfo &row, const QVariantList &texts)
{
    m_row.clear();
    m_row.isenabled = true;
    m_row.url = row.url;
    m_row.md5 = row.md5;
    m_row.formatid = row.formatid;
    m_row.rowid = row.rowid;
    applyKeptFinish(texts);
    return deliver();
}

bool DBManagerThread::deliver()
{
    m_delivered += 1;
    m_rowTaken = false;
    emit updateloaditem();
    return waitForGui(m_rowTaken);
}

void DBManagerThread::applyKeptFinish(const QVariantList &texts)
{
    m_isfinished = 1;
    m_finishfilename = texts.value(0).toString();
    m_row.name = texts.value(1).toString();
    m_thumb = texts.value(2).toString();
    m_duration = texts.value(3).toString();
    m_size = texts.value(4).toString();
    m_extformat = texts.value(5).toString();
}
