/*
 * Fills the history database for benchmarks: a DBManagerThread makes the database, then a separate
 * connection named "fill" inserts the rows in one transaction.
 */
#include "benchmarks/support/historyfill.h"

#include "download/history/dbmanagerthread.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace HistoryFill {

void fill(const QString &firstUrl, int firstRow, int rows, const QString &insert,
          const std::function<QVariantList(int row)> &valuesOf)
{
    DBManagerThread creator;
    if (firstUrl.isEmpty())
        creator.execSql(QStringLiteral("select 1"));
    else
        creator.addUrl(firstUrl);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(DBManagerThread::getDBPath());
        db.open();
        db.transaction();
        QSqlQuery query(db);
        query.prepare(insert);
        // The end is exclusive: firstRow 1 and rows 1000 give 999 inserts, and none when firstRow
        // is at least rows.
        for (int row = firstRow; row < rows; ++row) {
            for (const QVariant &value : valuesOf(row))
                query.addBindValue(value);
            query.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
}

} // namespace HistoryFill
