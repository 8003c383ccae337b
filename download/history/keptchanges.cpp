/*
 * Keeps the pending changes of one history file, each under a sequence number, in memory and in a
 * HistoryJournal, so they can be written later in order and survive the program's end. At start,
 * adoptJournal reads this journal and then folds in the earlier version's journal, renumbered to
 * follow it. keep appends each new change. markWritten drops the written prefix and records the
 * rowid each provisional row received. restoreRows and nameRemovedRows adjust kept removals after
 * later answers. The kept* queries report finishes, removals and finished links that the history
 * does not hold yet, and isDue/retryAfter pace retries after a failed write.
 */
#include "download/history/keptchanges.h"

#include <QDataStream>
#include <QDebug>

namespace {

// False for a change of a form this version cannot read.
bool readChange(const QByteArray &record, HistoryChange &change)
{
    QDataStream in(record);
    in >> change;
    // A record counts as read only when the stream is Ok and has consumed every byte, so a record
    // with trailing data this version does not know is treated as unreadable.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

KeptChanges::KeptChanges(const QString &historyPath)
    : m_journal(historyPath)
{
}

qint64 KeptChanges::adoptJournal()
{
    // If any record cannot be read, the whole journal is set aside rather than adopted in part.
    const HistoryJournal::Contents contents = m_journal.adopt();
    QList<HistoryChange> changes;
    if (readChanges(contents, changes))
        adoptContents(contents, changes);
    else
        m_journal.setAsideUnreadable(journalPath());
    // The earlier journal is taken only after this one is adopted, because its changes are
    // numbered after the m_lastSequence that adoptContents has just raised.
    takeEarlierJournal();
    return lowestProvisionalRow();
}

bool KeptChanges::readChanges(const HistoryJournal::Contents &contents, QList<HistoryChange> &changes)
{
    for (auto record = contents.changes.cbegin(); record != contents.changes.cend(); ++record) {
        HistoryChange change;
        if (!readChange(*record, change))
            return false;
        // The sequence comes from the journal's key, not from the record. fromEarlierRun is what
        // keptFinishedLinks filters on.
        change.sequence = record.key();
        change.fromEarlierRun = true;
        if (contents.namedRemovals.contains(change.sequence))
            change.nameRemovedRows(contents.namedRemovals.value(change.sequence));
        changes << change;
    }
    return true;
}

void KeptChanges::adoptContents(const HistoryJournal::Contents &contents, const QList<HistoryChange> &changes)
{
    m_writtenRows.insert(contents.writtenRows);
    for (const HistoryChange &change : changes)
        m_lastSequence = std::max(m_lastSequence, change.sequence);
    m_changes += changes;
    // Restored marks are applied only after m_changes holds the adopted changes, since
    // applyRestored walks m_changes.
    for (const auto &restored : contents.restoredRows)
        applyRestored(restored.first, restored.second);
}

// Written after this version last ran, so its changes follow this journal's.
void KeptChanges::takeEarlierJournal()
{
    HistoryJournal::Contents taken;
    // If the earlier journal cannot be renumbered, it is set aside and nothing from it is taken.
    if (!numberedOn(m_journal.readEarlier(), taken)) {
        m_journal.setAsideUnreadable(m_journal.earlierPath());
        return;
    }
    QList<HistoryChange> changes;
    if (taken.changes.isEmpty() || !readChanges(taken, changes))
        return;
    // Nothing is adopted in memory unless takeEarlier succeeds, so a failure leaves both the
    // earlier file and this state as they were until the next start.
    if (!m_journal.takeEarlier(taken)) {
        qWarning() << "the kept history changes in" << m_journal.earlierPath() << "cannot be taken into"
                   << journalPath() << "now; they wait for the next start";
        return;
    }
    adoptContents(taken, changes);
}

bool KeptChanges::numberedOn(const HistoryJournal::Contents &earlier, HistoryJournal::Contents &taken) const
{
    // The earlier journal's provisional rows are moved by the current lowest row, so they cannot
    // collide with rows already in use here.
    const qint64 offset = lowestProvisionalRow();
    QMap<qint64, qint64> sequences;
    for (auto record = earlier.changes.cbegin(); record != earlier.changes.cend(); ++record) {
        HistoryChange change;
        if (!readChange(*record, change))
            return false;
        // The history recorded what it took of that journal under its own
        // identity and numbers: kept with the change, they are looked up at
        // each write, so nothing it took is written again.
        if (!earlier.identity.isEmpty()) {
            change.firstJournal = earlier.identity;
            change.firstSequence = record.key();
            change.firstProvisionalRow = change.provisionalRow;
        }
        change.moveProvisionalRows(offset);
        // New numbers follow m_lastSequence in key order. For example, with m_lastSequence 7 and
        // earlier keys 3, 5 and 9, the changes become 8, 9 and 10.
        change.sequence = m_lastSequence + sequences.size() + 1;
        sequences.insert(record.key(), change.sequence);
        taken.changes.insert(change.sequence, recordOf(change));
    }
    for (auto row = earlier.writtenRows.cbegin(); row != earlier.writtenRows.cend(); ++row)
        taken.writtenRows.insert(movedRow(row.key(), offset), row.value());
    // A mark applies to the changes up to its number, whichever journal kept them.
    for (const auto &restored : earlier.restoredRows) {
        // A mark up to old number N moves to the new number of the last earlier change numbered at
        // or below N. Taking the example above, a mark up to 5 becomes 9. A mark up to 2 stays at
        // 7, so it covers only this journal's changes.
        qint64 upTo = m_lastSequence;
        for (auto number = sequences.cbegin(); number != sequences.cend() && number.key() <= restored.first; ++number)
            upTo = number.value();
        taken.restoredRows.append({upTo, restored.second});
    }
    for (auto named = earlier.namedRemovals.cbegin(); named != earlier.namedRemovals.cend(); ++named) {
        // Named removals are carried over only for changes that were renumbered.
        if (sequences.contains(named.key()))
            taken.namedRemovals.insert(sequences.value(named.key()), named.value());
    }
    return true;
}

qint64 KeptChanges::lowestProvisionalRow() const
{
    // Starting at 0 keeps the result at or below 0, which is what adoptJournal returns when there
    // are no changes. Written rows are included so a provisional row that has already been written
    // is not handed out again.
    qint64 lowest = 0;
    for (const HistoryChange &change : m_changes)
        lowest = std::min(lowest, change.provisionalRow);
    for (auto row = m_writtenRows.cbegin(); row != m_writtenRows.cend(); ++row)
        lowest = std::min(lowest, row.key());
    return lowest;
}

QByteArray KeptChanges::recordOf(const HistoryChange &change)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out << change;
    return record;
}

// Rows already written are kept by their rowid: the journal outlives the
// numbers handed out in this run. A change the journal cannot take now is
// offered again with the next record.
void KeptChanges::keep(HistoryChange change)
{
    // Maps a provisional row to the rowid it was written as, or leaves it unchanged if it has not
    // been written.
    const auto known = [this](qint64 row) { return m_writtenRows.value(row, row); };
    // Every LongLong value in the statement goes through the mapping, and so do the held rows.
    for (QVariant &value : change.statement.values) {
        if (value.type() == QVariant::LongLong)
            value = known(value.toLongLong());
    }
    QSet<qint64> held;
    for (qint64 row : qAsConst(change.heldRows))
        held.insert(known(row));
    change.heldRows = held;
    // A change that already carries a history identity keeps it.
    if (change.historyIdentity.isEmpty())
        change.historyIdentity = m_historyIdentity;
    change.sequence = ++m_lastSequence;
    // The change is appended to the journal before it joins m_changes, under the same newly
    // assigned number.
    m_journal.append(change.sequence, recordOf(change));
    m_changes << change;
}

void KeptChanges::markWritten(qint64 sequence, const QHash<qint64, qint64> &rows)
{
    // Relies on m_changes being in ascending sequence order: only a prefix is removed.
    while (!m_changes.isEmpty() && m_changes.first().sequence <= sequence)
        m_changes.removeFirst();
    m_writtenRows.insert(rows);
    // Once nothing is pending, the journal file is removed instead of being marked.
    if (m_changes.isEmpty())
        m_journal.remove();
    else if (!m_journal.markWritten(sequence, rows))
        qWarning() << "the written history changes up to" << sequence << "cannot be marked in" << journalPath();
}

bool KeptChanges::setAside(const QList<HistoryChange> &changes)
{
    QList<QByteArray> records;
    for (const HistoryChange &change : changes)
        records << recordOf(change);
    return m_journal.setAside(records);
}

void KeptChanges::restoreRows(const QSet<qint64> &rows)
{
    // The mark covers only changes already kept, up to the last one's number; changes kept later
    // are not affected by it.
    if (m_changes.isEmpty() || rows.isEmpty())
        return;
    const qint64 upTo = m_changes.last().sequence;
    applyRestored(upTo, rows);
    if (!m_journal.markRestored(upTo, rows))
        qWarning() << "the restored rows cannot be kept in" << journalPath() << "yet";
}

void KeptChanges::applyRestored(qint64 upTo, const QSet<qint64> &rows)
{
    for (HistoryChange &change : m_changes) {
        // Changes are in ascending order, so the first one past upTo ends the walk.
        if (change.sequence > upTo)
            break;
        if (change.isUnnamedRemoval())
            m_spared[change.sequence].unite(rows);
        change.askedRows.erase(std::remove_if(change.askedRows.begin(), change.askedRows.end(),
                                              [&rows](const HistoryRowName &row) { return rows.contains(row.rowid); }),
                               change.askedRows.end());
    }
}

QList<QPair<qint64, qint64>> KeptChanges::unnamedRemovals() const
{
    QList<QPair<qint64, qint64>> removals;
    for (const HistoryChange &change : m_changes) {
        if (change.isUnnamedRemoval())
            removals.append({change.sequence, change.row()});
    }
    return removals;
}

void KeptChanges::nameRemovedRows(qint64 sequence, QList<HistoryRowName> rows)
{
    // take also removes the spared entry, so it is used only once.
    const QSet<qint64> spared = m_spared.take(sequence);
    const QHash<qint64, QVariantList> finished = keptFinishes();
    // Rows a later answer restored, and rows a kept change finishes, are dropped before the
    // removal is named and marked in the journal.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const HistoryRowName &row) {
                                  return spared.contains(row.rowid) || finished.contains(row.rowid);
                              }),
               rows.end());
    for (HistoryChange &change : m_changes) {
        if (change.sequence == sequence)
            change.nameRemovedRows(rows);
    }
    if (!m_journal.markNamedRemoval(sequence, rows))
        qWarning() << "the rows an earlier removal names cannot be kept in" << journalPath() << "yet";
}

