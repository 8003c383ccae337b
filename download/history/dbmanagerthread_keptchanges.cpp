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

// Records the change under its file's kept changes, then refreshes the durability signal and wakes
// the writer thread. The order matters because the writer may start writing as soon as it is
// woken.
void DBManagerThread::keep(Change change)
{
    markUnlistedFinish(change);
    keptChangesOf(change.path).keep(std::move(change));
    noteDurability();
    wakeWriter();
}

// The signal fires only when the overall state flips. For example, if all files were durable and
// one becomes non-durable, a single keptChangesNotDurable is emitted with that file's journal
// path. Later calls emit nothing until every file is durable again.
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
    // The writer thread is created on the first call and then reused. Each later call only wakes
    // it.
    if (!m_writer) {
        m_writer.reset(QThread::create([this] { writeKeptChanges(); }));
        m_writer->start();
    }
    // Wakes the writer if it is waiting in writeKeptChanges, whether on its poll or on its
    // unbounded wait.
    m_keptChanged.wakeAll();
}

bool DBManagerThread::anyKept() const
{
    return std::any_of(m_keptChanges.cbegin(), m_keptChanges.cend(),
                       [](const auto &kept) { return !kept.second->isEmpty(); });
}

// Returns the first path, in map order, that is both non-empty and past its pause. An empty string
// means nothing is due yet.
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
    // The resume signal is sent only after a failure has been reported and every file's kept
    // changes are gone. Clearing m_trouble means the next failure is reported afresh.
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
    // A file retried every pause with the same failure is reported once, not on every attempt.
    if (reason == m_trouble)
        return;
    m_trouble = reason;
    emit historyWriteFailed(m_trouble);
}

