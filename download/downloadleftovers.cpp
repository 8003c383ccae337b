/*
 * Removes download working files and item folders left in the cache folder. removeRefusedDownloads
 * maps each refused link to the item folder that getStringMd5 gives for it and to the working-file
 * stems its row may have produced. removeDownloads then deletes the matching working files and,
 * unless the record notes a finish, that item folder's files. removeFinishedWorkFiles deletes
 * working files that item records list as finished. It skips the record walk when
 * UnclaimedWorkFiles covers the current set with an unchanged records stamp. Counts are of files
 * removed; folders are not counted.
 */
#include "download/downloadleftovers.h"

#include "download/cachecleaner.h"
#include "download/claimrecords.h"
#include "download/drovitzobj.h"
#include "download/history/itemfinishrecord.h"
#include "download/unclaimedworkfiles.h"
#include "platform/folderhandle.h"
#include "services/formatting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QtDebug>

#include <sys/stat.h>

namespace {

// The MD5 hex that starts a working file's name.
constexpr int stemLength = 32;

QString configPath(const QString &folder, const QString &itemFolder)
{
    return folder + "/" + itemFolder + "/config.ini";
}

} // namespace

// m_folder is absolute and cleaned, because removeFinishedWorkFiles compares record paths with it.
DownloadLeftovers::DownloadLeftovers(const QString &cacheFolder)
    : m_folder(QDir::cleanPath(QDir(cacheFolder).absolutePath()))
{
}

int DownloadLeftovers::removeDownloads(const QMap<QString, QStringList> &stemsByItemFolder) const
{
    QSet<QString> stems;
    for (const QStringList &each : stemsByItemFolder) {
        for (const QString &stem : each)
            stems.insert(stem);
    }
    const FolderHandle cache(m_folder);
    int removed = 0;
    if (!stems.isEmpty()) {
        // All stems share one set: a working file whose first 32 characters match any of them is
        // removed, whichever item folder listed it.
        for (const FolderHandle::Entry &entry : cache.entries()) {
            if (!entry.isFolder && CacheCleaner::isWorkFileName(entry.name)
                && stems.contains(entry.name.left(stemLength)) && cache.removeFile(entry.name))
                ++removed;
        }
    }
    // An item folder whose record notes a finish keeps its files.
    for (auto item = stemsByItemFolder.cbegin(); item != stemsByItemFolder.cend(); ++item) {
        if (CacheCleaner::isItemFolderName(item.key()) && !recordsAFinish(item.key()))
            removed += removeItemFolder(cache, item.key());
    }
    return removed;
}

int DownloadLeftovers::removeRefusedDownloads(const QList<HistoryRowName> &rows) const
{
    QMap<QString, QStringList> stemsByItemFolder;
    for (const HistoryRowName &row : rows) {
        if (row.url.isEmpty())
            continue;
        // Rows are grouped by item folder, so several rows of one link add to one stem list.
        const QString itemFolder = getStringMd5(row.url);
        QStringList &stems = stemsByItemFolder[itemFolder];
        // The merged sound stem is found only through the row's md5.
        if (!row.md5.isEmpty())
            stems << row.md5 << mergedSoundStem(itemFolder, row.md5);
        // Those of the row's format, as for an item taken out of the list:
        // its separate sound's too, before any record names it.
        stems << DrovitzObj::workFileStems(row.url, row.formatId);
        // Drops empty stems, such as a missing merged sound's.
        stems.removeAll(QString());
    }
    return stemsByItemFolder.isEmpty() ? 0 : removeDownloads(stemsByItemFolder);
}

void DownloadLeftovers::removeRefusedDownloadsIn(const QString &cacheFolder, const QList<HistoryRowName> &rows)
{
    DownloadLeftovers(cacheFolder).removeRefusedDownloads(rows);
}

QString DownloadLeftovers::mergedSoundStem(const QString &itemFolder, const QString &md5) const
{
    const QString path = configPath(m_folder, itemFolder);
    if (!QFileInfo(path).isFile())
        return QString();
    const QSettings config(path, QSettings::IniFormat);
    const QString video = config.value(QStringLiteral("TempVideo_OK")).toString();
    const QString sound = ItemFinishRecord::mergedSound(config, video);
    // Empty unless the record's TempVideo_OK file name starts with the md5 and a dot and a merged
    // sound is named; then the first 32 characters of the sound's file name.
    if (!QFileInfo(video).fileName().startsWith(md5 + ".") || sound.isEmpty())
        return QString();
    return QFileInfo(sound).fileName().left(stemLength);
}

