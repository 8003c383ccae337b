#include "download/dbmanagerthread.h"

#include "download/cachedfiles.h"
#include "download/downloadhistory.h"
#include "download/downloadleftovers.h"
#include "download/itemfinishrecord.h"
#include "services/folders.h"
#include "services/formatting.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char createTableStatement[] =
    "CREATE TABLE dldata (autoid int auto_increment primary key, url varchar(2048), formatid varchar(32),"
    "frame varchar(32),name varchar(1024),dlfolder varchar(1024),savepath varchar(1024),"
    "convertformat varchar(64),issubtitle int,subtitlelang varchar(64),progress int,isfinished int,"
    "isenabled int,md5 varchar(64),finishfilename varchar(2048),thumb varchar(1024),duration varchar(64),"
    "size varchar(64),extformat varchar(64))";

// Beside dldata, never in it, so that an older version reads the file as it
// always did: the file's own identity, and the kept changes it took from
// each journal (the last sequence number, and the rows its links got).
const char identityTableStatement[] = "CREATE TABLE IF NOT EXISTS historyidentity (identity varchar(64))";
const char takenTableStatement[] =
    "CREATE TABLE IF NOT EXISTS keptchangestaken (journal varchar(64) primary key, taken int)";
const char takenRowsTableStatement[] =
    "CREATE TABLE IF NOT EXISTS keptchangesrows (journal varchar(64), provisional int, row int)";

// A statement that meets another program's lock gives up this soon, and the
// change is kept for later; the window's own statements sooner still.
const int busyTimeoutMs = 200;
const int statementBusyTimeoutMs = 50;
const unsigned long handshakePollMs = 100;
// Kept changes and a held-up load are tried again this often.
const unsigned long retryPauseMs = 500;
// How often the writer looks whether a file's pause is over.
const unsigned long duePollMs = 100;
// Kept changes written in one transaction: few enough that a statement of
// the window meeting it waits a moment only.
const int batchSize = 64;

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

int primaryCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

// SQLite's own verdict on a file that is no history: not a database at all
// (26), or a damaged one (11).
bool isUnreadableDatabase(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == 26 || code == 11;
}

// A trouble that goes by itself or by the user's hand: another program's
// lock (5, 6), a read-only file (8), a disk error (10), a full disk (13), a
// journal that cannot be made (14).
bool isPassingTrouble(const QSqlError &error)
{
    static const QSet<int> passing{5, 6, 8, 10, 13, 14};
    return error.isValid() && passing.contains(primaryCode(error));
}

bool isReadOnlyFile(const QSqlError &error)
{
    return error.isValid() && primaryCode(error) == 8;
}

// 1 when the file holds dldata, 0 when not.
QSqlError countHistoryTables(QSqlDatabase &db, int &tables)
{
    QSqlQuery query(db);
    if (!query.exec("select count(*) from sqlite_master where type='table' and name='dldata'"))
        return query.lastError();
    if (query.next())
        tables = query.value(0).toInt();
    return QSqlError();
}

// The rows of a history are read as it stands whatever keeps it from
// taking a write: another program holding it, a read-only file, a full disk.
bool isReadableAsItStands(QSqlDatabase &db, const QSqlError &trouble)
{
    int tables = 0;
    return isReadOnlyFile(trouble)
           || (isPassingTrouble(trouble) && !countHistoryTables(db, tables).isValid() && tables > 0);
}

// The columns the program writes, as "name type", from the CREATE statement;
// autoid is never written.
QStringList writtenColumns()
{
    const QString statement = QLatin1String(createTableStatement);
    const int open = statement.indexOf('(');
    QStringList columns = statement.mid(open + 1, statement.lastIndexOf(')') - open - 1).split(',');
    columns.removeFirst();
    for (QString &column : columns)
        column = column.trimmed();
    return columns;
}

} // namespace

DBManagerThread::DBManagerThread() = default;

