#pragma once

#include "download/history/dliteminfo.h"
#include "download/history/historychange.h"
#include "download/history/itemfinishrecord.h"
#include "download/history/keptchanges.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QVariantList>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QSqlDatabase;
class QSqlError;
class UnlistedDownloads;

// Owns the download history in data.db (table dldata). Its thread runs only the
// start-up load, which hands the rows one by one to the GUI thread; statements
// run in the caller's thread. Every thread uses a connection of its own, which
// stays open from one statement to the next while it still leads to the
// data.db of the current cache folder.
// A change that meets a passing trouble (another program's lock, a read-only
// file, a full disk, a file that cannot be opened) is kept for its history
// file, in order, in a journal that outlives the program, and written in
// batches by a writer thread of the history once the file takes it; a later
// change of that file queues behind it, while the changes of any other
// history file go on. What an earlier run kept is taken up when its history is
// next used, at the latest by the load.
// A link added meanwhile gets a provisional row number (negative), which its
// later changes use.
// Each history file holds an identity of its own, made when it first takes a
// write, and the sequence numbers of the kept changes it took, written in the
// same transaction: a kept change lands only in the history it was kept for,
// on the download it names, and only once. The history of an earlier version
// is listed at once, held by another program or not. The load lists a
// download as finished when its item folder records the finish, whatever the
// history says, and gives back the row of a saved download it lost.
class DBManagerThread : public QThread
{
    Q_OBJECT

public:
    using Statement = HistoryStatement;

    DBManagerThread();
    ~DBManagerThread() override;

    // Runs one statement; its values are bound to the "?" placeholders in order.
    // A statement that fails for good is logged and dropped; one that meets a
    // passing trouble is kept and written later.
    void execSql(const QString &statement, const QVariantList &values = QVariantList());
    void execSql(const Statement &statement);
    // Runs the statements in one transaction; while the history cannot take
    // them, each is kept in order as execSql keeps one.
    void execSql(const QList<Statement> &statements);
    // Inserts the history row of a new link unless an unanalysed, unfinished
    // row of it exists that no item holds (heldRows); returns the rowid of that
    // row, a provisional (negative) one when the insert is kept for later, 0
    // when the history cannot be opened.
    qint64 addUrl(const QString &url, const QSet<qint64> &heldRows = QSet<qint64>());
    // Changes kept for a later write, of every history file.
    int keptChanges() const;
    // Runs work on the history's own thread for item folders' records, one
    // after the other: a synced write of a thousand records never holds the
    // window nor the load. The history's end waits for it.
    void updateFolderRecords(std::function<void()> work);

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

    // Takes what the downloads of the rows refused at the restore question
    // left in the cache folder. The load calls it once, on its thread, while
    // no tool runs.
    using RefusedDownloadRemover =
        std::function<void(const QString &cacheFolder, const QList<HistoryRowName> &rows)>;
    void setRefusedDownloadRemover(RefusedDownloadRemover remover);
    // Does the rest of the finish of a download that the load finishes from
    // its item folder's record of a move into the save folder, on the load's
    // thread, before that finish is recorded.
    void setPlacementFinisher(ItemFinishRecord::PlacementFinisher finisher);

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
    // A kept change could not be made durable in the journal at journalPath:
    // the program's end would lose it. Sent once until it is durable or written.
    void keptChangesNotDurable(const QString &journalPath);
    void keptChangesDurable();
    // The load has delivered the history's own rows; what item folders give
    // back follows. Sent from the load's thread.
    void historyRowsListed();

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

    using Change = HistoryChange;
    enum class Outcome { Done, Kept };
    // What the history took of one journal's kept changes: the last sequence
    // number, and the rows its provisional rows were written as.
    struct JournalTaken
    {
        qint64 sequence = 0;
        QHash<qint64, qint64> rows;
    };
    // What one transaction of kept changes did: the provisional rows it wrote,
    // the changes it set aside for belonging to another history, the last
    // sequence number it covered, and what it took of each earlier journal
    // whose changes were taken into this one (in that journal's numbers).
    struct BatchResult
    {
        QHash<qint64, qint64> rows;
        QList<Change> setAside;
        qint64 lastSequence = 0;
        qint64 firstAddedRow = 0;
        QHash<QString, JournalTaken> earlierTaken;
    };

