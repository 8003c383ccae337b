#include "download/history/dbmanagerthread.h"

#include "download/history/cachedfiles.h"
#include "download/history/historysqlite.h"
#include "services/folders.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace HistorySqlite;

namespace {

// An empty text is stored as '' (as a quoted literal would be), never as NULL,
// so that "md5=''" finds it again.
QVariant asStoredText(const QVariant &value)
{
    if (value.type() == QVariant::String && value.toString().isNull())
        return QString(QLatin1String(""));
    return value;
}

// The history is the user's alone: a new data.db is made 0600 before SQLite
// opens it (its journal files take the same mode).
void createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

DBManagerThread::DBManagerThread()
{
    m_folderRecords.setMaxThreadCount(1);
}

DBManagerThread::~DBManagerThread()
{
    requestInterruption();
    m_handshakeChanged.wakeAll();
    wait();
    m_folderRecords.waitForDone();
    stopWriter();
    writeKeptChangesOnce();
    dropKeptConnections();
}

// Called where no statement runs: under the write lock, or at the end. The
// connections are used under the lock only, so another thread may close them;
// removing the last handle of a connection closes it.
void DBManagerThread::dropKeptConnections()
{
    for (auto kept = m_keptConnections.cbegin(); kept != m_keptConnections.cend(); ++kept)
        QSqlDatabase::removeDatabase(kept.key());
    m_keptConnections.clear();
}

void DBManagerThread::dropConnection(const QString &connection)
{
    m_keptConnections.remove(connection);
    closeDatabase(connection);
}

QString DBManagerThread::getDBPath()
{
    return getDownloadTempFolder() + "/data.db";
}

QString DBManagerThread::connectionName() const
{
    return QStringLiteral("pomarel-history-%1-%2")
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()), 0, 16);
}

// A file that cannot be opened is said by historyUnavailable (unless quiet)
// and sets trouble to SQLite's reason, as does an opened file that cannot
// take the rows.
QSqlDatabase DBManagerThread::openDatabase(const QString &connection, const QString &path, QSqlError &trouble,
                                           int busyMs, bool quiet)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    makeDownloadTempFolder();
    createPrivateFile(path);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
    if (!db.open()) {
        qDebug() << db.lastError().text();
        qDebug() << "failed to connect.";
        if (!quiet)
            emit historyUnavailable(path, db.lastError().text());
        // A change meeting it is kept: a stick pulled out comes back.
        trouble = db.lastError();
        return db;
    }
    // WAL keeps the file whole when the program dies in the middle of a write;
    // a file held by another program stays as it is until a later open.
    QSqlQuery(QStringLiteral("PRAGMA journal_mode=WAL"), db);
    trouble = prepareTable(db);
    return db;
}

DBManagerThread::OpenedFile DBManagerThread::fileAt(const QString &path)
{
    OpenedFile file;
    file.path = path;
    struct stat info {};
    if (::stat(QFile::encodeName(file.path).constData(), &info) == 0) {
        file.device = info.st_dev;
        file.inode = info.st_ino;
    }
    return file;
}

// Opening data.db costs more than the statement itself (the disk is synced as
// its journal closes), so each thread keeps its connection. Called under the
// write lock.
QSqlDatabase DBManagerThread::statementDatabase(const QString &path, QSqlError &trouble)
{
    const QString connection = connectionName();
    const auto kept = m_keptConnections.constFind(connection);
    if (kept != m_keptConnections.cend()) {
        if (*kept == fileAt(path)) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (db.isOpen())
                return db;
        }
        dropConnection(connection);
    }
    {
        QSqlDatabase db = openDatabase(connection, path, trouble, statementBusyTimeoutMs);
        if (db.isOpen())
            learnIdentity(path, db);
        if (db.isOpen() && !trouble.isValid()) {
            m_keptConnections.insert(connection, fileAt(path));
            return db;
        }
    }
    closeDatabase(connection);
    return QSqlDatabase();
}

