#pragma once

#include <QSet>
#include <QString>

// The loose working files of a download cache folder that the last walk of
// its item folders' records found no finish for, kept in a small file of the
// program's in that folder. A start whose loose working files are all known
// from that walk has nothing to look for in the records; a finish recorded
// since (forget) has the next start walk them again.
class UnclaimedWorkFiles
{
public:
    explicit UnclaimedWorkFiles(const QString &cacheFolder);

    // True when the last walk found every one of workFiles unclaimed.
    bool covers(const QSet<QString> &workFiles) const;
    // Keeps what a walk found unclaimed, unless a finish was recorded since
    // the walk began, at generation.
    void remember(const QSet<QString> &workFiles, quint64 walkGeneration) const;

    // Changes with every forget() in this run; a walk notes it first.
    static quint64 generation();
    // A finish is about to be recorded in cacheFolder.
    static void forget(const QString &cacheFolder);

private:
    QString m_path;
};
