#pragma once

#include "download/dliteminfo.h"

#include <QHash>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QWaitCondition>

#include <atomic>

class QSqlDatabase;

// Owns the download history in data.db (table dldata). Its thread runs only the
// start-up load, which hands the rows one by one to the GUI thread; statements
// run in the caller's thread. Every thread uses a connection of its own, which
// stays open from one statement to the next while it still leads to the
// data.db of the current cache folder.
class DBManagerThread : public QThread
{
    Q_OBJECT

public:
    // One statement with its values, bound to the "?" placeholders in order.
    struct Statement
    {
        QString sql;
        QVariantList values;
    };

    DBManagerThread();
    ~DBManagerThread() override;

    // Runs one statement; its values are bound to the "?" placeholders in order.
    // A failing statement is logged and otherwise ignored.
    void execSql(const QString &statement, const QVariantList &values = QVariantList());
    void execSql(const Statement &statement) { execSql(statement.sql, statement.values); }
    // Inserts the history row of a new link unless an unanalysed, unfinished
    // row of it exists that no item holds (heldRows); returns the rowid of that
    // row, 0 when the history cannot be written.
    qint64 addUrl(const QString &url, const QSet<qint64> &heldRows = QSet<qint64>());

    static QString getDBPath();

    // GUI side of the start-up handshake: answer checkwillLoad(), then read the
    // delivered row after updateloaditem() and hand it back with takeRow().
    void answerRestore(bool keepUnfinished);
    void takeRow();
    const DLItemInfo &row() const { return m_row; }
    int isfinished() const { return m_isfinished; }
    QString finishfilename() const { return m_finishfilename; }
    QString thumb() const { return m_thumb; }
    QString duration() const { return m_duration; }
    QString size() const { return m_size; }
    QString extformat() const { return m_extformat; }
    int count() const { return m_count; }
    int delivered() const { return m_delivered; }

signals:
    void updateloaditem();
    void checkwillLoad();
    // The start-up load found data.db unreadable, kept it aside as asidePath
    // and started a new history. Sent once, from the load's thread.
    void historyUnreadable(const QString &asidePath);
    // data.db could not be opened, so the statement or load that needed it
    // did nothing. Sent from the thread that tried.
    void historyUnavailable(const QString &path, const QString &reason);

protected:
    void run() override;

private:
    // Where an open connection leads: data.db's path and its file.
    struct OpenedFile
    {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const OpenedFile &other) const
        {
            return path == other.path && device == other.device && inode == other.inode;
        }
    };

    QString connectionName() const;
    // The calling thread's kept connection, opened anew when data.db moved
    // with the cache folder or its file was set aside, replaced or removed.
    QSqlDatabase statementDatabase();
    static OpenedFile currentFile();
    void dropKeptConnections();
    QSqlDatabase openDatabase(const QString &connection);
    void closeDatabase(const QString &connection);
    void createTable(QSqlDatabase &db);
    void setAsideUnreadableHistory();
    void runStatement(QSqlDatabase &db, const QString &statement, const QVariantList &values);
    int countRows(QSqlDatabase &db, const QString &statement, int fallback);

    void loadAllData();
    bool askRestore(QSqlDatabase &db);
    void deliverRows(QSqlDatabase &db);
    bool waitForGui(const std::atomic<bool> &flag);

    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_keepUnfinished{false};
    std::atomic<bool> m_rowTaken{false};
    DLItemInfo m_row;
    int m_isfinished = 0;
    QString m_finishfilename;
    QString m_thumb;
    QString m_duration;
    QString m_size;
    QString m_extformat;
    int m_count = 0;
    int m_delivered = 0;
    // Serialises the statements; the load takes it per statement only, so a
    // statement from the GUI never waits for the GUI's own answer.
    QReadWriteLock m_lock;
    // The kept connections by name, with the file each was opened on.
    QHash<QString, OpenedFile> m_keptConnections;
    QMutex m_handshakeMutex;
    QWaitCondition m_handshakeChanged;
};
