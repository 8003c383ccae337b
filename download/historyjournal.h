#pragma once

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
// leaves what was kept before. It lies in the program's private folder
// beside the settings, never beside data.db, whose disk may be the full or
// read-only one.
class HistoryJournal
{
public:
    // What an earlier run left: the changes not yet written by their
    // sequence number, the rows that provisional row numbers were written as,
    // and the rows a later answer restored (each list applies to the changes
    // up to its number).
    struct Contents
    {
        QMap<qint64, QByteArray> changes;
        QHash<qint64, qint64> writtenRows;
        QList<QPair<qint64, QSet<qint64>>> restoredRows;
    };

    explicit HistoryJournal(const QString &historyPath = QString());

    // Reads what the journal holds; a record cut short by a kill is cut off,
    // so that what follows it can be read.
    Contents adopt();
    // False when the record could not be made durable.
    bool append(qint64 sequence, const QByteArray &change);
    // The changes up to sequence are written; rows are the provisional rows
    // they wrote.
    bool markWritten(qint64 sequence, const QHash<qint64, qint64> &rows);
    // The unfinished rows that a "No" kept up to sequence asked to remove
    // were restored by a later answer.
    bool markRestored(qint64 sequence, const QSet<qint64> &rows);
    // Changes that belong to no history this journal can write go to a file
    // beside it, never into another history.
    bool setAside(const QList<QByteArray> &changes);
    // Every change is written; the next journal gets a new identity.
    void remove();

    // The journal's own identity: the history records under it which of its
    // changes it took.
    QString identity() const { return m_identity; }
    // The folder of the journals: "Tovanix/history" beside the settings.
    static QString folder();
    QString filePath() const { return m_filePath; }
    QString asidePath() const { return m_filePath + QStringLiteral(".aside"); }

private:
    bool appendRecord(const QByteArray &record);

    QString m_filePath;
    QString m_identity;
};
