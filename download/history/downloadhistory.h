#pragma once

#include "download/history/dbmanagerthread.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct DLItemInfo;

// The operations on the download history (table dldata). Everything that
// changes a row goes through here to its DBManagerThread, so the statements
// live in this file and in DBManagerThread alone. Without a database every
// operation does nothing, as an item running on its own needs.
class DownloadHistory
{
public:
    explicit DownloadHistory(DBManagerThread *database = nullptr);
    virtual ~DownloadHistory();
    DownloadHistory(const DownloadHistory &) = delete;
    DownloadHistory &operator=(const DownloadHistory &) = delete;

    void setDatabase(DBManagerThread *database) { m_database = database; }
    DBManagerThread *database() const { return m_database; }

    // The row of a new link (or its row still waiting for its analysis that
    // no item holds, see DBManagerThread::addUrl); 0 without a history,
    // negative while its insert waits for the history.
    qint64 addUrl(const QString &url, const QSet<qint64> &heldRows = QSet<qint64>());
    // Each operation below writes the item's own row (its rowid) only, and
    // none of the three saves sets a finished row back.
    // The quality the user chose for a link analysed for the first time.
    void saveChoice(const DLItemInfo &info);
    // The format (formatid, md5) a link not analysed before starts downloading in.
    void saveFormat(const DLItemInfo &info);
    // Progress and choices of an unfinished item.
    void saveProgress(const DLItemInfo &info);
    // The download's cached files go once the finish is written.
    void markFinished(const DLItemInfo &info, const QStringList &cachedFiles = QStringList());
    // The statement of that finish, for the item's row (info.rowid).
    static DBManagerThread::Statement finishStatement(const DLItemInfo &info,
                                                      const QStringList &cachedFiles = QStringList());
    // An item leaves the downloading list: its row goes while unfinished; a
    // finished one goes only with its entry of the finished list.
    void removeUnfinished(const DLItemInfo &info);
    // An entry leaves the finished list. Its row number was read from the
    // history of its time: the row goes only if it is still that download.
    void removeFinished(qint64 rowid, const QString &url, const QString &finishFileName);
    struct FinishedEntry
    {
        qint64 rowid = 0;
        QString url;
        QString finishFileName;
    };
    // Entries leave it together, in one transaction.
    void removeFinished(const QList<FinishedEntry> &entries);
    // The statements the operations run reach the history together, in one
    // transaction, once they are done.
    void runTogether(const std::function<void()> &operations);

protected:
    // Every statement of the operations passes here.
    virtual void run(const DBManagerThread::Statement &statement);

private:
    void forgetEarlierListings(const QList<FinishedEntry> &entries);
    static DBManagerThread::Statement finishedRemoval(const FinishedEntry &entry);
    void runOnRow(const QString &sql, const QVariantList &values, const DLItemInfo &info, const QString &rowMd5,
                  DBManagerThread::Statement::Kind kind = DBManagerThread::Statement::Kind::Change);
    // The statement on the item's row; rowMd5 is what the row holds before it.
    static DBManagerThread::Statement rowStatement(const QString &sql, QVariantList values, const DLItemInfo &info,
                                                   const QString &rowMd5, const QStringList &cachedFiles,
                                                   DBManagerThread::Statement::Kind kind);

    DBManagerThread *m_database;
    bool m_collecting = false;
    QList<DBManagerThread::Statement> m_collected;
};
