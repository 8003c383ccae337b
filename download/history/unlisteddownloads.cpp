/*
 * Keeps an index file in the cache folder naming item folders, by link md5, that keep a finish the
 * history has not taken, so they are found without scanning the cache. noteFolderOf appends one
 * synced line per folder. readIndex reads the index and decides whether it must be rebuilt by a
 * scan: this happens when the file is not whole, or when the earlier version's index has changed
 * since its stamp was recorded. readFinishes then gathers each folder's unlisted finishes, and
 * finishedRows turns them into rows from the folder's analysis. forgetSettledFolders rewrites the
 * index to the folders still keeping a finish, plus those appended since the read. readIndex must
 * come first.
 */
#include "download/history/unlisteddownloads.h"

#include "download/history/cachestatefiles.h"
#include "download/history/itemfinishrecord.h"
#include "platform/folderhandle.h"
#include "platform/noreplacemove.h"
#include "services/formatting.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above any analysis a site gives.
const qint64 analysisSizeLimit = 64 * 1024 * 1024;
// Far above the folders of any finishes the history could not take.
const qint64 indexSizeLimit = 4 * 1024 * 1024;
// Prefix of the one index line that carries the earlier version's index stamp instead of a folder
// name.
const char earlierIndexPrefix[] = "earlier ";

// What the downloader's analysis in the folder says of its download.
struct Analysis
{
    QString url;
    QString duration;
    QStringList formatIds;

    QString formatOf(const QString &md5) const
    {
        for (const QString &id : formatIds) {
            // The format is recovered by matching the md5 of the link followed by each format id
            // against md5.
            if (getStringMd5(url + id) == md5)
                return id;
        }
        return QString();
    }
};

bool isItemFolderName(const QString &name)
{
    static const QRegularExpression md5Hex(QStringLiteral("^[0-9a-f]{32}$"));
    // Item folders are named by 32 lowercase hex digits.
    return md5Hex.match(name).hasMatch();
}

QString earlierIndexPath(const QString &cacheFolder)
{
    return cacheFolder + QStringLiteral("/unlisted-downloads");
}

// The folders the index names, each once, and its line on the earlier
// version's index; false when a line is neither, or the last is cut short.
bool readIndexLines(const QByteArray &index, QStringList &folders, QByteArray &earlierIndex)
{
    QList<QByteArray> lines = index.split('\n');
    // A whole index ends in a newline, so the last split piece must be empty. For example, "a\nb"
    // leaves "b" and counts as cut short.
    if (!lines.takeLast().isEmpty())
        return false;
    QSet<QString> named;
    for (const QByteArray &line : qAsConst(lines)) {
        const QString name = QString::fromLatin1(line);
        if (line.startsWith(earlierIndexPrefix)) {
            // If several stamp lines appear, the last one wins. Duplicate folder names are kept
            // once, in first-seen order, and any other line fails the whole read.
            earlierIndex = line.mid(int(qstrlen(earlierIndexPrefix)));
        } else if (!isItemFolderName(name)) {
            return false;
        } else if (!named.contains(name)) {
            named.insert(name);
            folders << name;
        }
    }
    return true;
}

Analysis analysisOf(const QJsonObject &root, const QString &url)
{
    Analysis analysis;
    analysis.url = url;
    const double seconds = root.value(QStringLiteral("duration")).toDouble();
    // Only a positive duration is kept. Otherwise it stays empty, and finishedRow can fall back to
    // it only as empty.
    if (seconds > 0)
        analysis.duration = formatDurationMs(qint64(seconds * 1000.0 * 1000.0));
    // The top-level format_id comes first, then the format_id of each entry in formats.
    analysis.formatIds << root.value(QStringLiteral("format_id")).toString();
    for (const QJsonValue &format : root.value(QStringLiteral("formats")).toArray())
        analysis.formatIds << format.toObject().value(QStringLiteral("format_id")).toString();
    return analysis;
}

// The analysis whose link is the folder's own: the folder is named by the
// link's md5, and the link the user gave is the downloader's original one.
Analysis readAnalysis(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.info.json")}, QDir::Files)) {
        QFile info(folder + QLatin1Char('/') + file);
        // Oversized or unopenable files are skipped, and the next analysis file is tried.
        if (info.size() > analysisSizeLimit || !info.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject root = QJsonDocument::fromJson(info.readAll()).object();
        // original_url is tried before webpage_url. The first one whose md5 equals the folder name
        // is taken. If none matches, an empty Analysis is returned, and the caller checks for its
        // empty url.
        for (const char *key : {"original_url", "webpage_url"}) {
            const QString url = root.value(QLatin1String(key)).toString();
            if (!url.isEmpty() && getStringMd5(url) == name)
                return analysisOf(root, url);
        }
    }
    return Analysis();
}