bool DownloadLeftovers::recordsAFinish(const QString &itemFolder) const
{
    const QString path = configPath(m_folder, itemFolder);
    return QFileInfo(path).isFile() && ItemFinishRecord::recordsAFinish(QSettings(path, QSettings::IniFormat));
}

int DownloadLeftovers::removeItemFolder(const FolderHandle &cache, const QString &itemFolder) const
{
    // The core writes item folders flat; a folder in one keeps it.
    const FolderHandle item(cache, itemFolder);
    int removed = 0;
    for (const FolderHandle::Entry &entry : item.entries()) {
        // Files a claim record holds stay; the folder goes only if it ends up empty.
        if (!entry.isFolder && !ClaimRecords::isHeld(m_folder + "/" + itemFolder + "/" + entry.name)
            && item.removeFile(entry.name))
            ++removed;
    }
    if (item.isOpen() && !cache.removeEmptyFolder(itemFolder))
        qDebug("the item folder %s stays", qUtf8Printable(itemFolder));
    return removed;
}

QStringList DownloadLeftovers::removeFinishedWorkFiles() const
{
    const FolderHandle cache(m_folder);
    const QList<FolderHandle::Entry> entries = cache.entries();
    QSet<QString> workFiles;
    QStringList itemFolders;
    for (const FolderHandle::Entry &entry : entries) {
        if (!entry.isFolder && CacheCleaner::isWorkFileName(entry.name))
            workFiles.insert(entry.name);
        else if (entry.isFolder && CacheCleaner::isItemFolderName(entry.name))
            itemFolders << entry.name;
    }
    // With no working file in the cache there is nothing to match, and the unclaimed list is left
    // as it was.
    if (workFiles.isEmpty())
        return QStringList();
    // Without a working file that an earlier walk did not find unclaimed,
    // nor a record written since, no record needs reading.
    const QByteArray stamp = recordsStamp(itemFolders);
    const UnclaimedWorkFiles unclaimed(m_folder);
    if (unclaimed.covers(workFiles, stamp))
        return QStringList();
    QStringList removed;
    // Stops early once every working file has been removed.
    for (auto itemFolder = itemFolders.cbegin(); itemFolder != itemFolders.cend() && !workFiles.isEmpty(); ++itemFolder) {
        for (const QString &path : recordedFinishedWorkFiles(*itemFolder)) {
            const QFileInfo file(path);
            // A record names files of the cache folder it was written in.
            if (QDir::cleanPath(file.absolutePath()) != m_folder || !workFiles.contains(file.fileName())
                || !cache.removeFile(file.fileName()))
                continue;
            workFiles.remove(file.fileName());
            qDebug("removed %s, left by a finish before a stop", qUtf8Printable(path));
            removed << path;
        }
    }
    // The files no record listed are handed to remember with the stamp, for the next start's
    // covers check.
    unclaimed.remember(workFiles, stamp);
    return removed;
}

// Whoever writes a record (this version, an earlier one, by a rename or in
// place) changes its file's identity, size or times; taken before the walk
// reads them, so that what is written meanwhile has the next start look again.
QByteArray DownloadLeftovers::recordsStamp(QStringList itemFolders) const
{
    // Sorted so that listing order cannot change the stamp. A folder without a record still adds
    // its name, so a folder appearing or going changes the stamp too.
    itemFolders.sort();
    QCryptographicHash stamp(QCryptographicHash::Md5);
    for (const QString &itemFolder : qAsConst(itemFolders)) {
        struct stat record;
        stamp.addData(itemFolder.toLatin1());
        if (::stat(QFile::encodeName(configPath(m_folder, itemFolder)).constData(), &record) != 0)
            continue;
        const qint64 fields[] = {qint64(record.st_dev), qint64(record.st_ino), qint64(record.st_size),
                                 qint64(record.st_mtim.tv_sec), qint64(record.st_mtim.tv_nsec),
                                 qint64(record.st_ctim.tv_sec), qint64(record.st_ctim.tv_nsec)};
        stamp.addData(reinterpret_cast<const char *>(fields), sizeof(fields));
    }
    return stamp.result();
}

QStringList DownloadLeftovers::recordedFinishedWorkFiles(const QString &itemFolder) const
{
    const QString path = configPath(m_folder, itemFolder);
    if (!QFileInfo(path).isFile())
        return QStringList();
    return ItemFinishRecord::finishedWorkFiles(QSettings(path, QSettings::IniFormat));
}

void DownloadLeftovers::removeFinishedWorkFilesInBackground(const QString &cacheFolder)
{
    // Owned by nobody but itself: the program's end never waits for a slow disk.
    QThread *thread = QThread::create([cacheFolder] { DownloadLeftovers(cacheFolder).removeFinishedWorkFiles(); });
    // The thread object deletes itself once it has finished.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
