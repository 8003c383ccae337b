#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QDataStream;

// One statement with its values, bound to the "?" placeholders in order.
struct HistoryStatement
{
    QString sql;
    QVariantList values;
    // Working files of the download that go once the statement is written.
    QStringList cachedFiles;
    // A later Progress of the same row makes an earlier one needless. A
    // Finish's values are the finished texts (finishfilename, name, thumb,
    // duration, size, extformat) and then the row.
    enum class Kind { Change, Progress, Finish };
    Kind kind = Kind::Change;
};

// A row change, or the insert of a new link, for the data.db at path.
struct HistoryChange
{
    HistoryStatement statement;
    bool addsLink = false;
    QString addedUrl;
    QSet<qint64> heldRows;
    // The number the caller holds for the added link until it is written.
    qint64 provisionalRow = 0;
    QString path;
    // Kept by an earlier run: its link was not added during this run's load.
    bool fromEarlierRun = false;

    // The row a plain statement writes (its last value), 0 for none.
    qint64 row() const;
};

QDataStream &operator<<(QDataStream &out, const HistoryChange &change);
QDataStream &operator>>(QDataStream &in, HistoryChange &change);

// A provisional row stands for the rowid its insert got (in writtenRows);
// one whose insert failed for good stands for no row.
qint64 resolvedRow(const QHash<qint64, qint64> &writtenRows, qint64 row);
// Only a row number is bound as a qint64.
QVariantList resolvedValues(const QHash<qint64, qint64> &writtenRows, const QVariantList &values);
