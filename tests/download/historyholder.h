#pragma once

#include <QProcess>
#include <QString>

// Another program (the sqlite3 shell) holding a write transaction on a
// history file, as a backup or inspection tool would.
class HistoryHolder
{
public:
    HistoryHolder() = default;
    ~HistoryHolder();
    HistoryHolder(const HistoryHolder &) = delete;
    HistoryHolder &operator=(const HistoryHolder &) = delete;

    // Writes a history of an older version at path: no extformat column, a
    // rollback journal, two finished rows and an unfinished one.
    static bool writeOlderHistory(const QString &path);

    // True once the transaction holds the file. One that blocks reads too
    // takes the file's exclusive lock (on a history with a rollback journal).
    bool hold(const QString &path, bool blockReads = false);
    void release();

private:
    QProcess m_shell;
};
