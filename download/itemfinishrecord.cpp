#include "download/itemfinishrecord.h"

#include "services/formatting.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString completedPrefix = QStringLiteral("completed:");

// A finish recorded before sizes and times were kept holds while a file is there.
bool isRecordedFile(const QSettings &config, const QString &workPath, const QFileInfo &file)
{
    const QVariant size = config.value(QStringLiteral("completedsize:") + workPath);
    const QVariant time = config.value(QStringLiteral("completedtime:") + workPath);
    return (!size.isValid() || size.toString() == QString::number(file.size()))
           && (!time.isValid() || time.toString() == QString::number(file.lastModified().toMSecsSinceEpoch()));
}

} // namespace

QString ItemFinishRecord::placedFile(const QSettings &config, const QString &workPath)
{
    const QString stored = config.value(completedPrefix + workPath).toString();
    if (stored.isEmpty() || !QFileInfo::exists(stored) || hasPartialMarker(stored)
        || !isRecordedFile(config, workPath, QFileInfo(stored)))
        return QString();
    return stored;
}

QString ItemFinishRecord::recordedFile(const QString &cacheFolder, const QString &url, const QString &md5)
{
    const QString configPath = cacheFolder + "/" + getStringMd5(url) + "/config.ini";
    if (md5.isEmpty() || !QFileInfo(configPath).isFile())
        return QString();
    const QSettings config(configPath, QSettings::IniFormat);
    for (const QString &key : config.allKeys()) {
        if (!key.startsWith(completedPrefix))
            continue;
        const QString workPath = key.mid(completedPrefix.size());
        if (QFileInfo(workPath).completeBaseName() != md5)
            continue;
        const QString placed = placedFile(config, workPath);
        if (!placed.isEmpty())
            return placed;
    }
    return QString();
}

bool ItemFinishRecord::hasPartialMarker(const QString &path)
{
    for (const char *marker : {".ytdl", ".part", ".part.aria2"}) {
        if (QFileInfo::exists(path + marker))
            return true;
    }
    return false;
}