void DBManagerThread::closeDatabase(const QString &connection)
{
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

QSqlError DBManagerThread::runStatement(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        return query.lastError();
    for (const QVariant &value : values)
        query.addBindValue(asStoredText(value));
    if (!query.exec())
        return query.lastError();
    return QSqlError();
}

void DBManagerThread::execSql(const QString &statement, const QVariantList &values)
{
    Statement plain;
    plain.sql = statement;
    plain.values = values;
    execSql(plain);
}

void DBManagerThread::execSql(const Statement &statement)
{
    QWriteLocker locker(&m_lock);
    Change change;
    change.statement = statement;
    change.path = getDBPath();
    submit(change);
}

void DBManagerThread::execSql(const QList<Statement> &statements)
{
    QWriteLocker locker(&m_lock);
    QList<Change> changes;
    for (const Statement &statement : statements) {
        Change change;
        change.statement = statement;
        change.path = getDBPath();
        changes << change;
    }
    if (changes.isEmpty()
        || (keptChangesOf(changes.first().path).isEmpty() && writeTogether(changes) == Outcome::Done))
        return;
    for (Change &change : changes)
        keep(std::move(change));
}

qint64 DBManagerThread::addUrl(const QString &url, const QSet<qint64> &heldRows)
{
    QWriteLocker locker(&m_lock);
    Change change;
    change.addsLink = true;
    change.addedUrl = url;
    change.heldRows = heldRows;
    change.path = getDBPath();
    qint64 rowid = 0;
    if (keptChangesOf(change.path).isEmpty() && write(change, &rowid) == Outcome::Done)
        return rowid;
    change.provisionalRow = --m_lastProvisionalRow;
    keep(change);
    return change.provisionalRow;
}

int DBManagerThread::keptChanges() const
{
    QReadLocker locker(&m_lock);
    int count = 0;
    for (const auto &kept : m_keptChanges)
        count += kept.second->size();
    return count;
}

void DBManagerThread::updateFolderRecords(std::function<void()> work)
{
    m_folderRecords.start(QRunnable::create(std::move(work)));
}

// The first use of a history file in this run takes up what an earlier run
// kept for it, so that it lands before anything of this run.
KeptChanges &DBManagerThread::keptChangesOf(const QString &path)
{
    const auto found = m_keptChanges.find(path);
    if (found != m_keptChanges.end())
        return *found->second;
    auto kept = std::make_unique<KeptChanges>(path);
    m_lastProvisionalRow = std::min(m_lastProvisionalRow, kept->adoptJournal());
    KeptChanges &adopted = *m_keptChanges.emplace(path, std::move(kept)).first->second;
    if (!adopted.isEmpty())
        wakeWriter();
    return adopted;
}

// A change never overtakes one kept before it for the same file.
void DBManagerThread::submit(Change change)
{
    if (keptChangesOf(change.path).isEmpty() && write(change) == Outcome::Done)
        return;
    keep(std::move(change));
}

DBManagerThread::Outcome DBManagerThread::write(const Change &change, qint64 *rowid)
{
    QSqlError trouble;
    {
        QSqlDatabase db = statementDatabase(change.path, trouble);
        const QHash<qint64, qint64> &writtenRows = keptChangesOf(change.path).writtenRows();
        if (db.isOpen() && change.addsLink) {
            bool inserted = false;
            const qint64 row = insertRow(db, change, writtenRows, trouble, &inserted);
            if (rowid)
                *rowid = row;
            if (inserted)
                noteAddedDuringLoad(row);
        } else if (db.isOpen()) {
            trouble = runChange(db, change, writtenRows, false);
        }
    }
    return settle(change, trouble);
}

// A statement that fails for good is dropped and the others go on, as one
// by one; a passing trouble undoes them all.
DBManagerThread::Outcome DBManagerThread::writeTogether(const QList<Change> &changes)
{
    QSqlError trouble;
    QSqlError failedForGood;
    {
        QSqlDatabase db = statementDatabase(changes.first().path, trouble);
        const QHash<qint64, qint64> &writtenRows = keptChangesOf(changes.first().path).writtenRows();
        if (db.isOpen())
            trouble = runStatement(db, QStringLiteral("BEGIN IMMEDIATE"), {});
        for (auto change = changes.cbegin(); db.isOpen() && !trouble.isValid() && change != changes.cend(); ++change) {
            const QSqlError failed = runChange(db, *change, writtenRows, false);
            if (isPassingTrouble(failed))
                trouble = failed;
            else if (failed.isValid())
                failedForGood = failed;
        }
        if (db.isOpen() && !trouble.isValid())
            trouble = runStatement(db, QStringLiteral("COMMIT"), {});
        if (db.isOpen() && trouble.isValid())
            runStatement(db, QStringLiteral("ROLLBACK"), {});
    }
    if (settle(changes.first(), trouble.isValid() ? trouble : failedForGood) == Outcome::Kept)
        return Outcome::Kept;
    for (auto change = changes.cbegin() + 1; change != changes.cend(); ++change)
        removeCachedFiles(change->statement.cachedFiles);
    return Outcome::Done;
}

// Two items on one row would write, finish and delete each other's download.
qint64 DBManagerThread::insertRow(QSqlDatabase &db, const Change &change, const QHash<qint64, qint64> &writtenRows,
                                  QSqlError &trouble, bool *inserted)
{
    QSet<qint64> held;
    for (qint64 row : change.heldRows)
        held.insert(resolvedRow(writtenRows, row));
    QSqlQuery query(db);
    query.prepare("select rowid from dldata where url=? and md5='' and isfinished != '1'");
    query.addBindValue(change.addedUrl);
    if (!query.exec()) {
        trouble = query.lastError();
        return 0;
    }
    while (query.next()) {
        if (!held.contains(query.value(0).toLongLong()))
            return query.value(0).toLongLong();
    }
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO dldata (url,md5,isfinished,issubtitle,progress) values(?,'','0','0','0')");
    insert.addBindValue(change.addedUrl);
    if (!insert.exec()) {
        trouble = insert.lastError();
        return 0;
    }
    if (inserted)
        *inserted = true;
    return insert.lastInsertId().toLongLong();
}

QSqlError DBManagerThread::runChange(QSqlDatabase &db, const Change &change,
                                     const QHash<qint64, qint64> &writtenRows, bool kept)
{
    if (!change.askedRows.isEmpty())
        return deleteAskedRows(db, change.askedRows);
    QVariantList values = resolvedValues(writtenRows, change.statement.values);
    if (!kept || !change.statement.namesRow)
        return change.statement.sql.isEmpty() ? QSqlError() : runStatement(db, change.statement.sql, values);
    values << change.statement.rowUrl << change.statement.rowMd5;
    return runStatement(db, change.statement.sql + " and ifnull(url,'')=? and ifnull(md5,'')=?", values);
}

// One transaction (a savepoint within a batch's), however many rows.
QSqlError DBManagerThread::deleteAskedRows(QSqlDatabase &db, const QList<HistoryRowName> &rows)
{
    QSqlError trouble = runStatement(db, "SAVEPOINT askedrows", {});
    for (auto row = rows.cbegin(); row != rows.cend() && !trouble.isValid(); ++row) {
        trouble = runStatement(
            db, "DELETE FROM dldata WHERE rowid=? and ifnull(url,'')=? and ifnull(md5,'')=? and isfinished='0'",
            {row->rowid, row->url, row->md5});
    }
    if (trouble.isValid()) {
        runStatement(db, "ROLLBACK TO askedrows", {});
        runStatement(db, "RELEASE askedrows", {});
        return trouble;
    }
    return runStatement(db, "RELEASE askedrows", {});
}

void DBManagerThread::noteAddedDuringLoad(qint64 row)
{
    if (m_lastRowBeforeLoad < 0 && m_firstRowAddedDuringLoad == 0)
        m_firstRowAddedDuringLoad = row;
}

// A change that failed for good is dropped; its cached files go as they
// did before there was a history to wait for.
DBManagerThread::Outcome DBManagerThread::settle(const Change &change, const QSqlError &trouble)
{
    if (trouble.isValid()) {
        noteTrouble(trouble);
        if (isPassingTrouble(trouble)) {
            // Opened anew at the next try: a connection opened read-only stays so.
            dropConnection(connectionName());
            return Outcome::Kept;
        }
    } else {
        noteWritten();
    }
    removeCachedFiles(change.statement.cachedFiles);
    return Outcome::Done;
}