DBManagerThread::~DBManagerThread()
{
    requestInterruption();
    m_handshakeChanged.wakeAll();
    wait();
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

// Creates dldata when it is missing, and gives an older one the columns it lacks.
QSqlError DBManagerThread::prepareTable(QSqlDatabase &db)
{
    int tables = -1;
    QSqlError trouble = countHistoryTables(db, tables);
    if (trouble.isValid())
        return trouble;
    trouble = tables == 0 ? runStatement(db, createTableStatement, {}) : addMissingColumns(db);
    return trouble.isValid() ? trouble : prepareKeepingTables(db);
}

// Each statement writes only when something is missing, so a file another
// program holds is still read.
QSqlError DBManagerThread::prepareKeepingTables(QSqlDatabase &db)
{
    if (!readIdentity(db).isEmpty())
        return QSqlError();
    for (const char *statement : {identityTableStatement, takenTableStatement, takenRowsTableStatement}) {
        const QSqlError trouble = runStatement(db, statement, {});
        if (trouble.isValid())
            return trouble;
    }
    return runStatement(db, "INSERT INTO historyidentity (identity) values(?)",
                        {QUuid::createUuid().toString(QUuid::WithoutBraces)});
}

QString DBManagerThread::readIdentity(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (query.exec("select identity from historyidentity limit 1") && query.next())
        return query.value(0).toString();
    return QString();
}

// Under the write lock: a change kept from now on belongs to this file.
void DBManagerThread::learnIdentity(const QString &path, QSqlDatabase &db)
{
    const QString identity = readIdentity(db);
    if (!identity.isEmpty())
        keptChangesOf(path).setHistoryIdentity(identity);
}

QSqlError DBManagerThread::addMissingColumns(QSqlDatabase &db)
{
    QSet<QString> present;
    {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(dldata)")))
            return info.lastError();
        while (info.next())
            present.insert(info.value(1).toString().toLower());
    }
    for (const QString &column : writtenColumns()) {
        if (present.contains(column.section(' ', 0, 0).toLower()))
            continue;
        const QSqlError trouble = runStatement(db, "ALTER TABLE dldata ADD COLUMN " + column, {});
        if (trouble.isValid())
            return trouble;
    }
    return QSqlError();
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

void DBManagerThread::keep(Change change)
{
    keptChangesOf(change.path).keep(std::move(change));
    noteDurability();
    wakeWriter();
}

void DBManagerThread::noteDurability()
{
    const auto notDurable = std::find_if(m_keptChanges.cbegin(), m_keptChanges.cend(),
                                         [](const auto &kept) { return !kept.second->isDurable(); });
    if ((notDurable != m_keptChanges.cend()) == m_notDurable)
        return;
    m_notDurable = !m_notDurable;
    if (m_notDurable)
        emit keptChangesNotDurable(notDurable->second->journalPath());
    else
        emit keptChangesDurable();
}

void DBManagerThread::wakeWriter()
{
    if (!m_writer) {
        m_writer.reset(QThread::create([this] { writeKeptChanges(); }));
        m_writer->start();
    }
    m_keptChanged.wakeAll();
}

bool DBManagerThread::anyKept() const
{
    return std::any_of(m_keptChanges.cbegin(), m_keptChanges.cend(),
                       [](const auto &kept) { return !kept.second->isEmpty(); });
}

QString DBManagerThread::nextDuePath() const
{
    for (const auto &kept : m_keptChanges) {
        if (!kept.second->isEmpty() && kept.second->isDue())
            return kept.first;
    }
    return QString();
}

void DBManagerThread::noteWritten()
{
    if (m_trouble.isEmpty() || anyKept())
        return;
    m_trouble.clear();
    emit historyWritesResumed();
}

void DBManagerThread::noteTrouble(const QSqlError &trouble)
{
    qDebug() << "history statement failed:" << trouble.text();
    // SQLite's own words say why; the driver's only which call it was.
    const QString reason = trouble.databaseText().isEmpty() ? trouble.text() : trouble.databaseText();
    if (reason == m_trouble)
        return;
    m_trouble = reason;
    emit historyWriteFailed(m_trouble);
}

// The writer thread: each history file's kept changes, a file whose trouble
// lasts tried again after a pause while the others go on.
void DBManagerThread::writeKeptChanges()
{
    forever {
        QString path;
        {
            QWriteLocker locker(&m_lock);
            while (!m_stopWriting && (path = nextDuePath()).isEmpty())
                m_keptChanged.wait(&m_lock, anyKept() ? duePollMs : ULONG_MAX);
            if (m_stopWriting)
                return;
        }
        catchUp(path);
    }
}

bool DBManagerThread::catchUp(const QString &path)
{
    QMutexLocker catchingUp(&m_catchUpMutex);
    {
        QReadLocker locker(&m_lock);
        if (m_keptChanges.at(path)->isEmpty())
            return true;
    }
    const QString connection = connectionName() + QStringLiteral("-catch-up");
    bool done = false;
    {
        QSqlError trouble;
        // A file that cannot be opened now (a stick taken out) keeps its changes.
        QSqlDatabase db = openDatabase(connection, path, trouble, busyTimeoutMs, true);
        forever {
            QList<Change> batch;
            QHash<qint64, qint64> writtenRows;
            QString journal;
            {
                QWriteLocker locker(&m_lock);
                KeptChanges &kept = keptChangesOf(path);
                kept.retryJournal();
                noteDurability();
                if (kept.isEmpty()) {
                    done = true;
                    break;
                }
                if (db.isOpen() && !trouble.isValid())
                    trouble = nameEarlierRemovals(db, path);
                if (!db.isOpen() || trouble.isValid()) {
                    if (trouble.isValid())
                        noteTrouble(trouble);
                    kept.retryAfter(retryPauseMs);
                    break;
                }
                batch = kept.changes().mid(0, batchSize);
                writtenRows = kept.writtenRows();
                journal = kept.journalIdentity();
            }
            const BatchResult result = writeBatch(db, batch, journal, writtenRows, trouble);
            if (!trouble.isValid() && !settleBatch(path, batch, result))
                break;
        }
    }
    closeDatabase(connection);
    return done;
}

// A progress save is needless when a later one of the same row follows with
// nothing between that may read or change that row.
bool DBManagerThread::isSupersededLater(const QList<Change> &batch, int index)
{
    const Change &change = batch.at(index);
    if (change.statement.kind != Statement::Kind::Progress)
        return false;
    for (int later = index + 1; later < batch.size(); ++later) {
        const Change &next = batch.at(later);
        if (next.addsLink || (next.row() != 0 && next.row() != change.row()))
            continue;
        return next.row() == change.row() && next.statement.kind == Statement::Kind::Progress;
    }
    return false;
}

DBManagerThread::BatchResult DBManagerThread::writeBatch(QSqlDatabase &db, const QList<Change> &batch,
                                                         const QString &journal, QHash<qint64, qint64> writtenRows,
                                                         QSqlError &trouble)
{
    QSqlQuery transaction(db);
    if (!transaction.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        trouble = transaction.lastError();
        return {};
    }
    BatchResult result = writeBatchChanges(db, batch, journal, writtenRows, trouble);
    if (!trouble.isValid() && transaction.exec(QStringLiteral("COMMIT")))
        return result;
    if (!trouble.isValid())
        trouble = transaction.lastError();
    transaction.exec(QStringLiteral("ROLLBACK"));
    return {};
}

// A change the history took before (a stop between its commit and the
// journal's mark) is skipped; one kept for another history is set aside.
DBManagerThread::BatchResult DBManagerThread::writeBatchChanges(QSqlDatabase &db, const QList<Change> &batch,
                                                                const QString &journal,
                                                                QHash<qint64, qint64> writtenRows, QSqlError &trouble)
{
    BatchResult result;
    const qint64 taken = takenSequence(db, journal, &writtenRows);
    const QString identity = readIdentity(db);
    bool written = false;
    for (int index = 0; index < batch.size(); ++index) {
        const Change &change = batch.at(index);
        result.lastSequence = std::max(result.lastSequence, change.sequence);
        if (change.sequence <= taken || isSupersededLater(batch, index))
            continue;
        if (!change.historyIdentity.isEmpty() && change.historyIdentity != identity) {
            result.setAside << change;
            continue;
        }
        written = true;
        QSqlError failed;
        if (change.addsLink) {
            bool inserted = false;
            const qint64 row = insertRow(db, change, writtenRows, failed, &inserted);
            if (row > 0 && change.provisionalRow != 0) {
                writtenRows.insert(change.provisionalRow, row);
                result.rows.insert(change.provisionalRow, row);
            }
            if (inserted && !change.fromEarlierRun && result.firstAddedRow == 0)
                result.firstAddedRow = row;
        } else {
            failed = runChange(db, change, writtenRows, true);
        }
        if (isPassingTrouble(failed)) {
            trouble = failed;
            return {};
        }
        if (failed.isValid())
            qDebug() << "history statement failed:" << failed.text();
    }
    if (written)
        trouble = recordTaken(db, journal, result);
    return result;
}

qint64 DBManagerThread::takenSequence(QSqlDatabase &db, const QString &journal, QHash<qint64, qint64> *writtenRows)
{
    QSqlQuery rows(db);
    rows.prepare("select provisional,row from keptchangesrows where journal=?");
    rows.addBindValue(journal);
    if (writtenRows && rows.exec()) {
        while (rows.next())
            writtenRows->insert(rows.value(0).toLongLong(), rows.value(1).toLongLong());
    }
    QSqlQuery query(db);
    query.prepare("select taken from keptchangestaken where journal=?");
    query.addBindValue(journal);
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

QSqlError DBManagerThread::recordTaken(QSqlDatabase &db, const QString &journal, const BatchResult &result)
{
    QSqlError trouble = runStatement(db, "INSERT OR REPLACE INTO keptchangestaken (journal,taken) values(?,?)",
                                     {journal, result.lastSequence});
    for (auto row = result.rows.cbegin(); row != result.rows.cend() && !trouble.isValid(); ++row) {
        trouble = runStatement(db, "INSERT INTO keptchangesrows (journal,provisional,row) values(?,?,?)",
                               {journal, row.key(), row.value()});
    }
    return trouble;
}

// Written changes are marked only once those set aside are safe in their
// own file; until then a retry skips what the history took.
bool DBManagerThread::settleBatch(const QString &path, const QList<Change> &batch, const BatchResult &result)
{
    QSet<qint64> setAside;
    for (const Change &change : result.setAside)
        setAside.insert(change.sequence);
    {
        QWriteLocker locker(&m_lock);
        KeptChanges &kept = keptChangesOf(path);
        if (!setAside.isEmpty() && !kept.setAside(result.setAside)) {
            kept.retryAfter(retryPauseMs);
            return false;
        }
        kept.markWritten(result.lastSequence, result.rows);
        if (result.firstAddedRow > 0)
            noteAddedDuringLoad(result.firstAddedRow);
        noteWritten();
        noteDurability();
    }
    for (const Change &change : batch) {
        if (!setAside.contains(change.sequence))
            removeCachedFiles(change.statement.cachedFiles);
    }
    return true;
}

void DBManagerThread::stopWriter()
{
    {
        QWriteLocker locker(&m_lock);
        m_stopWriting = true;
        m_keptChanged.wakeAll();
    }
    if (m_writer)
        m_writer->wait();
}

// The last chance before the program ends; what still cannot be written
// waits in its journal for the next start.
void DBManagerThread::writeKeptChangesOnce()
{
    QStringList paths;
    {
        QReadLocker locker(&m_lock);
        for (const auto &kept : m_keptChanges) {
            if (!kept.second->isEmpty())
                paths << kept.first;
        }
    }
    for (const QString &path : qAsConst(paths)) {
        if (catchUp(path))
            continue;
        QReadLocker locker(&m_lock);
        qWarning() << m_keptChanges.at(path)->size() << "changes of the download history" << path
                   << "could not be written:" << m_trouble << "; they are kept for the next start";
    }
}

void DBManagerThread::answerRestore(bool keepUnfinished)
{
    QMutexLocker locker(&m_handshakeMutex);
    m_keepUnfinished.store(keepUnfinished, std::memory_order_release);
    m_answered.store(true, std::memory_order_release);
    m_handshakeChanged.wakeAll();
}

void DBManagerThread::takeRow()
{
    QMutexLocker locker(&m_handshakeMutex);
    m_rowTaken.store(true, std::memory_order_release);
    m_handshakeChanged.wakeAll();
}

bool DBManagerThread::waitForGui(const std::atomic<bool> &flag)
{
    QMutexLocker locker(&m_handshakeMutex);
    while (!flag.load(std::memory_order_acquire)) {
        if (isInterruptionRequested())
            return false;
        m_handshakeChanged.wait(&m_handshakeMutex, handshakePollMs);
    }
    return true;
}

void DBManagerThread::run()
{
    loadAllData();
}

// A data.db that SQLite cannot read is kept aside under a dated name, never
// deleted or written over, and a new history starts in its place.
void DBManagerThread::setAsideUnreadableHistory()
{
    const QString path = getDBPath();
    if (!QFile::exists(path))
        return;
    const QString connection = connectionName() + QStringLiteral("-check");
    bool unreadable = false;
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (db.open()) {
            QSqlQuery check(db);
            if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
                unreadable = isUnreadableDatabase(check.lastError());
                reason = check.lastError().text();
            } else if (check.next() && check.value(0).toString() != QLatin1String("ok")) {
                unreadable = true;
                reason = check.value(0).toString();
            }
        }
    }
    closeDatabase(connection);
    if (!unreadable)
        return;
    const QString aside = path + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (!QFile::rename(path, aside)) {
        qDebug() << "history" << path << "is unreadable (" << reason << ") and cannot be moved aside";
        return;
    }
    for (const char *journal : {"-wal", "-shm"})
        QFile::rename(path + QLatin1String(journal), aside + QLatin1String(journal));
    qDebug() << "history" << path << "is unreadable (" << reason << "); kept as" << aside
             << "and a new history started";
    emit historyUnreadable(aside);
}

void DBManagerThread::loadAllData()
{
    const QString path = getDBPath();
    const QString connection = connectionName() + QStringLiteral("-load");
    {
        QMutexLocker catchingUp(&m_catchUpMutex);
        QWriteLocker locker(&m_lock);
        // A connection left open on a file set aside would, when it closes,
        // delete the new history's journal by its name.
        dropKeptConnections();
        setAsideUnreadableHistory();
        keptChangesOf(path);
    }
    // What an earlier run kept lands before the rows are read, if it can.
    catchUp(path);
    {
        QSqlDatabase db;
        if (openForLoad(connection, db) && askRestore(db, path)) {
            findUnlistedDownloads(db, path);
            {
                QWriteLocker locker(&m_lock);
                m_count = countDeliveredRows(db) + m_keptLinks.size() + m_unlisted.size();
                m_delivered = 0;
            }
            deliverRows(db);
            deliverKeptLinks();
            deliverUnlisted();
        }
    }
    closeDatabase(connection);
}

// False when data.db cannot be opened or the thread was told to stop while
// another program held it.
bool DBManagerThread::openForLoad(const QString &connection, QSqlDatabase &db)
{
    {
        QWriteLocker locker(&m_lock);
        m_lastRowBeforeLoad = -1;
        m_firstRowAddedDuringLoad = 0;
    }
    const bool done = retryUntilDone([&] {
        db = QSqlDatabase();
        closeDatabase(connection);
        QSqlError trouble;
        db = openDatabase(connection, getDBPath(), trouble, busyTimeoutMs);
        // A file that cannot be opened ends the load; its changes are kept.
        if (!db.isOpen())
            return QSqlError();
        learnIdentity(getDBPath(), db);
        // A history of an earlier version is listed at once, held or not; it
        // gets the columns and tables it lacks once it takes a write.
        if (isReadableAsItStands(db, trouble))
            trouble = QSqlError();
        if (!trouble.isValid() && m_lastRowBeforeLoad < 0)
            trouble = readLastRowBeforeLoad(db);
        return trouble;
    });
    return done && db.isOpen();
}

// The rows of earlier runs, read before a change kept meanwhile can land:
// only they are asked about and delivered. What the kept changes finish,
// remove or add is read at the same moment, in the same read transaction as
// the kept changes the history took, so no row is told twice or missed.
QSqlError DBManagerThread::readLastRowBeforeLoad(QSqlDatabase &db)
{
    const KeptChanges &kept = keptChangesOf(getDBPath());
    QSqlQuery query(db);
    if (!query.exec("BEGIN"))
        return query.lastError();
    if (!query.exec("select ifnull(max(rowid),0) from dldata") || !query.next()) {
        const QSqlError trouble = query.lastError();
        query.exec("ROLLBACK");
        return trouble;
    }
    m_lastRowBeforeLoad = query.value(0).toLongLong();
    m_takenBeforeLoad = takenSequence(db, kept.journalIdentity(), nullptr);
    const QSqlError naming = nameEarlierRemovals(db, getDBPath());
    query.exec(naming.isValid() ? "ROLLBACK" : "COMMIT");
    if (naming.isValid()) {
        m_lastRowBeforeLoad = -1;
        return naming;
    }
    // A link added while the load waited for the file comes after them.
    if (m_firstRowAddedDuringLoad > 0)
        m_lastRowBeforeLoad = std::min(m_lastRowBeforeLoad, m_firstRowAddedDuringLoad - 1);
    m_keptFinishes = kept.keptFinishes();
    m_leftOutRows = kept.keptRemovals();
    m_keptLinks.clear();
    for (const KeptFinishedLink &link : kept.keptFinishedLinks()) {
        if (link.sequence > m_takenBeforeLoad)
            m_keptLinks << link;
    }
    return QSqlError();
}

bool DBManagerThread::retryUntilDone(const std::function<QSqlError()> &attempt)
{
    forever {
        QSqlError trouble;
        {
            QWriteLocker locker(&m_lock);
            trouble = attempt();
            if (trouble.isValid())
                noteTrouble(trouble);
            else
                noteWritten();
        }
        if (!isPassingTrouble(trouble))
            return true;
        if (!waitBeforeRetry())
            return false;
    }
}

bool DBManagerThread::waitBeforeRetry()
{
    QMutexLocker locker(&m_handshakeMutex);
    if (!isInterruptionRequested())
        m_handshakeChanged.wait(&m_handshakeMutex, retryPauseMs);
    return !isInterruptionRequested();
}

// Returns false when the thread was told to stop while waiting for the answer.
// A row that a kept change or its item folder finishes is no failed download.
// No kept change is written from the rows' reading to the answer's record: an
// earlier run's "No" must not land on a row that this answer restores.
bool DBManagerThread::askRestore(QSqlDatabase &db, const QString &path)
{
    QMutexLocker catchingUp(&m_catchUpMutex);
    m_keepUnfinished = false;
    m_answered = false;
    findAskedRows(db, path, m_lastRowBeforeLoad);
    m_count = m_askedRows.size();
    if (m_count <= 0)
        return true;
    emit checkwillLoad();
    if (!waitForGui(m_answered))
        return false;
    if (!m_keepUnfinished.load(std::memory_order_acquire)) {
        removeAskedRows(path);
        return true;
    }
    // An earlier run's kept "No" leaves the rows this answer restored.
    QSet<qint64> restored;
    for (const HistoryRowName &row : qAsConst(m_askedRows))
        restored.insert(row.rowid);
    QWriteLocker locker(&m_lock);
    keptChangesOf(path).restoreRows(restored);
    noteDurability();
    return true;
}

void DBManagerThread::findAskedRows(QSqlDatabase &db, const QString &path, qint64 lastAskedRow)
{
    m_askedRows.clear();
    QList<QPair<HistoryRowName, QString>> unfinished;
    {
        QWriteLocker locker(&m_lock);
        readUnfinishedRows(db, lastAskedRow, unfinished);
        unfinished.erase(std::remove_if(unfinished.begin(), unfinished.end(),
                                        [this](const QPair<HistoryRowName, QString> &row) {
                                            return m_keptFinishes.contains(row.first.rowid)
                                                   || m_leftOutRows.contains(row.first.rowid);
                                        }),
                         unfinished.end());
    }
    const QString cacheFolder = QFileInfo(path).path();
    for (const auto &row : qAsConst(unfinished)) {
        const QString file = ItemFinishRecord::recordedFile(cacheFolder, row.first.url, row.first.md5);
        if (file.isEmpty())
            m_askedRows << row.first;
        else
            finishRecordedDownload(path, row.first, row.second, file);
    }
}

QSqlError DBManagerThread::readUnfinishedRows(QSqlDatabase &db, qint64 lastRow,
                                              QList<QPair<HistoryRowName, QString>> &rows)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("select rowid,ifnull(url,''),ifnull(md5,''),ifnull(name,'') from dldata "
                  "where isfinished='0' and rowid<=?");
    query.addBindValue(lastRow);
    if (!query.exec())
        return query.lastError();
    while (query.next()) {
        rows.append({{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()},
                     query.value(3).toString()});
    }
    return QSqlError();
}