// The row of the finish whose texts a finish statement gave (finishfilename,
// name, thumb, duration, size, extformat); its name as every title is named.
DLItemInfo finishedRow(const Analysis &analysis, const QString &md5, const QStringList &texts)
{
    DLItemInfo info;
    info.url = analysis.url;
    info.md5 = md5;
    info.formatid = analysis.formatOf(md5);
    // texts must hold at least six entries, in the order given above.
    info.finishfilename = texts.at(0);
    info.name = titleAsName(texts.at(1));
    // A title that gives no name falls back to the finished file's name without its extensions.
    if (info.name.isEmpty())
        info.name = QFileInfo(info.finishfilename).completeBaseName();
    info.thumb = texts.at(2);
    info.duration = texts.at(3).isEmpty() ? analysis.duration : texts.at(3);
    info.size = texts.at(4);
    info.extformat = texts.at(5);
    return info;
}

} // namespace

struct UnlistedDownloads::Reading
{
    QStringList folders;
    // The stamp of the earlier version's index when the index took it up.
    QByteArray earlierIndex;
    // The index size at read time. readNamedSince uses it as the offset of lines appended later.
    qint64 size = 0;
    bool whole = true;
};

UnlistedDownloads::UnlistedDownloads(const QString &cacheFolder)
    : m_cacheFolder(cacheFolder),
      m_indexPath(CacheStateFiles::path(cacheFolder, QStringLiteral("unlisted")))
{
}

