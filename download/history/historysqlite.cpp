#include "download/history/historysqlite.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

int primaryCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

bool isReadOnlyFile(const QSqlError &error)
{
    return error.isValid() && primaryCode(error) == 8;
}

} // namespace

namespace HistorySqlite {

// Not a database at all (26), or a damaged one (11).
bool isUnreadableDatabase(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == 26 || code == 11;
}

// Another program's lock (5, 6), a read-only file (8), a disk error (10), a
// full disk (13), a journal that cannot be made (14).
bool isPassingTrouble(const QSqlError &error)
{
    static const QSet<int> passing{5, 6, 8, 10, 13, 14};
    return error.isValid() && passing.contains(primaryCode(error));
}

QSqlError countHistoryTables(QSqlDatabase &db, int &tables)
{
    QSqlQuery query(db);
    if (!query.exec("select count(*) from sqlite_master where type='table' and name='dldata'"))
        return query.lastError();
    if (query.next())
        tables = query.value(0).toInt();
    return QSqlError();
}

bool isReadableAsItStands(QSqlDatabase &db, const QSqlError &trouble)
{
    int tables = 0;
    return isReadOnlyFile(trouble)
           || (isPassingTrouble(trouble) && !countHistoryTables(db, tables).isValid() && tables > 0);
}

} // namespace HistorySqlite