// The item folder recorded the finish and the file is in place: the history
// follows it, before any "No" can be written.
void DBManagerThread::finishRecordedDownload(const QString &path, const HistoryRowName &row, const QString &name,
                                             const QString &file)
{
    const QString itemFolder = QFileInfo(path).path() + "/" + getStringMd5(row.url);
    DLItemInfo info = ItemFinishRecord::finishedDownload(itemFolder, row.url, row.md5, name, file);
    info.rowid = row.rowid;
    Change finish;
    finish.statement = DownloadHistory::finishStatement(info);
    finish.path = path;
    QWriteLocker locker(&m_lock);
    m_keptFinishes.insert(row.rowid, finish.statement.values);
    submit(finish);
    dropConnection(connectionName());
}

// Only the rows asked about go, as they stood: a link the user added during
// the load stays, and so does a row restored or finished since. The removal
// is a change like any other: kept while the file cannot take it, behind the
// changes kept before it, while the load goes on without those rows.
void DBManagerThread::removeAskedRows(const QString &path)
{
    Change removal;
    removal.statement.kind = Statement::Kind::Removal;
    removal.askedRows = m_askedRows;
    removal.path = path;
    {
        QWriteLocker locker(&m_lock);
        for (const HistoryRowName &row : qAsConst(m_askedRows))
            m_leftOutRows.insert(row.rowid);
        submit(removal);
        dropConnection(connectionName());
    }
    // No tool runs while the history loads: what those downloads left goes now.
    const DownloadLeftovers leftovers(QFileInfo(path).path());
    for (const HistoryRowName &row : qAsConst(m_askedRows))
        leftovers.removeRefusedDownload(row.url, row.md5);
}