bool UnlistedDownloads::noteFolderOf(const QString &url)
{
    QFile index(m_indexPath);
    // An empty index path means no index can be kept, and the caller gets false.
    if (m_indexPath.isEmpty() || !index.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = getStringMd5(url).toLatin1() + '\n';
    // The line counts as written only when the full line was written, flushed and synced with
    // fdatasync.
    const bool written = index.write(line) == line.size() && index.flush() && ::fdatasync(index.handle()) == 0;
    if (!written)
        qWarning() << "the index of unlisted downloads" << index.fileName() << "cannot be written";
    return written;
}

UnlistedDownloads::Reading UnlistedDownloads::readIndexFile() const
{
    Reading reading;
    QFile index(m_indexPath);
    // A missing index reads as whole and empty, so it causes no rebuild.
    if (m_indexPath.isEmpty() || !index.exists())
        return reading;
    reading.size = index.size();
    // An index over the limit is not read at all.
    reading.whole = reading.size <= indexSizeLimit && index.open(QIODevice::ReadOnly);
    const QByteArray bytes = reading.whole ? index.read(indexSizeLimit + 1) : QByteArray();
    // Reading one byte past the limit and comparing against the size taken earlier makes a file
    // that grew or shrank during the read count as not whole.
    reading.whole = reading.whole && bytes.size() == reading.size
                    && readIndexLines(bytes, reading.folders, reading.earlierIndex);
    return reading;
}

void UnlistedDownloads::readIndex()
{
    const Reading reading = readIndexFile();
    m_readSize = reading.size;
    m_readWhole = reading.whole;
    m_readFolders = reading.folders;
    m_earlierIndex = earlierIndexStamp();
    // A missing earlier index gives an empty stamp and never forces a rebuild. An existing one
    // forces a rebuild when its stamp differs from the one the index recorded.
    const bool earlierChanged = !m_earlierIndex.isEmpty() && m_earlierIndex != reading.earlierIndex;
    m_rebuilt = !reading.whole || earlierChanged;
    if (!reading.whole) {
        qWarning() << "the index of unlisted downloads" << m_indexPath
                   << "cannot be read whole; it is made again from the item folders";
    } else if (earlierChanged) {
        qDebug() << "the cache folder holds" << earlierIndexPath(m_cacheFolder)
                 << ", which is left as it is; the item folders are read for the finishes it may name";
    }
}

// Only what is there as it stands, never what a link leads to.
QByteArray UnlistedDownloads::earlierIndexStamp() const
{
    struct stat index;
    // The stamp joins device, inode, size and modification time. A replaced or rewritten file
    // therefore gives a different stamp.
    if (::lstat(QFile::encodeName(earlierIndexPath(m_cacheFolder)).constData(), &index) != 0)
        return QByteArray();
    return QByteArray::number(qint64(index.st_dev)) + '-' + QByteArray::number(qint64(index.st_ino)) + '-'
           + QByteArray::number(qint64(index.st_size)) + '-' + QByteArray::number(qint64(index.st_mtim.tv_sec))
           + '.' + QByteArray::number(qint64(index.st_mtim.tv_nsec));
}

QStringList UnlistedDownloads::foldersKeepingAFinish() const
{
    QStringList folders;
    for (const FolderHandle::Entry &entry : FolderHandle(m_cacheFolder).entries()) {
        if (entry.isFolder && isItemFolderName(entry.name)
            && ItemFinishRecord::keepsUnlisted(m_cacheFolder + '/' + entry.name))
            folders << entry.name;
    }
    return folders;
}

int UnlistedDownloads::readFinishes()
{
    // After a rebuild, the folder list comes from a scan of the cache instead of the index.
    if (m_rebuilt)
        m_readFolders = foldersKeepingAFinish();
    m_finishes.clear();
    int count = 0;
    for (const QString &name : qAsConst(m_readFolders)) {
        const QHash<QString, QStringList> finishes = ItemFinishRecord::unlistedFinishes(m_cacheFolder + '/' + name);
        if (!finishes.isEmpty())
            m_finishes.insert(name, finishes);
        count += finishes.size();
    }
    return count;
}

QList<DLItemInfo> UnlistedDownloads::finishedRows() const
{
    QList<DLItemInfo> rows;
    for (auto folder = m_finishes.cbegin(); folder != m_finishes.cend(); ++folder) {
        const QString path = m_cacheFolder + '/' + folder.key();
        const Analysis analysis = readAnalysis(path);
        // A folder whose link cannot be matched to its name yields no rows and stays in the index.
        if (analysis.url.isEmpty()) {
            qWarning() << "the item folder" << path << "records a saved download whose link cannot be read;"
                       << "it is left as it is";
            continue;
        }
        for (auto finish = folder->cbegin(); finish != folder->cend(); ++finish)
            rows << finishedRow(analysis, finish.key(), *finish);
    }
    return rows;
}

// What was appended since the index was read; nothing when it cannot be
// read.
std::optional<QByteArray> UnlistedDownloads::readNamedSince() const
{
    QFile index(m_indexPath);
    // A missing index yields no new lines rather than failure, so settling can go on.
    if (!index.exists())
        return QByteArray();
    // An index that shrank, grew past the limit, or cannot be seeked to the old size is treated as
    // unreadable.
    if (!index.open(QIODevice::ReadOnly) || index.size() < m_readSize || index.size() - m_readSize > indexSizeLimit
        || !index.seek(m_readSize))
        return std::nullopt;
    return index.readAll();
}

// Kept, never removed: a later version may have written what this one
// cannot read.
bool UnlistedDownloads::setAsideUnreadableIndex() const
{
    const QString aside = renameToFreeName(
        m_indexPath, m_indexPath + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    // renameToFreeName's empty result is taken as failure to set the file aside.
    if (aside.isEmpty())
        qWarning() << "the index of unlisted downloads" << m_indexPath << "cannot be set aside";
    else
        qWarning() << "the index of unlisted downloads that could not be read is kept as" << aside;
    return !aside.isEmpty();
}

void UnlistedDownloads::forgetSettledFolders()
{
    // When the read named no folders and no rebuild happened, there is nothing to settle.
    if (m_readFolders.isEmpty() && !m_rebuilt)
        return;
    const std::optional<QByteArray> namedSince = readNamedSince();
    if (!namedSince) {
        qWarning() << "the index of unlisted downloads" << m_indexPath << "cannot be read";
        return;
    }
    // An index that was not read whole is set aside before it is replaced; if that fails, it is
    // left untouched.
    if (!m_readWhole && !setAsideUnreadableIndex())
        return;
    QByteArray kept;
    // The stamp line goes first, so the next readIndex finds the earlier index unchanged and does
    // not rebuild.
    if (!m_earlierIndex.isEmpty())
        kept += earlierIndexPrefix + m_earlierIndex + '\n';
    QSet<QString> named;
    for (const QString &name : qAsConst(m_readFolders)) {
        // Only folders that still keep a finish stay in the index; those the history has taken
        // drop out.
        if (ItemFinishRecord::keepsUnlisted(m_cacheFolder + '/' + name)) {
            kept += name.toLatin1() + '\n';
            named.insert(name);
        }
    }
    // Folders named after the index was read stay whatever they hold.
    for (const QByteArray &line : namedSince->split('\n')) {
        const QString name = QString::fromLatin1(line);
        if (isItemFolderName(name) && !named.contains(name)) {
            kept += line + '\n';
            named.insert(name);
        }
    }
    // When nothing is left to name, the index file is removed.
    if (kept.isEmpty()) {
        QFile::remove(m_indexPath);
        return;
    }
    // QSaveFile replaces the index only on commit, so a failed write leaves the old index in
    // place.
    QSaveFile rewritten(m_indexPath);
    if (!rewritten.open(QIODevice::WriteOnly) || rewritten.write(kept) != kept.size() || !rewritten.commit())
        qWarning() << "the index of unlisted downloads" << m_indexPath << "cannot be written";
}
