#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// A connection of the test's own to data.db, to look at the history as
// another program would.
class HistoryInspector
{
public:
    HistoryInspector();
    ~HistoryInspector();
    HistoryInspector(const HistoryInspector &) = delete;
    HistoryInspector &operator=(const HistoryInspector &) = delete;

    // The first column of every row of the query.
    QVariantList column(const QString &statement, const QVariantList &values = QVariantList()) const;
    QVariant value(const QString &statement, const QVariantList &values = QVariantList()) const;
    // The first row of dldata matching where ("md5=?"), by column name.
    QVariantMap row(const QString &where, const QVariantList &values) const;

private:
    QString m_name;
};
