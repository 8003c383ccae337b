/*
 * Opens a second SQLite connection of its own to the history's database path and runs read queries
 * through it. Each inspector gets a distinct connection name. column, value and row all go through
 * runQuery. The destructor closes and removes the connection.
 */
#include "tests/download/historyinspector.h"

#include "download/history/dbmanagerthread.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Binds values in order to the statement's ? placeholders. A failed prepare or exec is not
// reported; the query then just yields no rows.
QSqlQuery runQuery(const QString &connection, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query;
}

} // namespace

HistoryInspector::HistoryInspector()
{
    // The counter gives each inspector its own connection name, e.g. history-inspector-1, then -2,
    // so two can be open at once.
    static int count = 0;
    m_name = QStringLiteral("history-inspector-%1").arg(++count);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
    db.setDatabaseName(DBManagerThread::getDBPath());
    db.open();
}

HistoryInspector::~HistoryInspector()
{
    // The false argument fetches the connection without opening it again just to close it.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QVariantList HistoryInspector::column(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query = runQuery(m_name, statement, values);
    QVariantList result;
    while (query.next())
        result << query.value(0);
    return result;
}

QVariant HistoryInspector::value(const QString &statement, const QVariantList &values) const
{
    const QVariantList result = column(statement, values);
    // An empty QVariant when the query gave no row.
    return result.isEmpty() ? QVariant() : result.first();
}

QVariantMap HistoryInspector::row(const QString &where, const QVariantList &values) const
{
    // where is pasted into the SQL text, and values bind to its placeholders.
    QSqlQuery query = runQuery(m_name, "select * from dldata where " + where, values);
    QVariantMap result;
    // No matching row gives an empty map.
    if (!query.next())
        return result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.insert(record.fieldName(i), query.value(i));
    return result;
}
