#pragma once

#include "download/history/historychange.h"
#include "download/history/historyjournal.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// A link an earlier run added and finished while its history could not take
// it: listed as finished from what was kept, until the history has its row.
struct KeptFinishedLink
{
    // The sequence number of its insert.
    qint64 sequence = 0;
    qint64 provisionalRow = 0;
    QString url;
    QString md5;
    QVariantList texts;
};

// The changes of one history file kept for a later write, in order of their
// sequence numbers, with the journal that keeps them across the program's
// end, and the provisional rows already written with their rowid.
class KeptChanges
{
public:
    explicit KeptChanges(const QString &historyPath);

    // Takes up the changes an earlier run left, in its journal and then in
    // the earlier version's journal beside it, before any of this run;
    // returns the lowest provisional row among them (0 for none).
    qint64 adoptJournal();

    bool isEmpty() const { return m_changes.isEmpty(); }
    int size() const { return m_changes.size(); }
    const QList<HistoryChange> &changes() const { return m_changes; }
    const QHash<qint64, qint64> &writtenRows() const { return m_writtenRows; }
    QString journalIdentity() const { return m_journal.identity(); }
    QString journalPath() const { return m_journal.filePath(); }

    // The identity of the history file last read at the path: a change kept
    // now belongs to it.
    void setHistoryIdentity(const QString &identity) { m_historyIdentity = identity; }

    void keep(HistoryChange change);
    // False while a kept change or answer is in memory only: the program's
    // end would lose it.
    bool isDurable() const { return m_journal.isDurable(); }
    // Offers the journal again what it could not take.
    void retryJournal() { m_journal.retry(); }
    // The changes up to sequence are written or set aside; rows are the
    // provisional rows they wrote.
    void markWritten(qint64 sequence, const QHash<qint64, qint64> &rows);
    // Sets changes aside that belong to another history; false when they
    // could not be kept.
    bool setAside(const QList<HistoryChange> &changes);
    // A later answer restored these rows: no kept "No" removes them.
    void restoreRows(const QSet<qint64> &rows);
    // The earlier version's kept "No"s that name no rows yet: their sequence
    // number and the last row each asked about.
    QList<QPair<qint64, qint64>> unnamedRemovals() const;
    // The unnamed removal numbered sequence removes these rows, but for those
    // a later answer restored and those a kept change finishes.
    void nameRemovedRows(qint64 sequence, QList<HistoryRowName> rows);
    // The finished texts (see HistoryStatement::Kind::Finish) that kept
    // changes give rows of the file, by rowid.
    QHash<qint64, QVariantList> keptFinishes() const;
    // The rows that kept changes remove.
    QSet<qint64> keptRemovals() const;
    // Links of earlier runs finished before the history took their row.
    QList<KeptFinishedLink> keptFinishedLinks() const;

    // A file whose write met a trouble is tried again after a pause.
    bool isDue() const;
    void retryAfter(qint64 ms);

private:
    static QByteArray recordOf(const HistoryChange &change);
    // False when a change is of a form this version cannot read.
    static bool readChanges(const HistoryJournal::Contents &contents, QList<HistoryChange> &changes);
    void adoptContents(const HistoryJournal::Contents &contents, const QList<HistoryChange> &changes);
    void takeEarlierJournal();
    // The earlier journal's changes numbered on after these, with their
    // provisional rows below these, each keeping its journal's identity and
    // its number and row there; false when a change cannot be read.
    bool numberedOn(const HistoryJournal::Contents &earlier, HistoryJournal::Contents &taken) const;
    qint64 lowestProvisionalRow() const;
    void applyRestored(qint64 upTo, const QSet<qint64> &rows);

    QList<HistoryChange> m_changes;
    QHash<qint64, qint64> m_writtenRows;
    HistoryJournal m_journal;
    QString m_historyIdentity;
    qint64 m_lastSequence = 0;
    // The rows a later answer restored from an unnamed removal, by its number.
    QHash<qint64, QSet<qint64>> m_spared;
    QElapsedTimer m_sinceTry;
    qint64 m_pauseMs = 0;
};
