#include "download/dlitemhost.h"

#include "download/dljsondata.h"

#include <QDebug>

namespace {

DLItemHost *installedHost = nullptr;

} // namespace

DLItemHost::~DLItemHost()
{
    if (installedHost == this)
        installedHost = nullptr;
}

DLItemHost::QualityChoice DLItemHost::chooseQuality(const QString &, DLJsonData *record, const QStringList &,
                                                    const QStringList &)
{
    QualityChoice choice;
    if (record)
        choice.formatId = record->m_defaultFormatId;
    return choice;
}

DLItemHost::EntryChoice DLItemHost::chooseEntries(const QString &, const QStringList &, const QStringList &urls)
{
    EntryChoice choice;
    for (int i = 0; i < urls.size(); ++i)
        choice.chosen << QString::number(i);
    return choice;
}

void DLItemHost::execSql(const DBManagerThread::Statement &statement)
{
    if (m_history)
        m_history->execSql(statement);
}

qint64 DLItemHost::addUrlToDatabase(const QString &url)
{
    return m_history ? m_history->addUrl(url) : 0;
}

bool DLItemHost::readdItem(const DLItemInfo &, bool)
{
    qDebug() << "no downloading list to add a playlist entry to";
    return false;
}

void DLItemHost::showLoading(bool, const QString &)
{
}

DLItemHost &DLItemHost::instance()
{
    static DLItemHost defaultHost;
    return installedHost ? *installedHost : defaultHost;
}

void DLItemHost::install(DLItemHost *host)
{
    installedHost = host;
}
