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

namespace {

// Far above any analysis a site gives.
const qint64 analysisSizeLimit = 64 * 1024 * 1024;

// What the downloader's analysis in the folder says of its download.
struct Analysis
{
    QString url;
    QString title;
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
    analysis.title = root.value(QStringLiteral("title")).toString();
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

} // namespace

QList<DLItemInfo> UnlistedDownloads::find(const QString &cacheFolder, const QSet<QString> &linkedFolders)
{
    QList<DLItemInfo> found;
    for (const QString &name : QDir(cacheFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!linkedFolders.contains(name) && isItemFolderName(name))
            found += inFolder(cacheFolder + QLatin1Char('/') + name);
    }
    return found;
}

QList<DLItemInfo> UnlistedDownloads::inFolder(const QString &folder)
{
    const QHash<QString, QString> listed = ItemFinishRecord::listedFiles(folder);
    if (listed.isEmpty())
        return {};
    const Analysis analysis = readAnalysis(folder);
    if (analysis.url.isEmpty()) {
        qWarning() << "the item folder" << folder << "records a saved download whose link cannot be read;"
                   << "it is left as it is";
        return {};
    }
    QList<DLItemInfo> found;
    for (auto file = listed.cbegin(); file != listed.cend(); ++file) {
        DLItemInfo info = ItemFinishRecord::finishedDownload(folder, analysis.url, file.key(), analysis.title, *file);
        info.formatid = analysis.formatOf(file.key());
        info.duration = analysis.duration;
        found << info;
    }
    return found;
}
