#pragma once

#include "download/historychange.h"
#include "download/historyjournal.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

// The changes of one history file kept for a later write, in order, with the
// journal that keeps them across the program's end, and the provisional rows
// already written with their rowid.
class KeptChanges
{
public:
    explicit KeptChanges(const QString &historyPath);

    // Takes up the changes an earlier run left, before any of this run;
    // returns the lowest provisional row among them (0 for none).
    qint64 adoptJournal();

    bool isEmpty() const { return m_changes.isEmpty(); }
    int size() const { return m_changes.size(); }
    const QList<HistoryChange> &changes() const { return m_changes; }
    const QHash<qint64, qint64> &writtenRows() const { return m_writtenRows; }

    void keep(HistoryChange change);
    // The first count changes are written; rows are the provisional rows
    // they wrote.
    void markWritten(int count, const QHash<qint64, qint64> &rows);
    // The finished texts (see HistoryStatement::Kind::Finish) that kept
    // changes give rows of the file, by rowid.
    QHash<qint64, QVariantList> keptFinishes() const;

    // A file whose write met a trouble is tried again after a pause.
    bool isDue() const;
    void retryAfter(qint64 ms);

private:
    QList<HistoryChange> m_changes;
    QHash<qint64, qint64> m_writtenRows;
    HistoryJournal m_journal;
    QElapsedTimer m_sinceTry;
    qint64 m_pauseMs = 0;
};
