// The writer thread of the history: what is kept, written in batches once
// its file takes it.
#include "download/history/dbmanagerthread.h"

#include "download/history/cachedfiles.h"
#include "download/history/historysqlite.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <climits>

using namespace HistorySqlite;

namespace {

// How often the writer looks whether a file's pause is over.
const unsigned long duePollMs = 100;
// Kept changes written in one transaction: few enough that a statement of
// the window meeting it waits a moment only.
const int batchSize = 64;

} // namespace

void DBManagerThread::keep(Change change)
{
    markUnlistedFinish(change);
    keptChangesOf(change.path).keep(std::move(change));
    noteDurability();
    wakeWriter();
}

void DBManagerThread::noteDurability()
{
    const auto notDurable = std::find_if(m_keptChanges.cbegin(), m_keptChanges.cend(),
                                         [](const auto &kept) { return !kept.second->isDurable(); });
    if ((notDurable != m_keptChanges.cend()) == m_notDurable)
        return;
    m_notDurable = !m_notDurable;
    if (m_notDurable)
        emit keptChangesNotDurable(notDurable->second->journalPath());
    else
        emit keptChangesDurable();
}

void DBManagerThread::wakeWriter()
{
    if (!m_writer) {
        m_writer.reset(QThread::create([this] { writeKeptChanges(); }));
        m_writer->start();
    }
    m_keptChanged.wakeAll();
}

bool DBManagerThread::anyKept() const
{
    return std::any_of(m_keptChanges.cbegin(), m_keptChanges.cend(),
                       [](const auto &kept) { return !kept.second->isEmpty(); });
}

QString DBManagerThread::nextDuePath() const
{
    for (const auto &kept : m_keptChanges) {
        if (!kept.second->isEmpty() && kept.second->isDue())
            return kept.first;
    }
    return QString();
}

void DBManagerThread::noteWritten()
{
    if (m_trouble.isEmpty() || anyKept())
        return;
    m_trouble.clear();
    emit historyWritesResumed();
}

void DBManagerThread::noteTrouble(const QSqlError &trouble)
{
    qDebug() << "history statement failed:" << trouble.text();
    // SQLite's own words say why; the driver's only which call it was.
    const QString reason = trouble.databaseText().isEmpty() ? trouble.text() : trouble.databaseText();
    if (reason == m_trouble)
        return;
    m_trouble = reason;
    emit historyWriteFailed(m_trouble);
}

// The writer thread: each history file's kept changes, a file whose trouble
// lasts tried again after a pause while the others go on.
void DBManagerThread::writeKeptChanges()
{
    forever {
        QString path;
        {
            QWriteLocker locker(&m_lock);
            while (!m_stopWriting && (path = nextDuePath()).isEmpty())
                m_keptChanged.wait(&m_lock, anyKept() ? duePollMs : ULONG_MAX);
            if (m_stopWriting)
                return;
        }
        catchUp(path);
    }
}

bool DBManagerThread::catchUp(const QString &path)
{
    QMutexLocker catchingUp(&m_catchUpMutex);
    {
        QReadLocker locker(&m_lock);
        if (m_keptChanges.at(path)->isEmpty())
            return true;
    }
    const QString connection = connectionName() + QStringLiteral("-catch-up");
    bool done = false;
    {
        QSqlError trouble;
        // A file that cannot be opened now (a stick taken out) keeps its changes.
        QSqlDatabase db = openDatabase(connection, path, trouble, busyTimeoutMs, true);
        forever {
            QList<Change> batch;
            QHash<qint64, qint64> writtenRows;
            QString journal;
            {
                QWriteLocker locker(&m_lock);
                KeptChanges &kept = keptChangesOf(path);
                kept.retryJournal();
                noteDurability();
                if (kept.isEmpty()) {
                    done = true;
                    break;
                }
                if (db.isOpen() && !trouble.isValid())
                    trouble = nameEarlierRemovals(db, path);
                if (!db.isOpen() || trouble.isValid()) {
                    if (trouble.isValid())
                        noteTrouble(trouble);
                    kept.retryAfter(retryPauseMs);
                    break;
                }
                batch = kept.changes().mid(0, batchSize);
                writtenRows = kept.writtenRows();
                journal = kept.journalIdentity();
            }
            const BatchResult result = writeBatch(db, batch, journal, writtenRows, trouble);
            if (!trouble.isValid() && !settleBatch(path, batch, result))
                break;
        }
    }
    closeDatabase(connection);
    return done;
}

// A progress save is needless when a later one of the same row follows with
// nothing between that may read or change that row.
bool DBManagerThread::isSupersededLater(const QList<Change> &batch, int index)
{
    const Change &change = batch.at(index);
    if (change.statement.kind != Statement::Kind::Progress)
        return false;
    for (int later = index + 1; later < batch.size(); ++later) {
        const Change &next = batch.at(later);
        if (next.addsLink || (next.row() != 0 && next.row() != change.row()))
            continue;
        return next.row() == change.row() && next.statement.kind == Statement::Kind::Progress;
    }
    return false;
}

