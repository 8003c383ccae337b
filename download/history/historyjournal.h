#pragma once

#include "download/history/historychange.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// The changes of one history file that wait to be written, kept on disk so
// that they outlive the program (its end, a kill, a crash). A change is
// appended and synced, under its sequence number, before it is told as kept;
// each written batch is marked by the last number it took; the file goes once
// every change is written. Nothing is ever rewritten: a write that fails
// leaves what was kept before, and the record is offered again with the next.
// It lies in the program's private folder beside the settings, never beside
// data.db, whose disk may be the full or read-only one.
// Its name is this version's own: the earlier version, which reads other
// record kinds and removes a journal where it finds none of its own, never
// opens it. The earlier version's journal is still read, once. A journal that
// holds a record this version cannot read is set aside, never removed.
class HistoryJournal
{
public:
    // What an earlier run left: the journal's identity (none in the first
    // journal's form), the changes not yet written by their sequence number,
    // the rows that provisional row numbers were written as, the rows a later
    // answer restored (each list applies to the changes up to its number), and
    // the rows that an earlier version's removals were found to name.
    struct Contents
    {
        QString identity;
        QMap<qint64, QByteArray> changes;
        QHash<qint64, qint64> writtenRows;
        QList<QPair<qint64, QSet<qint64>>> restoredRows;
        QHash<qint64, QList<HistoryRowName>> namedRemovals;
    };

    explicit HistoryJournal(const QString &historyPath = QString());

    // Reads what the journal holds; a record cut short by a kill is cut off,
    // so that what follows it can be read. When only the earlier version's
    // journal is there, it becomes this one.
    Contents adopt();
    // The earlier version's journal that lies beside this one (it wrote it
    // after this version last ran): what it holds, for takeEarlier.
    Contents readEarlier();
    // Keeps earlier (read by readEarlier, numbered on after this journal's
    // changes) in one record and then removes the earlier journal. False
    // when it cannot be kept now: the earlier journal stays as it is.
    bool takeEarlier(const Contents &earlier);
    // Each is false while the record, or one before it, is not durable.
    bool append(qint64 sequence, const QByteArray &change);
    // The changes up to sequence are written; rows are the provisional rows
    // they wrote.
    bool markWritten(qint64 sequence, const QHash<qint64, qint64> &rows);
    // The unfinished rows that a "No" kept up to sequence asked to remove
    // were restored by a later answer.
    bool markRestored(qint64 sequence, const QSet<qint64> &rows);
    // The earlier version's removal numbered sequence removes these rows.
    bool markNamedRemoval(qint64 sequence, const QList<HistoryRowName> &rows);
    // Offers the records not yet durable again.
    bool retry();
    bool isDurable() const { return m_pending.isEmpty(); }
    // Changes that belong to no history this journal can write go to a file
    // beside it, never into another history.
    bool setAside(const QList<QByteArray> &changes);
    // A journal (this one or the earlier one) holds what this version cannot
    // read: it is kept under a free name of its own and left alone. Where it
    // cannot be moved, it is neither appended to nor removed: this run's
    // changes are kept in memory only, and said not durable.
    void setAsideUnreadable(const QString &path);
    // Every change is written; the next journal gets a new identity.
    void remove();

    // The journal's own identity: the history records under it which of its
    // changes it took.
    QString identity() const { return m_identity; }
    // The folder of the journals: "Tovanix/history" beside the settings.
    static QString folder();
    QString filePath() const { return m_filePath; }
    QString earlierPath() const { return m_earlierPath; }
    QString asidePath() const { return m_filePath + QStringLiteral(".aside"); }

private:
    bool appendRecord(const QByteArray &record);
    // Appends what is pending and then frames, durably; false leaves the
    // pending records pending.
    bool flush(const QByteArray &frames);
    // Removes the earlier journal when this one holds it already.
    void dropTakenEarlier(const QSet<QByteArray> &taken);

    QString m_filePath;
    QString m_earlierPath;
    QString m_identity;
    // Framed records that could not be made durable yet, in order.
    QByteArray m_pending;
    QByteArray m_earlierDigest;
    // The journal's file holds what this version cannot read and could not
    // be set aside.
    bool m_leftUnreadable = false;
};
