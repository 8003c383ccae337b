/*
 * Stores kept history changes in a stream and maps provisional row numbers to the rowids their
 * inserts got. A provisional row is negative, and a written row is positive. row() takes the
 * statement's last value as its row, but only when that value is a qint64. isUnnamedRemoval spots
 * the earlier version's "No", and nameRemovedRows turns it into a removal of the rows it asked
 * about. Each stream reader stops at the end of its data, so a shorter record leaves its later
 * fields unset.
 */
#include "download/history/historychange.h"

#include <QDataStream>

namespace {

// The earlier version's "No", as it kept it.
const char unnamedRemoval[] = "DELETE FROM dldata WHERE isfinished='0' and rowid<=?";

} // namespace

qint64 HistoryChange::row() const
{
    // A change that adds a link has no row yet. A last value of any type other than qint64 also
    // gives 0.
    if (addsLink || statement.values.isEmpty() || statement.values.last().type() != QVariant::LongLong)
        return 0;
    return statement.values.last().toLongLong();
}

bool HistoryChange::isUnnamedRemoval() const
{
    // A named removal has askedRows, so it is never taken for an unnamed one again.
    return askedRows.isEmpty() && row() > 0 && statement.sql == QLatin1String(unnamedRemoval);
}

void HistoryChange::nameRemovedRows(const QList<HistoryRowName> &rows)
{
    // The old statement and its values go. askedRows alone now says which rows are removed.
    statement = HistoryStatement();
    statement.kind = HistoryStatement::Kind::Removal;
    askedRows = rows;
}

void HistoryChange::moveProvisionalRows(qint64 offset)
{
    // For example, an offset of -5 moves provisional row -2 to -7, while written row 12 stays 12.
    provisionalRow = movedRow(provisionalRow, offset);
    for (QVariant &value : statement.values) {
        if (value.type() == QVariant::LongLong)
            value = movedRow(value.toLongLong(), offset);
    }
    QSet<qint64> held;
    for (qint64 row : qAsConst(heldRows))
        held.insert(movedRow(row, offset));
    heldRows = held;
}

QDataStream &operator<<(QDataStream &out, const HistoryRowName &row)
{
    return out << row.rowid << row.url << row.md5;
}

QDataStream &operator>>(QDataStream &in, HistoryRowName &row)
{
    return in >> row.rowid >> row.url >> row.md5;
}

// The fields after path, and those after sequence, came later; a change kept
// by an older version reads them as unset. Only a change taken from another
// journal stores the last ones, so that the version before, which refuses a
// change longer than its own form, still reads every other.
QDataStream &operator<<(QDataStream &out, const HistoryChange &change)
{
    out << change.statement.sql << change.statement.values << change.statement.cachedFiles
        << qint32(change.statement.kind) << change.addsLink << change.addedUrl << change.heldRows
        << change.provisionalRow << change.path << change.statement.namesRow << change.statement.rowUrl
        << change.statement.rowMd5 << change.askedRows << change.historyIdentity << change.sequence;
    // Without a first journal the record ends at sequence, the form the version before reads.
    if (change.firstJournal.isEmpty())
        return out;
    return out << change.firstJournal << change.firstSequence << change.firstProvisionalRow;
}

QDataStream &operator>>(QDataStream &in, HistoryChange &change)
{
    qint32 kind = 0;
    in >> change.statement.sql >> change.statement.values >> change.statement.cachedFiles >> kind >> change.addsLink
        >> change.addedUrl >> change.heldRows >> change.provisionalRow >> change.path;
    change.statement.kind = HistoryStatement::Kind(kind);
    // A record kept by an older version ends after path, and the later fields keep their defaults.
    if (in.atEnd())
        return in;
    in >> change.statement.namesRow >> change.statement.rowUrl >> change.statement.rowMd5 >> change.askedRows
        >> change.historyIdentity >> change.sequence;
    if (in.atEnd())
        return in;
    return in >> change.firstJournal >> change.firstSequence >> change.firstProvisionalRow;
}

qint64 resolvedRow(const QHash<qint64, qint64> &writtenRows, qint64 row)
{
    // With writtenRows {-3: 41}, row -3 gives 41 and row -4 gives 0.
    return row < 0 ? writtenRows.value(row, 0) : row;
}

qint64 movedRow(qint64 row, qint64 offset)
{
    return row < 0 ? row + offset : row;
}

QVariantList resolvedValues(const QHash<qint64, qint64> &writtenRows, const QVariantList &values)
{
    QVariantList resolved = values;
    for (QVariant &value : resolved) {
        // Only qint64 values are rows. Texts pass through unchanged.
        if (value.type() == QVariant::LongLong)
            value = resolvedRow(writtenRows, value.toLongLong());
    }
    return resolved;
}
