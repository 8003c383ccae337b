/*
 * Records a download's choices, progress and finish in the dldata table by handing SQL and bound
 * values to the database thread. Without a database every write is dropped and addUrl returns 0.
 */
#include "download/downloadhistory.h"

#include "download/dliteminfo.h"

namespace {

// A link's row before its analysis: the md5 is filled in once a format is known.
const char whereUnanalysed[] = " WHERE url=? and isfinished != '1' and md5=''";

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
    if (m_database)
        m_database->execSql(statement);
}

qint64 DownloadHistory::addUrl(const QString &url)
{
    return m_database ? m_database->addUrl(url) : 0;
}

void DownloadHistory::saveChoice(const DLItemInfo &info)
{
    // Matches only the link's unanalysed row, so once its md5 is set, later choices for that link
    // change nothing.
    run({QStringLiteral("UPDATE dldata set md5=?,formatid=?,issubtitle=?,isenabled=?,subtitlelang=? ")
             + whereUnanalysed,
         {info.md5, info.formatid, flagText(info.issubtitle), flagText(info.isenabled), info.subtitlelang,
          info.url}});
}

void DownloadHistory::saveFormat(const QString &url, const QString &md5, const QString &formatId)
{
    // Sets md5 and format only, through the same unanalysed-row match as saveChoice.
    run({QStringLiteral("UPDATE dldata set md5=?,formatid=? ") + whereUnanalysed, {md5, formatId, url}});
}

void DownloadHistory::saveProgress(const DLItemInfo &info)
{
    // Needs a link or an md5; the row must match both, and isfinished goes back to '0'.
    if (info.url.isEmpty() && info.md5.isEmpty())
        return;
    run({"UPDATE dldata set frame=?,formatid=?,name=?,dlfolder=?,issubtitle=?,subtitlelang=?,progress=?,"
         "savepath=?,convertformat=?,isenabled=?,isfinished='0' where md5=? and url=?",
         {info.frame, info.formatid, info.name, info.dlfolder, flagText(info.issubtitle), info.subtitlelang,
          QString::number(info.progress), info.savepath, info.convertformat, flagText(info.isenabled), info.md5,
          info.url}});
}

// By the row's own number: another download of the same link in the same
// quality has the same md5.
void DownloadHistory::markFinished(const DLItemInfo &info)
{
    // A record without a positive row number writes nothing.
    if (info.rowid <= 0)
        return;
    run({"UPDATE dldata set finishfilename=?,name=?,thumb=?,duration=?,size=?,extformat=?,isfinished='1' "
         "WHERE rowid=?",
         {info.finishfilename, info.name, info.thumb, info.duration, info.size, info.extformat, info.rowid}});
}

void DownloadHistory::remove(qint64 rowid)
{
    if (rowid > 0)
        run({QStringLiteral("DELETE FROM dldata WHERE rowid=?"), {rowid}});
}
