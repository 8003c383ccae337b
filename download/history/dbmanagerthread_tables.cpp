// The history's tables: dldata as every version reads it, and beside it the
// file's identity and the kept changes it took.
#include "download/history/dbmanagerthread.h"

#include "download/history/historysqlite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

using namespace HistorySqlite;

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
