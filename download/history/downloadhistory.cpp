#include "download/history/downloadhistory.h"

#include "download/history/cachedfiles.h"
#include "download/history/dliteminfo.h"
#include "download/history/itemfinishrecord.h"

#include <QFileInfo>

#include <utility>

namespace {

// An item writes its own row by its number, never a finished one back:
// another download of the same link in the same quality has the same url
// and md5.
const char whereOwnUnfinishedRow[] = " WHERE rowid=? and isfinished != '1'";
// Its md5 is filled in once, when a format is first known.
const char andUnanalysed[] = " and md5=''";

QString flagText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

DownloadHistory::DownloadHistory(DBManagerThread *database)
    : m_database(database)
{
}

DownloadHistory::~DownloadHistory() = default;

void DownloadHistory::run(const DBManagerThread::Statement &statement)
{
    if (m_database && m_collecting)
        m_collected << statement;
    else if (m_database)
        m_database->execSql(statement);
    else
        removeCachedFiles(statement.cachedFiles);
}

void DownloadHistory::runTogether(const std::function<void()> &operations)
{
    if (m_collecting || !m_database) {
        operations();
        return;
    }
    m_collecting = true;
    operations();
    m_collecting = false;
    if (!m_collected.isEmpty())
        m_database->execSql(std::exchange(m_collected, {}));
}

qint64 DownloadHistory::addUrl(const QString &url, const QSet<qint64> &heldRows)
{
    return m_database ? m_database->addUrl(url, heldRows) : 0;
}

void DownloadHistory::saveChoice(const DLItemInfo &info)
{
    runOnRow(QStringLiteral("UPDATE dldata set md5=?,formatid=?,issubtitle=?,isenabled=?,subtitlelang=?")
                 + whereOwnUnfinishedRow + andUnanalysed,
             {info.md5, info.formatid, flagText(info.issubtitle), flagText(info.isenabled), info.subtitlelang},
             info, QString());
}

void DownloadHistory::saveFormat(const DLItemInfo &info)
{
    runOnRow(QStringLiteral("UPDATE dldata set md5=?,formatid=?") + whereOwnUnfinishedRow + andUnanalysed,
             {info.md5, info.formatid}, info, QString());
}

void DownloadHistory::saveProgress(const DLItemInfo &info)
{
    runOnRow(QStringLiteral("UPDATE dldata set frame=?,formatid=?,name=?,dlfolder=?,issubtitle=?,subtitlelang=?,"
                            "progress=?,savepath=?,convertformat=?,isenabled=?,isfinished='0'")
                 + whereOwnUnfinishedRow,
             {info.frame, info.formatid, info.name, info.dlfolder, flagText(info.issubtitle), info.subtitlelang,
              QString::number(info.progress), info.savepath, info.convertformat, flagText(info.isenabled)},
             info, info.md5, DBManagerThread::Statement::Kind::Progress);
}

// The row number is the statement's last value (a provisional one is
// negative); an item without a row of its own writes nothing. The row is
// also named by its link, when the item knows it, so that a change kept for
// later never lands on another download.
void DownloadHistory::runOnRow(const QString &sql, const QVariantList &values, const DLItemInfo &info,
                               const QString &rowMd5, DBManagerThread::Statement::Kind kind)
{
    if (info.rowid != 0)
        run(rowStatement(sql, values, info, rowMd5, {}, kind));
}

DBManagerThread::Statement DownloadHistory::rowStatement(const QString &sql, QVariantList values,
                                                         const DLItemInfo &info, const QString &rowMd5,
                                                         const QStringList &cachedFiles,
                                                         DBManagerThread::Statement::Kind kind)
{
    values << info.rowid;
    return {sql, values, cachedFiles, kind, !info.url.isEmpty(), info.url, rowMd5};
}

void DownloadHistory::markFinished(const DLItemInfo &info, const QStringList &cachedFiles)
{
    if (info.rowid == 0) {
        removeCachedFiles(cachedFiles);
        return;
    }
    run(finishStatement(info, cachedFiles));
}

DBManagerThread::Statement DownloadHistory::finishStatement(const DLItemInfo &info, const QStringList &cachedFiles)
{
    return rowStatement("UPDATE dldata set finishfilename=?,name=?,thumb=?,duration=?,size=?,extformat=?,"
                        "isfinished='1' WHERE rowid=?",
                        {info.finishfilename, info.name, info.thumb, info.duration, info.size, info.extformat},
                        info, info.md5, cachedFiles, DBManagerThread::Statement::Kind::Finish);
}

void DownloadHistory::removeUnfinished(const DLItemInfo &info)
{
    runOnRow(QStringLiteral("DELETE FROM dldata") + whereOwnUnfinishedRow, {}, info, info.md5,
             DBManagerThread::Statement::Kind::Removal);
}

void DownloadHistory::removeFinished(qint64 rowid, const QString &url, const QString &finishFileName)
{
    if (rowid == 0)
        return;
    run(finishedRemoval({rowid, url, finishFileName}));
    forgetEarlierListings({{rowid, url, finishFileName}});
}

void DownloadHistory::removeFinished(const QList<FinishedEntry> &entries)
{
    QList<DBManagerThread::Statement> removals;
    QList<FinishedEntry> removed;
    for (const FinishedEntry &entry : entries) {
        if (entry.rowid == 0)
            continue;
        removals << finishedRemoval(entry);
        removed << entry;
    }
    runTogether([this, &removals] {
        for (const DBManagerThread::Statement &removal : qAsConst(removals))
            run(removal);
    });
    forgetEarlierListings(removed);
}

// An earlier version keeps a "listed" key beside each file it listed, which
// it reads as a row to give back: the keys of removed entries go with them.
void DownloadHistory::forgetEarlierListings(const QList<FinishedEntry> &entries)
{
    if (!m_database || entries.isEmpty())
        return;
    const QString cacheFolder = QFileInfo(DBManagerThread::getDBPath()).path();
    m_database->updateFolderRecords([cacheFolder, entries] {
        for (const FinishedEntry &entry : entries)
            ItemFinishRecord::forgetEarlierListing(cacheFolder, entry.url, entry.finishFileName);
    });
}

// The entry's link and file name already say which download the row is.
DBManagerThread::Statement DownloadHistory::finishedRemoval(const FinishedEntry &entry)
{
    return {QStringLiteral("DELETE FROM dldata WHERE ifnull(url,'')=? and ifnull(finishfilename,'')=? and rowid=?"),
            {entry.url, entry.finishFileName, entry.rowid},
            {},
            DBManagerThread::Statement::Kind::Removal,
            false,
            {},
            {}};
}
