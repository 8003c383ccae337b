#include "download/history/unlisteddownloads.h"

#include "download/history/itemfinishrecord.h"
#include "services/formatting.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <unistd.h>

namespace {

// Far above any analysis a site gives.
const qint64 analysisSizeLimit = 64 * 1024 * 1024;
// Far above the folders of any finishes the history could not take.
const qint64 indexSizeLimit = 4 * 1024 * 1024;

// What the downloader's analysis in the folder says of its download.
struct Analysis
{
    QString url;
    QString duration;
    QStringList formatIds;

    QString formatOf(const QString &md5) const
    {
        for (const QString &id : formatIds) {
            if (getStringMd5(url + id) == md5)
                return id;
        }
        return QString();
    }
};

bool isItemFolderName(const QString &name)
{
    static const QRegularExpression md5Hex(QStringLiteral("^[0-9a-f]{32}$"));
    return md5Hex.match(name).hasMatch();
}

Analysis analysisOf(const QJsonObject &root, const QString &url)
{
    Analysis analysis;
    analysis.url = url;
    const double seconds = root.value(QStringLiteral("duration")).toDouble();
    if (seconds > 0)
        analysis.duration = formatDurationMs(qint64(seconds * 1000.0 * 1000.0));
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
        if (info.size() > analysisSizeLimit || !info.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject root = QJsonDocument::fromJson(info.readAll()).object();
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
    info.finishfilename = texts.at(0);
    info.name = titleAsName(texts.at(1));
    if (info.name.isEmpty())
        info.name = QFileInfo(info.finishfilename).completeBaseName();
    info.thumb = texts.at(2);
    info.duration = texts.at(3).isEmpty() ? analysis.duration : texts.at(3);
    info.size = texts.at(4);
    info.extformat = texts.at(5);
    return info;
}

} // namespace

UnlistedDownloads::UnlistedDownloads(const QString &cacheFolder)
    : m_cacheFolder(cacheFolder)
{
}

QString UnlistedDownloads::indexPath() const
{
    return m_cacheFolder + QStringLiteral("/unlisted-downloads");
}

bool UnlistedDownloads::noteFolderOf(const QString &url)
{
    QFile index(indexPath());
    if (!index.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = getStringMd5(url).toLatin1() + '\n';
    const bool written = index.write(line) == line.size() && index.flush() && ::fdatasync(index.handle()) == 0;
    if (!written)
        qWarning() << "the index of unlisted downloads" << index.fileName() << "cannot be written";
    return written;
}

// An index that cannot be read names no folder: the marks stay until it can.
QByteArray UnlistedDownloads::readIndexFile() const
{
    QFile index(indexPath());
    if (!index.exists())
        return QByteArray();
    if (index.size() > indexSizeLimit || !index.open(QIODevice::ReadOnly)) {
        qWarning() << "the index of unlisted downloads" << index.fileName() << "cannot be read";
        return QByteArray();
    }
    return index.readAll();
}

QStringList UnlistedDownloads::folderNames(const QByteArray &index)
{
    QStringList folders;
    for (const QByteArray &line : index.split('\n')) {
        const QString name = QString::fromLatin1(line);
        if (isItemFolderName(name) && !folders.contains(name))
            folders << name;
    }
    return folders;
}

void UnlistedDownloads::readIndex()
{
    const QByteArray index = readIndexFile();
    m_readSize = index.size();
    m_readFolders = folderNames(index);
}

int UnlistedDownloads::readFinishes()
{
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

void UnlistedDownloads::forgetSettledFolders()
{
    if (m_readFolders.isEmpty())
        return;
    const QByteArray index = readIndexFile();
    QByteArray kept;
    for (const QString &name : folderNames(index.left(m_readSize))) {
        if (ItemFinishRecord::keepsUnlisted(m_cacheFolder + '/' + name))
            kept += name.toLatin1() + '\n';
    }
    // Folders named after the index was read stay whatever they hold.
    kept += index.mid(m_readSize);
    if (kept.isEmpty()) {
        QFile::remove(indexPath());
        return;
    }
    QSaveFile rewritten(indexPath());
    if (!rewritten.open(QIODevice::WriteOnly) || rewritten.write(kept) != kept.size() || !rewritten.commit())
        qWarning() << "the index of unlisted downloads" << indexPath() << "cannot be written";
}