    QString connectionName() const;
    // The calling thread's kept connection to path, opened anew when data.db
    // moved with the cache folder or its file was set aside, replaced or
    // removed. Invalid, with trouble set, when the table cannot be made ready.
    QSqlDatabase statementDatabase(const QString &path, QSqlError &trouble);
    static OpenedFile fileAt(const QString &path);
    void dropKeptConnections();
    void dropConnection(const QString &connection);
    // Gives up on another program's lock after busyMs. A file that cannot be
    // opened is said by historyUnavailable unless quiet.
    QSqlDatabase openDatabase(const QString &connection, const QString &path, QSqlError &trouble, int busyMs,
                              bool quiet = false);
    void closeDatabase(const QString &connection);
    QSqlError prepareTable(QSqlDatabase &db);
    QSqlError addMissingColumns(QSqlDatabase &db);
    // The tables of the file's identity and of the kept changes it took.
    QSqlError prepareKeepingTables(QSqlDatabase &db);
    // Empty for a file that has none yet (an older, read-only one).
    static QString readIdentity(QSqlDatabase &db);
    void learnIdentity(const QString &path, QSqlDatabase &db);
    void setAsideUnreadableHistory();
    QSqlError runStatement(QSqlDatabase &db, const QString &statement, const QVariantList &values);

    // Under the write lock.
    KeptChanges &keptChangesOf(const QString &path);
    void submit(Change change);
    Outcome write(const Change &change, qint64 *rowid = nullptr);
    Outcome writeTogether(const QList<Change> &changes);
    qint64 insertRow(QSqlDatabase &db, const Change &change, const QHash<qint64, qint64> &writtenRows,
                     QSqlError &trouble, bool *inserted = nullptr);
    void noteAddedDuringLoad(qint64 row);
    // A kept change is guarded by the row it names; a "No" removes each row
    // asked about only as it stood.
    QSqlError runChange(QSqlDatabase &db, const Change &change, const QHash<qint64, qint64> &writtenRows,
                        bool kept);
    QSqlError deleteAskedRows(QSqlDatabase &db, const QList<HistoryRowName> &rows);
    Outcome settle(const Change &change, const QSqlError &trouble);
    void keep(Change change);
    void noteDurability();
    void wakeWriter();
    void noteWritten();
    void noteTrouble(const QSqlError &trouble);
    bool anyKept() const;
    QString nextDuePath() const;

    // Catching up, one at a time (m_catchUpMutex), without the write lock but
    // for a moment per batch: the window's statements never wait for it.
    void writeKeptChanges();
    // Writes what path keeps, batch by batch, until nothing is kept or a
    // trouble stops it; true when nothing is kept any more.
    bool catchUp(const QString &path);
    // One transaction; trouble set when a passing trouble undid it.
    BatchResult writeBatch(QSqlDatabase &db, const QList<Change> &batch, const QString &journal,
                           QHash<qint64, qint64> writtenRows, QSqlError &trouble);
    BatchResult writeBatchChanges(QSqlDatabase &db, const QList<Change> &batch, const QString &journal,
                                  QHash<qint64, qint64> writtenRows, QSqlError &trouble);
    static bool isSupersededLater(const QList<Change> &batch, int index);
    // The history's own record of what it took from journal.
    static JournalTaken takenFrom(QSqlDatabase &db, const QString &journal);
    // True when the history took change before: under the journal that keeps
    // it (taken), or under the earlier journal it was first kept in (read
    // into earlier once). row is then the row its link got, if it adds one.
    static bool wasTaken(QSqlDatabase &db, const Change &change, const JournalTaken &taken,
                         QHash<QString, JournalTaken> &earlier, qint64 &row);
    // The numbers of the changes kept that the history took before.
    static QSet<qint64> takenChanges(QSqlDatabase &db, const KeptChanges &kept);
    // Records, in the batch's transaction, what it took of journal. What it
    // took of an earlier journal is recorded under that journal's identity
    // too, so that no version writes it again.
    QSqlError recordTaken(QSqlDatabase &db, const QString &journal, const JournalTaken &taken);
    // False when the changes set aside could not be kept.
    bool settleBatch(const QString &path, const QList<Change> &batch, const BatchResult &result);
    void writeKeptChangesOnce();
    void stopWriter();