DBManagerThread::BatchResult DBManagerThread::writeBatch(QSqlDatabase &db, const QList<Change> &batch,
                                                         const QString &journal, QHash<qint64, qint64> writtenRows,
                                                         QSqlError &trouble)
{
    QSqlQuery transaction(db);
    if (!transaction.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        trouble = transaction.lastError();
        return {};
    }
    BatchResult result = writeBatchChanges(db, batch, journal, writtenRows, trouble);
    if (!trouble.isValid() && transaction.exec(QStringLiteral("COMMIT")))
        return result;
    if (!trouble.isValid())
        trouble = transaction.lastError();
    transaction.exec(QStringLiteral("ROLLBACK"));
    return {};
}

// A change the history took before (a stop between its commit and the
// journal's mark) is skipped; one kept for another history is set aside.
DBManagerThread::BatchResult DBManagerThread::writeBatchChanges(QSqlDatabase &db, const QList<Change> &batch,
                                                                const QString &journal,
                                                                QHash<qint64, qint64> writtenRows, QSqlError &trouble)
{
    BatchResult result;
    const qint64 taken = takenSequence(db, journal, &writtenRows);
    const QString identity = readIdentity(db);
    bool written = false;
    for (int index = 0; index < batch.size(); ++index) {
        const Change &change = batch.at(index);
        result.lastSequence = std::max(result.lastSequence, change.sequence);
        if (change.sequence <= taken || isSupersededLater(batch, index))
            continue;
        if (!change.historyIdentity.isEmpty() && change.historyIdentity != identity) {
            result.setAside << change;
            continue;
        }
        written = true;
        QSqlError failed;
        if (change.addsLink) {
            bool inserted = false;
            const qint64 row = insertRow(db, change, writtenRows, failed, &inserted);
            if (row > 0 && change.provisionalRow != 0) {
                writtenRows.insert(change.provisionalRow, row);
                result.rows.insert(change.provisionalRow, row);
            }
            if (inserted && !change.fromEarlierRun && result.firstAddedRow == 0)
                result.firstAddedRow = row;
        } else {
            failed = runChange(db, change, writtenRows, true);
        }
        if (isPassingTrouble(failed)) {
            trouble = failed;
            return {};
        }
        if (failed.isValid())
            qDebug() << "history statement failed:" << failed.text();
    }
    if (written)
        trouble = recordTaken(db, journal, result);
    return result;
}

qint64 DBManagerThread::takenSequence(QSqlDatabase &db, const QString &journal, QHash<qint64, qint64> *writtenRows)
{
    QSqlQuery rows(db);
    rows.prepare("select provisional,row from keptchangesrows where journal=?");
    rows.addBindValue(journal);
    if (writtenRows && rows.exec()) {
        while (rows.next())
            writtenRows->insert(rows.value(0).toLongLong(), rows.value(1).toLongLong());
    }
    QSqlQuery query(db);
    query.prepare("select taken from keptchangestaken where journal=?");
    query.addBindValue(journal);
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

QSqlError DBManagerThread::recordTaken(QSqlDatabase &db, const QString &journal, const BatchResult &result)
{
    QSqlError trouble = runStatement(db, "INSERT OR REPLACE INTO keptchangestaken (journal,taken) values(?,?)",
                                     {journal, result.lastSequence});
    for (auto row = result.rows.cbegin(); row != result.rows.cend() && !trouble.isValid(); ++row) {
        trouble = runStatement(db, "INSERT INTO keptchangesrows (journal,provisional,row) values(?,?,?)",
                               {journal, row.key(), row.value()});
    }
    return trouble;
}

// Written changes are marked only once those set aside are safe in their
// own file; until then a retry skips what the history took.
bool DBManagerThread::settleBatch(const QString &path, const QList<Change> &batch, const BatchResult &result)
{
    QSet<qint64> setAside;
    for (const Change &change : result.setAside)
        setAside.insert(change.sequence);
    {
        QWriteLocker locker(&m_lock);
        KeptChanges &kept = keptChangesOf(path);
        if (!setAside.isEmpty() && !kept.setAside(result.setAside)) {
            kept.retryAfter(retryPauseMs);
            return false;
        }
        kept.markWritten(result.lastSequence, result.rows);
        if (result.firstAddedRow > 0)
            noteAddedDuringLoad(result.firstAddedRow);
        noteWritten();
        noteDurability();
    }
    QList<Change> taken;
    for (const Change &change : batch) {
        if (!setAside.contains(change.sequence))
            taken << change;
    }
    for (const Change &change : qAsConst(taken))
        removeCachedFiles(change.statement.cachedFiles);
    clearUnlistedFinishes(taken);
    return true;
}

void DBManagerThread::stopWriter()
{
    {
        QWriteLocker locker(&m_lock);
        m_stopWriting = true;
        m_keptChanged.wakeAll();
    }
    if (m_writer)
        m_writer->wait();
}

// The last chance before the program ends; what still cannot be written
// waits in its journal for the next start.
void DBManagerThread::writeKeptChangesOnce()
{
    QStringList paths;
    {
        QReadLocker locker(&m_lock);
        for (const auto &kept : m_keptChanges) {
            if (!kept.second->isEmpty())
                paths << kept.first;
        }
    }
    for (const QString &path : qAsConst(paths)) {
        if (catchUp(path))
            continue;
        QReadLocker locker(&m_lock);
        qWarning() << m_keptChanges.at(path)->size() << "changes of the download history" << path
                   << "could not be written:" << m_trouble << "; they are kept for the next start";
    }
}
