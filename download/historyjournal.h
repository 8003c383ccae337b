#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The changes of one history file that wait to be written, kept on disk so
// that they outlive the program (its end, a kill, a crash). A change is
// appended and synced before it is told as kept; each written batch is
// marked; the file goes once every change is written. It lies in the
// program's private folder beside the settings, never beside data.db, whose
// disk may be the full or read-only one.
class HistoryJournal
{
public:
    // What an earlier run left: the changes not yet written, in order, and the
    // rows that its provisional row numbers were written as.
    struct Contents
    {
        QList<QByteArray> changes;
        QHash<qint64, qint64> writtenRows;
    };

    explicit HistoryJournal(const QString &historyPath = QString());

    // Reads what the journal holds and writes it anew without the written
    // changes, so a record cut short by a kill is gone before anything follows it.
    Contents adopt();
    // False when the change could not be made durable; it is then kept in
    // memory only.
    bool append(const QByteArray &change);
    // The first count changes not yet marked are written; rows are the
    // provisional rows they wrote.
    void markWritten(int count, const QHash<qint64, qint64> &rows);
    // Every change is written.
    void remove();

    // The folder of the journals: "Tovanix/history" beside the settings.
    static QString folder();
    QString filePath() const { return m_filePath; }

private:
    bool appendRecord(const QByteArray &record);

    QString m_filePath;
    // Changes appended and changes written, counted from the journal's start.
    qint64 m_appended = 0;
    qint64 m_written = 0;
};