    void loadAllData();
    bool openForLoad(const QString &connection, QSqlDatabase &db);
    QSqlError readLastRowBeforeLoad(QSqlDatabase &db);
    // Runs attempt until it meets no passing trouble, saying the trouble
    // meanwhile; false when told to stop.
    bool retryUntilDone(const std::function<QSqlError()> &attempt);
    bool askRestore(QSqlDatabase &db, const QString &path);
    // The unfinished rows to ask about; those whose item folder records the
    // finish are finished in the history instead.
    void findAskedRows(QSqlDatabase &db, const QString &path, qint64 lastAskedRow);
    // The unfinished rows up to lastRow with their names; under the write lock.
    static QSqlError readUnfinishedRows(QSqlDatabase &db, qint64 lastRow,
                                        QList<QPair<HistoryRowName, QString>> &rows);
    void finishRecordedDownload(const QString &path, const HistoryRowName &row, const QString &name,
                                const QString &file);
    // Under the write lock, before an earlier version's kept "No" can be
    // written or answered: it names the rows it asked about, those
    // unfinished up to its row whose item folder records no finish.
    QSqlError nameEarlierRemovals(QSqlDatabase &db, const QString &path);
    // Downloads whose item folder keeps a finish the history never took:
    // their rows are written again once the history's own rows are
    // delivered, and delivered as finished. Read first, as cheap as the index
    // of such folders: how many there may be; an index made again from every
    // item folder is made after the history's own rows are listed.
    int readUnlistedFinishes(UnlistedDownloads &unlisted);
    void findUnlistedDownloads(QSqlDatabase &db, const QString &path, UnlistedDownloads &unlisted);
    bool isNamedByKeptChange(const QString &path, const DLItemInfo &info);
    static QString finishKey(const DLItemInfo &info);
    static QSet<QString> finishedDownloads(QSqlDatabase &db);
    void restoreUnlistedRows(const QString &path);
    bool writeRestoredRows(const QString &path);
    bool insertRestoredRows(QSqlDatabase &db, QSqlError &trouble);
    void restoreUnlistedRow(DLItemInfo &info);
    void deliverUnlisted();
    // The marks of the finishes the history holds now go, and the index
    // forgets the folders that keep none.
    void settleUnlistedInBackground(const UnlistedDownloads &unlisted);
    // A finish kept for later is kept by its item folder too, until the
    // history takes it.
    void markUnlistedFinish(const Change &change);
    void clearUnlistedFinishes(const QList<Change> &written);
    void removeAskedRows(const QString &path);
    int countDeliveredRows(QSqlDatabase &db);
    void deliverRows(QSqlDatabase &db);
    void deliverKeptLinks();
    // Delivers a row the history does not hold yet as finished with texts.
    bool deliverFinished(const DLItemInfo &row, const QVariantList &texts);
    // Hands m_row and its texts to the GUI; false when told to stop.
    bool deliver();
    // A row kept as finished is told as finished with its kept texts.
    void applyKeptFinish(const QVariantList &texts);
    bool waitForGui(const std::atomic<bool> &flag);
    // The load waits out a passing trouble; false when told to stop.
    bool waitBeforeRetry();

    RefusedDownloadRemover m_removeRefusedDownload;
    ItemFinishRecord::PlacementFinisher m_finishPlacement;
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
    // Read by the load: the rows that kept changes or item folders finish,
    // the rows asked about, the rows left out (removed by a "No" or by kept
    // changes), the links of earlier runs finished before the history took
    // them, the downloads whose row is given back from their item folder,
    // those whose folder's mark can go (the history holds their row), and the
    // kept changes the history had taken when it was read.
    QHash<qint64, QVariantList> m_keptFinishes;
    QList<HistoryRowName> m_askedRows;
    QSet<qint64> m_leftOutRows;
    QList<KeptFinishedLink> m_keptLinks;
    QList<DLItemInfo> m_unlisted;
    QList<DLItemInfo> m_settledUnlisted;
    QThreadPool m_folderRecords;
    QSet<qint64> m_takenBeforeLoad;
    // Serialises the statements; the load takes it per statement only, so a
    // statement from the GUI never waits for the GUI's own answer.
    mutable QReadWriteLock m_lock;
    // The kept connections by name, with the file each was opened on.
    QHash<QString, OpenedFile> m_keptConnections;
    QMutex m_handshakeMutex;
    QWaitCondition m_handshakeChanged;

    // Under m_lock: the kept changes of each history file, the lowest
    // provisional row handed out, the trouble last said.
    std::map<QString, std::unique_ptr<KeptChanges>> m_keptChanges;
    qint64 m_lastProvisionalRow = 0;
    QString m_trouble;
    bool m_notDurable = false;
    std::unique_ptr<QThread> m_writer;
    bool m_stopWriting = false;
    QWaitCondition m_keptChanged;
    QMutex m_catchUpMutex;
};