// The writer thread: each history file's kept changes, a file whose trouble
// lasts tried again after a pause while the others go on.
void DBManagerThread::writeKeptChanges()
{
    // While something is kept but paused, the writer polls every duePollMs, because a pause ending
    // raises no wake. With nothing kept it waits indefinitely for keep or stopWriter.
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
    // Serialises with the load and with writeKeptChangesOnce, so only one writer works on a file
    // at a time. The path must already have an entry in m_keptChanges.
    QMutexLocker catchingUp(&m_catchUpMutex);
    {
        QReadLocker locker(&m_lock);
        if (m_keptChanges.at(path)->isEmpty())
            return true;
    }
    // The connection gets its own name, apart from the load's "-load" and the check's "-check"
    // connections.
    const QString connection = connectionName() + QStringLiteral("-catch-up");
    bool done = false;
    {
        // The inner scope ends db before closeDatabase, because Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        QSqlError trouble;
        // A file that cannot be opened now (a stick taken out) keeps its changes.
        QSqlDatabase db = openDatabase(connection, path, trouble, busyTimeoutMs, true);
        // trouble outlives each pass. A batch that failed in writeBatch is reported on the next
        // pass, under the lock, and the file is then paused.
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
                    // done is true only when this file's kept changes are fully drained.
                    done = true;
                    break;
                }
                if (db.isOpen() && !trouble.isValid())
                    trouble = nameEarlierRemovals(db, path);
                if (!db.isOpen() || trouble.isValid()) {
                    if (trouble.isValid())
                        noteTrouble(trouble);
                    // The file keeps its changes and becomes due again after retryPauseMs. The
                    // writer moves on to other files meanwhile.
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
    // Only progress saves can be dropped this way.
    const Change &change = batch.at(index);
    if (change.statement.kind != Statement::Kind::Progress)
        return false;
    for (int later = index + 1; later < batch.size(); ++later) {
        const Change &next = batch.at(later);
        // The scan skips link additions and changes to other rows. The first remaining change
        // (same row, or row 0, which may touch any row) decides. For example, with [Progress 5,
        // Progress 7, Progress 5], index 0 is superseded. With [Progress 5, Removal row 0,
        // Progress 5], it is not.
        if (next.addsLink || (next.row() != 0 && next.row() != change.row()))
            continue;
        return next.row() == change.row() && next.statement.kind == Statement::Kind::Progress;
    }
    return false;
}

// writtenRows is taken by value, so a rolled-back batch leaves the kept mapping untouched.
DBManagerThread::BatchResult DBManagerThread::writeBatch(QSqlDatabase &db, const QList<Change> &batch,
                                                         const QString &journal, QHash<qint64, qint64> writtenRows,
                                                         QSqlError &trouble)
{
    QSqlQuery transaction(db);
    // IMMEDIATE takes the write lock at the start, so a busy file fails here before any statement
    // runs.
    if (!transaction.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        trouble = transaction.lastError();
        return {};
    }
    BatchResult result = writeBatchChanges(db, batch, journal, writtenRows, trouble);
    if (!trouble.isValid() && transaction.exec(QStringLiteral("COMMIT")))
        return result;
    // A failure from the batch is kept as the reason. Only a failed COMMIT supplies its own error.
    if (!trouble.isValid())
        trouble = transaction.lastError();
    transaction.exec(QStringLiteral("ROLLBACK"));
    // An empty result with trouble set tells catchUp that nothing landed.
    return {};
}

// A change the history took before (a stop between its commit and the
// journal's mark, under this journal or the earlier one it was kept in) is
// skipped; one kept for another history is set aside.
DBManagerThread::BatchResult DBManagerThread::writeBatchChanges(QSqlDatabase &db, const QList<Change> &batch,
                                                                const QString &journal,
                                                                QHash<qint64, qint64> writtenRows, QSqlError &trouble)
{
    BatchResult result;
    const JournalTaken taken = takenFrom(db, journal);
    // Rows this journal already recorded resolve provisional rows for later changes in the batch.
    writtenRows.insert(taken.rows);
    QHash<QString, JournalTaken> earlier;
    const QString identity = readIdentity(db);
    bool written = false;
    for (int index = 0; index < batch.size(); ++index) {
        const Change &change = batch.at(index);
        // lastSequence covers skipped, superseded and set-aside changes too, so markWritten clears
        // them as well.
        result.lastSequence = std::max(result.lastSequence, change.sequence);
        qint64 takenRow = 0;
        if (wasTaken(db, change, taken, earlier, takenRow)) {
            if (takenRow > 0) {
                // A change already taken still maps its provisional row, so later changes naming
                // that row reach the real one.
                writtenRows.insert(change.provisionalRow, takenRow);
                result.rows.insert(change.provisionalRow, takenRow);
            }
            continue;
        }
        // Taken by this batch: a second copy of it (the earlier journal
        // taken in twice) is not written again.
        if (!change.firstJournal.isEmpty()) {
            // wasTaken has already loaded this journal into earlier. Raising its sequence here
            // makes a second copy later in the same batch count as taken.
            qint64 &known = earlier[change.firstJournal].sequence;
            known = std::max(known, change.firstSequence);
            result.earlierTaken[change.firstJournal].sequence = known;
        }
        if (isSupersededLater(batch, index))
            continue;
        // A change with no identity may go to any history. One carrying another history's identity
        // is set aside.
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
            if (row > 0 && change.firstProvisionalRow != 0)
                result.earlierTaken[change.firstJournal].rows.insert(change.firstProvisionalRow, row);
            // Only the first row this batch actually inserts for the current run is noted for the
            // load.
            if (inserted && !change.fromEarlierRun && result.firstAddedRow == 0)
                result.firstAddedRow = row;
        } else {
            failed = runChange(db, change, writtenRows, true);
        }
        // A failure that isPassingTrouble accepts rolls back the whole batch for a retry. Any
        // other failure is only logged, and the change counts as written.
        if (isPassingTrouble(failed)) {
            trouble = failed;
            return {};
        }
        if (failed.isValid())
            qDebug() << "history statement failed:" << failed.text();
    }
    // A batch with nothing written leaves no journal mark.
    if (!written)
        return result;
    // Marks are recorded in the same transaction as the writes, so a stop after COMMIT still
    // leaves them skippable. The first error ends the recording and makes writeBatch roll back.
    trouble = recordTaken(db, journal, {result.lastSequence, result.rows});
    for (auto first = result.earlierTaken.cbegin(); first != result.earlierTaken.cend() && !trouble.isValid(); ++first)
        trouble = recordTaken(db, first.key(), first.value());
    return result;
}