int DBManagerThread::countDeliveredRows(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("select rowid from dldata where rowid<=?");
    query.addBindValue(m_lastRowBeforeLoad);
    int count = 0;
    if (query.exec()) {
        while (query.next())
            count += m_leftOutRows.contains(query.value(0).toLongLong()) ? 0 : 1;
    }
    return count;
}

void DBManagerThread::deliverRows(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool read = retryUntilDone([this, &query] {
        query.prepare("select rowid,* from dldata where rowid<=?");
        query.addBindValue(m_lastRowBeforeLoad);
        return query.exec() ? QSqlError() : query.lastError();
    });
    if (!read || !query.isActive())
        return;
    const QSqlRecord columns = query.record();
    const auto column = [&columns](const char *name) { return columns.indexOf(QLatin1String(name)); };
    const int url = column("url"), formatid = column("formatid"), frame = column("frame");
    const int dlfolder = column("dlfolder"), name = column("name"), issubtitle = column("issubtitle");
    const int subtitlelang = column("subtitlelang"), convertformat = column("convertformat");
    const int savepath = column("savepath"), progress = column("progress"), md5 = column("md5");
    const int isfinished = column("isfinished"), finishfilename = column("finishfilename");
    const int thumb = column("thumb"), duration = column("duration"), size = column("size");
    const int extformat = column("extformat"), rowid = column("rowid");
    // A column that a read-only older history lacks reads as empty.
    const auto at = [&query](int index) { return index < 0 ? QVariant() : query.value(index); };

    forever {
        {
            QWriteLocker locker(&m_lock);
            if (!query.next())
                break;
        }
        const qint64 rowNumber = at(rowid).toLongLong();
        if (m_leftOutRows.contains(rowNumber))
            continue;
        const auto keptFinish = m_keptFinishes.constFind(rowNumber);
        m_row.clear();
        m_row.isenabled = true;
        m_row.url = at(url).toString();
        m_row.formatid = at(formatid).toString();
        m_row.frame = at(frame).toString();
        m_row.dlfolder = at(dlfolder).toString();
        m_row.name = at(name).toString();
        m_row.issubtitle = at(issubtitle).toInt() == 1;
        m_row.subtitlelang = at(subtitlelang).toString();
        m_row.convertformat = at(convertformat).toString();
        m_row.savepath = at(savepath).toString();
        m_row.progress = at(progress).toInt();
        m_row.md5 = at(md5).toString();
        m_row.rowid = rowNumber;
        m_finishfilename = at(finishfilename).toString();
        m_thumb = at(thumb).toString();
        m_duration = at(duration).toString();
        m_size = at(size).toString();
        m_extformat = at(extformat).toString();
        m_isfinished = at(isfinished).toInt();
        if (keptFinish != m_keptFinishes.cend())
            applyKeptFinish(*keptFinish);
        if (!deliver())
            break;
    }
}

