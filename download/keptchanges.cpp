#include "download/keptchanges.h"

#include <QDataStream>

KeptChanges::KeptChanges(const QString &historyPath)
    : m_journal(historyPath)
{
}

qint64 KeptChanges::adoptJournal()
{
    const HistoryJournal::Contents contents = m_journal.adopt();
    m_writtenRows.insert(contents.writtenRows);
    qint64 lowest = 0;
    QList<HistoryChange> earlier;
    for (const QByteArray &record : contents.changes) {
        HistoryChange change;
        QDataStream in(record);
        in >> change;
        change.fromEarlierRun = true;
        lowest = std::min(lowest, change.provisionalRow);
        earlier << change;
    }
    for (qint64 provisional : m_writtenRows.keys())
        lowest = std::min(lowest, provisional);
    m_changes = earlier + m_changes;
    return lowest;
}

// Rows already written are kept by their rowid: the journal outlives the
// numbers handed out in this run.
void KeptChanges::keep(HistoryChange change)
{
    const auto known = [this](qint64 row) { return m_writtenRows.value(row, row); };
    for (QVariant &value : change.statement.values) {
        if (value.type() == QVariant::LongLong)
            value = known(value.toLongLong());
    }
    QSet<qint64> held;
    for (qint64 row : qAsConst(change.heldRows))
        held.insert(known(row));
    change.heldRows = held;
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out << change;
    m_journal.append(record);
    m_changes << change;
}

void KeptChanges::markWritten(int count, const QHash<qint64, qint64> &rows)
{
    m_changes.erase(m_changes.begin(), m_changes.begin() + std::min(count, m_changes.size()));
    m_writtenRows.insert(rows);
    if (m_changes.isEmpty())
        m_journal.remove();
    else
        m_journal.markWritten(count, rows);
}

QHash<qint64, QVariantList> KeptChanges::keptFinishes() const
{
    QHash<qint64, QVariantList> finishes;
    for (const HistoryChange &change : m_changes) {
        const qint64 row = resolvedRow(m_writtenRows, change.row());
        if (change.statement.kind == HistoryStatement::Kind::Finish && row > 0)
            finishes.insert(row, change.statement.values);
    }
    return finishes;
}

bool KeptChanges::isDue() const
{
    return !m_sinceTry.isValid() || m_sinceTry.hasExpired(m_pauseMs);
}

void KeptChanges::retryAfter(qint64 ms)
{
    m_sinceTry.start();
    m_pauseMs = ms;
}
