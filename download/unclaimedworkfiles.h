#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The loose working files of a download cache folder that the last walk of
// its item folders' records found no finish for, with the stamp the records
// had when that walk began. A start whose loose working files are all known
// from that walk, while the records stand as they did, has nothing to look
// for in them; a record written since, whoever wrote it (this version, or an
// earlier one that knows nothing of this), has the next start walk them
// again. Kept in the program's private folder (CacheStateFiles), never in the
// cache folder, which may hold anything of the person's.
class UnclaimedWorkFiles
{
public:
    explicit UnclaimedWorkFiles(const QString &cacheFolder);

    // True when the last walk found every one of workFiles unclaimed, and
    // the records had recordsStamp then.
    bool covers(const QSet<QString> &workFiles, const QByteArray &recordsStamp) const;
    // Keeps what a walk found unclaimed, and the records' stamp as it began.
    void remember(const QSet<QString> &workFiles, const QByteArray &recordsStamp) const;

private:
    QString m_path;
};
