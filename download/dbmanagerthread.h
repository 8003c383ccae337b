#pragma once

#include "download/dliteminfo.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;

// Owns the download history in data.db (table dldata). Its thread runs only the
// start-up load, which hands the rows one by one to the GUI thread; statements
// run in the caller's thread. Every thread uses a connection of its own, which
// stays open from one statement to the next while it still leads to the
// data.db of the current cache folder.
// A change that meets a passing trouble (another program's lock, a read-only
// file, a full disk) is kept, in order, and written by a writer thread of the
// history once the file takes it, and tried once more at the end; while
// changes are kept, later ones queue behind them. A link added meanwhile gets
// a provisional row number (negative), which its later changes use.
class DBManagerThread : public QThread
{
    Q_OBJECT

public:
    // One statement with its values, bound to the "?" placeholders in order.
    struct Statement
    {
        QString sql;
        QVariantList values;
        // Working files of the download that go once the statement is written.
        QStringList cachedFiles;
    };

    DBManagerThread();
    ~DBManagerThread() override;

    // Runs one statement; its values are bound to the "?" placeholders in order.
    // A statement that fails for good is logged and dropped; one that meets a
    // passing trouble is kept and written later.
    void execSql(const QString &statement, const QVariantList &values = QVariantList());
    void execSql(const Statement &statement);
    // Inserts the history row of a new link unless an unanalysed, unfinished
    // row of it exists that no item holds (heldRows); returns the rowid of that
    // row, a provisional (negative) one when the insert is kept for later, 0
    // when the history cannot be opened.
    qint64 addUrl(const QString &url, const QSet<qint64> &heldRows = QSet<qint64>());
    // Changes kept for a later write.
    int keptChanges() const;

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
    // A change could not be written now, for reason; it is kept. Sent from
    // the thread that tried, once per new reason.
    void historyWriteFailed(const QString &reason);
    // Writes succeed again and nothing is kept any more.
    void historyWritesResumed();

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

    // A row change, or the insert of a new link, for the data.db at path.
    struct Change
    {
        Statement statement;
        bool addsLink = false;
        QString addedUrl;
        QSet<qint64> heldRows;
        // The number the caller holds for the added link until it is written.
        qint64 provisionalRow = 0;
        QString path;
    };
    enum class Outcome { Done, Kept };

    QString connectionName() const;
    // The calling thread's kept connection to path, opened anew when data.db
    // moved with the cache folder or its file was set aside, replaced or
    // removed. Invalid, with trouble set, when the table cannot be made ready.
    QSqlDatabase statementDatabase(const QString &path, QSqlError &trouble);
    static OpenedFile fileAt(const QString &path);
    void dropKeptConnections();
    void dropConnection(const QString &connection);
    QSqlDatabase openDatabase(const QString &connection, const QString &path, QSqlError &trouble);
    void closeDatabase(const QString &connection);
    QSqlError prepareTable(QSqlDatabase &db);
    QSqlError addMissingColumns(QSqlDatabase &db);
    void setAsideUnreadableHistory();
    QSqlError runStatement(QSqlDatabase &db, const QString &statement, const QVariantList &values);
    int countRows(QSqlDatabase &db, const QString &statement, int fallback);

    // Under the write lock.
    void submit(Change change);
    Outcome write(const Change &change, qint64 *rowid = nullptr);
    qint64 insertRow(QSqlDatabase &db, const Change &change, QSqlError &trouble);
    qint64 resolvedRow(qint64 row) const;
    QVariantList resolvedValues(const QVariantList &values) const;
    Outcome settle(const Change &change, const QSqlError &trouble);
    void keep(Change change);
    void noteWritten();
    void noteTrouble(const QSqlError &trouble);
    void writeKeptChanges();
    void writeKeptChangesOnce();
    void stopWriter();

    void loadAllData();
    bool openForLoad(const QString &connection, QSqlDatabase &db);
    QSqlError readLastRowBeforeLoad(QSqlDatabase &db);
    // Runs attempt until it meets no passing trouble, saying the trouble
    // meanwhile; false when told to stop.
    bool retryUntilDone(const std::function<QSqlError()> &attempt);
    bool askRestore(QSqlDatabase &db);
    void deliverRows(QSqlDatabase &db);
    bool waitForGui(const std::atomic<bool> &flag);
    // The load waits out a passing trouble; false when told to stop.
    bool waitBeforeRetry();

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
    // The last row of the history when the load opened it: the restore
    // question and the delivered rows go up to it.
    qint64 m_lastRowBeforeLoad = 0;
    // The first row a link got while the load waited to read the file.
    qint64 m_firstRowAddedDuringLoad = 0;
    // Serialises the statements; the load takes it per statement only, so a
    // statement from the GUI never waits for the GUI's own answer.
    mutable QReadWriteLock m_lock;
    // The kept connections by name, with the file each was opened on.
    QHash<QString, OpenedFile> m_keptConnections;
    QMutex m_handshakeMutex;
    QWaitCondition m_handshakeChanged;

    // Under m_lock: the kept changes in order, the provisional rows already
    // written with their rowid, the trouble last said.
    QList<Change> m_kept;
    QHash<qint64, qint64> m_writtenRows;
    qint64 m_lastProvisionalRow = 0;
    QString m_trouble;
    std::unique_ptr<QThread> m_writer;
    bool m_stopWriting = false;
    QWaitCondition m_keptChanged;
};