DBManagerThread::JournalTaken DBManagerThread::takenFrom(QSqlDatabase &db, const QString &journal)
{
    // A failed or empty read leaves the JournalTaken as default-constructed.
    JournalTaken taken;
    QSqlQuery rows(db);
    rows.prepare("select provisional,row from keptchangesrows where journal=?");
    rows.addBindValue(journal);
    if (rows.exec()) {
        while (rows.next())
            taken.rows.insert(rows.value(0).toLongLong(), rows.value(1).toLongLong());
    }
    QSqlQuery query(db);
    query.prepare("select taken from keptchangestaken where journal=?");
    query.addBindValue(journal);
    if (query.exec() && query.next())
        taken.sequence = query.value(0).toLongLong();
    return taken;
}

bool DBManagerThread::wasTaken(QSqlDatabase &db, const Change &change, const JournalTaken &taken,
                               QHash<QString, JournalTaken> &earlier, qint64 &row)
{
    // For example, if the journal recorded 40, changes numbered up to 40 are taken.
    if (change.sequence <= taken.sequence)
        return true;
    if (change.firstJournal.isEmpty())
        return false;
    auto first = earlier.find(change.firstJournal);
    // Each earlier journal is read from the database once per batch and cached in earlier.
    if (first == earlier.end())
        first = earlier.insert(change.firstJournal, takenFrom(db, change.firstJournal));
    if (change.firstSequence > first->sequence)
        return false;
    // row stays 0 when the earlier journal recorded no real row for the provisional one.
    if (change.firstProvisionalRow != 0)
        row = first->rows.value(change.firstProvisionalRow);
    return true;
}

QSet<qint64> DBManagerThread::takenChanges(QSqlDatabase &db, const KeptChanges &kept)
{
    // Used by the load to learn, inside its read transaction, which kept changes the history
    // already holds.
    const JournalTaken taken = takenFrom(db, kept.journalIdentity());
    QHash<QString, JournalTaken> earlier;
    QSet<qint64> numbers;
    for (const Change &change : kept.changes()) {
        qint64 row = 0;
        if (wasTaken(db, change, taken, earlier, row))
            numbers.insert(change.sequence);
    }
    return numbers;
}

QSqlError DBManagerThread::recordTaken(QSqlDatabase &db, const QString &journal, const JournalTaken &taken)
{
    // The sequence mark is replaced per journal. Each provisional-to-real row pair is inserted.
    QSqlError trouble = runStatement(db, "INSERT OR REPLACE INTO keptchangestaken (journal,taken) values(?,?)",
                                     {journal, taken.sequence});
    for (auto row = taken.rows.cbegin(); row != taken.rows.cend() && !trouble.isValid(); ++row) {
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
        // If the set-aside changes cannot be stored, nothing is marked. The retry then relies on
        // the journal marks already committed.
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
    // Cached files and unlisted finishes are cleared only for changes this history took, and
    // outside the lock.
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
        // The flag is set under the lock so the writer cannot miss it between its check and its
        // wait.
        QWriteLocker locker(&m_lock);
        m_stopWriting = true;
        m_keptChanged.wakeAll();
    }
    // The join happens outside the lock, because the writer needs the lock to see the flag and
    // return. A file already being caught up is finished first.
    if (m_writer)
        m_writer->wait();
}

// The last chance before the program ends; what still cannot be written
// waits in its journal for the next start.
void DBManagerThread::writeKeptChangesOnce()
{
    // Paths are copied under the read lock, because catchUp takes m_lock itself.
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
        // m_trouble holds the last reported failure, which may belong to another file.
        qWarning() << m_keptChanges.at(path)->size() << "changes of the download history" << path
                   << "could not be written:" << m_trouble << "; they are kept for the next start";
    }
}