QHash<qint64, QVariantList> KeptChanges::keptFinishes() const
{
    QHash<qint64, QVariantList> finishes;
    for (const HistoryChange &change : m_changes) {
        const qint64 row = resolvedRow(m_writtenRows, change.row());
        // Rows are resolved through m_writtenRows. Only positive results are listed, so a finish
        // whose row is still a negative provisional one is left out.
        if (change.statement.kind == HistoryStatement::Kind::Finish && row > 0)
            finishes.insert(row, change.statement.values);
    }
    return finishes;
}

QSet<qint64> KeptChanges::keptRemovals() const
{
    QSet<qint64> removed;
    for (const HistoryChange &change : m_changes) {
        if (change.statement.kind == HistoryStatement::Kind::Removal)
            removed.insert(resolvedRow(m_writtenRows, change.row()));
    }
    return removed;
}

QList<KeptFinishedLink> KeptChanges::keptFinishedLinks() const
{
    QHash<qint64, KeptFinishedLink> links;
    QList<qint64> order;
    for (const HistoryChange &change : m_changes) {
        if (!change.fromEarlierRun)
            continue;
        // An earlier run's link insert whose provisional row has not been written starts an entry.
        // A later finish of that row fills in its md5 and texts, and a later removal drops the
        // entry.
        if (change.addsLink && change.provisionalRow < 0 && !m_writtenRows.contains(change.provisionalRow)) {
            links.insert(change.provisionalRow, {change.sequence, change.provisionalRow, change.addedUrl, QString(), {}});
            order << change.provisionalRow;
        } else if (links.contains(change.row()) && change.statement.kind == HistoryStatement::Kind::Finish) {
            links[change.row()].md5 = change.statement.rowMd5;
            links[change.row()].texts = change.statement.values;
        } else if (links.contains(change.row()) && change.statement.kind == HistoryStatement::Kind::Removal) {
            links.remove(change.row());
        }
    }
    QList<KeptFinishedLink> finished;
    // Entries are returned in insert order, and only those a finish gave texts to.
    for (qint64 row : qAsConst(order)) {
        if (links.contains(row) && !links.value(row).texts.isEmpty())
            finished << links.value(row);
    }
    return finished;
}

bool KeptChanges::isDue() const
{
    // A file is due when it has never been tried, or when the pause set by retryAfter has passed.
    return !m_sinceTry.isValid() || m_sinceTry.hasExpired(m_pauseMs);
}

void KeptChanges::retryAfter(qint64 ms)
{
    m_sinceTry.start();
    m_pauseMs = ms;
}