// Links an earlier run added and finished while the history could not take
// them are listed from what was kept, under their provisional row.
void DBManagerThread::deliverKeptLinks()
{
    for (const KeptFinishedLink &link : qAsConst(m_keptLinks)) {
        DLItemInfo row;
        row.url = link.url;
        row.md5 = link.md5;
        row.rowid = link.provisionalRow;
        if (!deliverFinished(row, link.texts))
            return;
    }
}

bool DBManagerThread::deliverFinished(const DLItemInfo &row, const QVariantList &texts)
{
    m_row.clear();
    m_row.isenabled = true;
    m_row.url = row.url;
    m_row.md5 = row.md5;
    m_row.formatid = row.formatid;
    m_row.rowid = row.rowid;
    applyKeptFinish(texts);
    return deliver();
}

bool DBManagerThread::deliver()
{
    m_delivered += 1;
    m_rowTaken = false;
    emit updateloaditem();
    return waitForGui(m_rowTaken);
}

void DBManagerThread::applyKeptFinish(const QVariantList &texts)
{
    m_isfinished = 1;
    m_finishfilename = texts.value(0).toString();
    m_row.name = texts.value(1).toString();
    m_thumb = texts.value(2).toString();
    m_duration = texts.value(3).toString();
    m_size = texts.value(4).toString();
    m_extformat = texts.value(5).toString();
}
