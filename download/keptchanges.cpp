/*
 * Holds one history's unwritten changes in sequence order and mirrors each into a HistoryJournal.
 * adoptJournal puts the earlier run's changes ahead of this run's. keep numbers and journals new
 * changes, retrying those the journal refused, strictly in order. markWritten drops written
 * changes and removes the journal once none are left. Provisional row numbers are mapped to their
 * rowids through m_writtenRows whenever changes are kept or queried.
 */
#include "download/keptchanges.h"

#include <QDataStream>
#include <QDebug>

KeptChanges::KeptChanges(const QString &historyPath)
    : m_journal(historyPath)
{
}

qint64 KeptChanges::adoptJournal()
{
    const HistoryJournal::Contents contents = m_journal.adopt();
    m_writtenRows.insert(contents.writtenRows);
    // Starts at 0 and only goes down, so the result is the most negative provisional row the
    // journal knows, or 0 when there is none.
    qint64 lowest = 0;
    QList<HistoryChange> earlier;
    for (auto record = contents.changes.cbegin(); record != contents.changes.cend(); ++record) {
        HistoryChange change;
        QDataStream in(*record);
        in >> change;
        // The number comes from the journal's key; raising m_lastSequence makes changes kept later
        // number after these.
        change.sequence = record.key();
        change.fromEarlierRun = true;
        lowest = std::min(lowest, change.provisionalRow);
        m_lastSequence = std::max(m_lastSequence, change.sequence);
        earlier << change;
    }
    for (qint64 provisional : m_writtenRows.keys())
        lowest = std::min(lowest, provisional);
    m_changes = earlier + m_changes;
    // Restorations are replayed only once the adopted changes are in the list they apply to.
    for (const auto &restored : contents.restoredRows)
        applyRestored(restored.first, restored.second);
    return lowest;
}

QByteArray KeptChanges::recordOf(const HistoryChange &change)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out << change;
    return record;
}

bool KeptChanges::journal(const HistoryChange &change)
{
    return m_journal.append(change.sequence, recordOf(change));
}

// Rows already written are kept by their rowid: the journal outlives the
// numbers handed out in this run.
void KeptChanges::keep(HistoryChange change)
{
    const auto known = [this](qint64 row) { return m_writtenRows.value(row, row); };
    for (QVariant &value : change.statement.values) {
        // Every qint64 value is taken for a row number; one already written maps to its rowid, for
        // example provisional -3 written as 57 becomes 57.
        if (value.type() == QVariant::LongLong)
            value = known(value.toLongLong());
    }
    QSet<qint64> held;
    for (qint64 row : qAsConst(change.heldRows))
        held.insert(known(row));
    change.heldRows = held;
    if (change.historyIdentity.isEmpty())
        change.historyIdentity = m_historyIdentity;
    change.sequence = ++m_lastSequence;
    journalWhatWasNot();
    // Once any change waits unjournaled, later ones queue behind it instead of being appended, so
    // the journal receives changes in sequence order. Example: 7 refused, then 8 kept; 7 is tried
    // first, and if it fails again 8 is queued untried.
    if (!m_unjournaled.isEmpty() || !journal(change))
        m_unjournaled << change.sequence;
    m_changes << change;
}

// A change the journal could not take is offered again with each later one.
void KeptChanges::journalWhatWasNot()
{
    while (!m_unjournaled.isEmpty()) {
        const qint64 sequence = m_unjournaled.first();
        const auto change = std::find_if(m_changes.cbegin(), m_changes.cend(),
                                         [sequence](const HistoryChange &kept) { return kept.sequence == sequence; });
        // A queued sequence no longer kept, because it was written meanwhile, is simply dropped;
        // the first refusal stops the loop with the rest still queued.
        if (change != m_changes.cend() && !journal(*change))
            return;
        m_unjournaled.removeFirst();
    }
}

void KeptChanges::markWritten(qint64 sequence, const QHash<qint64, qint64> &rows)
{
    // Relies on m_changes being ordered by sequence, so the written ones are all at the front.
    while (!m_changes.isEmpty() && m_changes.first().sequence <= sequence)
        m_changes.removeFirst();
    while (!m_unjournaled.isEmpty() && m_unjournaled.first() <= sequence)
        m_unjournaled.removeFirst();
    m_writtenRows.insert(rows);
    // Removing the journal also gives the next one a new identity.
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
    if (m_changes.isEmpty() || rows.isEmpty())
        return;
    // The restoration covers every change kept so far, up to the last sequence, and none kept
    // later.
    const qint64 upTo = m_changes.last().sequence;
    applyRestored(upTo, rows);
    if (!m_journal.markRestored(upTo, rows))
        qWarning() << "the restored rows cannot be kept in" << journalPath();
}

void KeptChanges::applyRestored(qint64 upTo, const QSet<qint64> &rows)
{
    for (HistoryChange &change : m_changes) {
        if (change.sequence > upTo)
            break;
        change.askedRows.erase(std::remove_if(change.askedRows.begin(), change.askedRows.end(),
                                              [&rows](const HistoryRowName &row) { return rows.contains(row.rowid); }),
                               change.askedRows.end());
    }
}

QHash<qint64, QVariantList> KeptChanges::keptFinishes() const
{
    QHash<qint64, QVariantList> finishes;
    for (const HistoryChange &change : m_changes) {
        // A later finish for the same row replaces an earlier one. Rows that resolve to 0 or
        // below, because they were never written or failed for good, are skipped.
        const qint64 row = resolvedRow(m_writtenRows, change.row());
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
        // Only link inserts from the earlier run whose provisional row never got a rowid are
        // gathered. A later finish fills their md5 and texts, and a later removal drops them.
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
    for (qint64 row : qAsConst(order)) {
        // Links come back in the order their inserts were kept, and a link with no finish texts is
        // left out.
        if (links.contains(row) && !links.value(row).texts.isEmpty())
            finished << links.value(row);
    }
    return finished;
}

bool KeptChanges::isDue() const
{
    // Due before any retryAfter call, and afterwards once the given pause has passed.
    return !m_sinceTry.isValid() || m_sinceTry.hasExpired(m_pauseMs);
}

void KeptChanges::retryAfter(qint64 ms)
{
    m_sinceTry.start();
    m_pauseMs = ms;
}
