/*
 * Supplies the fallback behaviour DLItemData reaches through instance(): with no installed host, a
 * static default host answers. install() records a host, and a destroyed host clears that record
 * only if it is the installed one, so instance() then falls back to the default.
 */
#include "download/dlitemhost.h"

#include "download/dljsondata.h"
#include "download/history/downloadhistory.h"

#include <QDebug>

namespace {

DLItemHost *installedHost = nullptr;

} // namespace

DLItemHost::~DLItemHost()
{
    if (installedHost == this)
        installedHost = nullptr;
}

// Offers the record's default format id, or an empty id for a null record; the other arguments go
// unused.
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
    // Chooses every entry, by its index as text, in order.
    for (int i = 0; i < urls.size(); ++i)
        choice.chosen << QString::number(i);
    return choice;
}

DownloadHistory &DLItemHost::history() const
{
    static DownloadHistory none;
    // Without a set history, calls go to one static DownloadHistory.
    return m_history ? *m_history : none;
}

bool DLItemHost::readdItem(const DLItemInfo &, bool)
{
    // With no downloading list, the entry is logged and refused.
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
