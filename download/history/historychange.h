#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QDataStream;

// A row of the history named by what it holds as well as by its number: a
// change kept for later never lands on another download's row that took the
// number since.
struct HistoryRowName
{
    qint64 rowid = 0;
    QString url;
    QString md5;
    // The format it was downloading, as the load read it; not kept with a change.
    QString formatId;
};

// One statement with its values, bound to the "?" placeholders in order.
struct HistoryStatement
{
    QString sql;
    QVariantList values;
    // Working files of the download that go once the statement is written.
    QStringList cachedFiles;
    // A later Progress of the same row makes an earlier one needless. A
    // Finish's values are the finished texts (finishfilename, name, thumb,
    // duration, size, extformat) and then the row. A Removal deletes the row
    // (its last value).
    enum class Kind { Change, Progress, Finish, Removal };
    Kind kind = Kind::Change;
    // What the statement's row held when it was made (its link and its
    // format's md5); unset for a statement that names no download.
    bool namesRow = false;
    QString rowUrl;
    QString rowMd5;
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
    // The unfinished rows a "No" to the restore question removes, as they
    // stood when asked; none for any other change.
    QList<HistoryRowName> askedRows;
    // The identity of the history file it was kept for (empty when that file
    // was never read), and its number among the changes of its journal.
    QString historyIdentity;
    qint64 sequence = 0;
    // Taken into this journal from another (the previous release's): that
    // journal's identity, and the change's number and provisional row there,
    // under which the history records what it took of that journal.
    QString firstJournal;
    qint64 firstSequence = 0;
    qint64 firstProvisionalRow = 0;

    // The row a plain statement writes (its last value), 0 for none.
    qint64 row() const;
    // A "No" kept by an earlier version, which names no row: it removed the
    // unfinished rows up to its row.
    bool isUnnamedRemoval() const;
    // Makes it this version's removal of the rows it asked about.
    void nameRemovedRows(const QList<HistoryRowName> &rows);
    // Moves its provisional rows below those of another journal (offset < 0).
    void moveProvisionalRows(qint64 offset);
};

QDataStream &operator<<(QDataStream &out, const HistoryRowName &row);
QDataStream &operator>>(QDataStream &in, HistoryRowName &row);
QDataStream &operator<<(QDataStream &out, const HistoryChange &change);
QDataStream &operator>>(QDataStream &in, HistoryChange &change);

// A provisional row stands for the rowid its insert got (in writtenRows);
// one whose insert failed for good stands for no row.
qint64 resolvedRow(const QHash<qint64, qint64> &writtenRows, qint64 row);
// A provisional row moved by offset; a written row stays.
qint64 movedRow(qint64 row, qint64 offset);
// Only a row number is bound as a qint64.
QVariantList resolvedValues(const QHash<qint64, qint64> &writtenRows, const QVariantList &values);
