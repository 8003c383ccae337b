#include "download/dbmanagerthread.h"

#include "services/folders.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

// Statements of another connection wait this long for a lock before failing.
const int busyTimeoutMs = 10000;
const unsigned long handshakePollMs = 100;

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

// SQLite's own verdict on a file that is no history: not a database at all
// (26), or a damaged one (11).
bool isUnreadableDatabase(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

} // namespace

DBManagerThread::DBManagerThread() = default;

DBManagerThread::~DBManagerThread()
{
    requestInterruption();
    m_handshakeChanged.wakeAll();
    wait();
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

QSqlDatabase DBManagerThread::openDatabase(const QString &connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    makeDownloadTempFolder();
    createPrivateFile(getDBPath());
    db.setDatabaseName(getDBPath());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        qDebug() << db.lastError().text();
        qDebug() << "failed to connect.";
        emit historyUnavailable(getDBPath(), db.lastError().text());
        return db;
    }
    // WAL keeps the file whole when the program dies in the middle of a write.
    QSqlQuery(QStringLiteral("PRAGMA journal_mode=WAL"), db);
    createTable(db);
    return db;
}

DBManagerThread::OpenedFile DBManagerThread::currentFile()
{
    OpenedFile file;
    file.path = getDBPath();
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
QSqlDatabase DBManagerThread::statementDatabase()
{
    const QString connection = connectionName();
    const auto kept = m_keptConnections.constFind(connection);
    if (kept != m_keptConnections.cend()) {
        if (*kept == currentFile()) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (db.isOpen())
                return db;
        }
        m_keptConnections.remove(connection);
        closeDatabase(connection);
    }
    {
        QSqlDatabase db = openDatabase(connection);
        if (db.isOpen()) {
            m_keptConnections.insert(connection, currentFile());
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

void DBManagerThread::createTable(QSqlDatabase &db)
{
    const int tables =
        countRows(db, "select count(*) from sqlite_master where type='table' and name='dldata'", -1);
    if (tables == 0)
        runStatement(db, createTableStatement, {});
}

void DBManagerThread::runStatement(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(statement)) {
        qDebug() << "history statement failed:" << query.lastError().text();
        return;
    }
    for (const QVariant &value : values)
        query.addBindValue(asStoredText(value));
    if (!query.exec())
        qDebug() << "history statement failed:" << query.lastError().text();
}

int DBManagerThread::countRows(QSqlDatabase &db, const QString &statement, int fallback)
{
    QSqlQuery query(db);
    if (query.exec(statement) && query.next())
        return query.value(0).toInt();
    return fallback;
}

void DBManagerThread::execSql(const QString &statement, const QVariantList &values)
{
    QWriteLocker locker(&m_lock);
    QSqlDatabase db = statementDatabase();
    if (db.isOpen())
        runStatement(db, statement, values);
}

qint64 DBManagerThread::addUrl(const QString &url, const QSet<qint64> &heldRows)
{
    QWriteLocker locker(&m_lock);
    qint64 rowid = 0;
    {
        QSqlDatabase db = statementDatabase();
        QSqlQuery query(db);
        query.prepare("select rowid from dldata where url=? and md5='' and isfinished != '1'");
        query.addBindValue(url);
        const bool looked = db.isOpen() && query.exec();
        if (db.isOpen() && !looked)
            qDebug() << "history statement failed:" << query.lastError().text();
        // Two items on one row would write, finish and delete each other's download.
        while (looked && rowid == 0 && query.next()) {
            if (!heldRows.contains(query.value(0).toLongLong()))
                rowid = query.value(0).toLongLong();
        }
        if (looked && rowid == 0) {
            QSqlQuery insert(db);
            insert.prepare("INSERT INTO dldata (url,md5,isfinished,issubtitle,progress) values(?,'','0','0','0')");
            insert.addBindValue(url);
            if (insert.exec())
                rowid = insert.lastInsertId().toLongLong();
            else
                qDebug() << "history statement failed:" << insert.lastError().text();
        }
    }
    return rowid;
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
    const QString connection = connectionName();
    {
        QWriteLocker locker(&m_lock);
        // A connection left open on a file set aside would, when it closes,
        // delete the new history's journal by its name.
        dropKeptConnections();
        setAsideUnreadableHistory();
    }
    {
        QSqlDatabase db;
        {
            QWriteLocker locker(&m_lock);
            db = openDatabase(connection);
        }
        if (db.isOpen() && askRestore(db)) {
            {
                QWriteLocker locker(&m_lock);
                m_count = countRows(db, "select count(*) from dldata", m_count);
                m_delivered = 0;
            }
            deliverRows(db);
        }
    }
    closeDatabase(connection);
}

// Returns false when the thread was told to stop while waiting for the answer.
bool DBManagerThread::askRestore(QSqlDatabase &db)
{
    m_keepUnfinished = false;
    m_answered = false;
    {
        QWriteLocker locker(&m_lock);
        m_count = countRows(db, "select count(*) from dldata where isfinished='0'", m_count);
    }
    if (m_count <= 0)
        return true;
    emit checkwillLoad();
    if (!waitForGui(m_answered))
        return false;
    if (!m_keepUnfinished.load(std::memory_order_acquire)) {
        QWriteLocker locker(&m_lock);
        runStatement(db, "DELETE FROM dldata WHERE isfinished='0'", {});
    }
    return true;
}

void DBManagerThread::deliverRows(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    {
        QWriteLocker locker(&m_lock);
        if (!query.exec("select rowid,* from dldata"))
            return;
    }
    const QSqlRecord columns = query.record();
    const auto column = [&columns](const char *name) { return columns.indexOf(QLatin1String(name)); };
    const int url = column("url"), formatid = column("formatid"), frame = column("frame");
    const int dlfolder = column("dlfolder"), name = column("name"), issubtitle = column("issubtitle");
    const int subtitlelang = column("subtitlelang"), convertformat = column("convertformat");
    const int savepath = column("savepath"), progress = column("progress"), md5 = column("md5");
    const int isfinished = column("isfinished"), finishfilename = column("finishfilename");
    const int thumb = column("thumb"), duration = column("duration"), size = column("size");
    const int extformat = column("extformat"), rowid = column("rowid");

    forever {
        {
            QWriteLocker locker(&m_lock);
            if (!query.next())
                break;
        }
        m_row.clear();
        const int finishedValue = query.value(isfinished).toInt();
        m_row.isenabled = true;
        m_row.url = query.value(url).toString();
        m_row.formatid = query.value(formatid).toString();
        m_row.frame = query.value(frame).toString();
        m_row.dlfolder = query.value(dlfolder).toString();
        m_row.name = query.value(name).toString();
        m_row.issubtitle = query.value(issubtitle).toInt() == 1;
        m_row.subtitlelang = query.value(subtitlelang).toString();
        m_row.convertformat = query.value(convertformat).toString();
        m_row.savepath = query.value(savepath).toString();
        m_row.progress = query.value(progress).toInt();
        m_row.md5 = query.value(md5).toString();
        m_row.rowid = query.value(rowid).toLongLong();
        m_finishfilename = query.value(finishfilename).toString();
        m_thumb = query.value(thumb).toString();
        m_duration = query.value(duration).toString();
        m_size = query.value(size).toString();
        m_extformat = query.value(extformat).toString();
        m_delivered += 1;
        m_rowTaken = false;
        m_isfinished = finishedValue;
        emit updateloaditem();
        if (!waitForGui(m_rowTaken))
            break;
    }
}
