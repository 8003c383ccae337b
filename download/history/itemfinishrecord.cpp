#include "download/history/itemfinishrecord.h"

#include "download/history/dliteminfo.h"
#include "services/formatting.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

const QString completedPrefix = QStringLiteral("completed:");
const QString placingPrefix = QStringLiteral("placing:");
const QString listedPrefix = QStringLiteral("listed:");

QString configPath(const QString &itemFolder)
{
    return itemFolder + QStringLiteral("/config.ini");
}

QString configPath(const QString &cacheFolder, const QString &url)
{
    return configPath(cacheFolder + QLatin1Char('/') + getStringMd5(url));
}

// A finish recorded before sizes and times were kept holds while a file is there.
bool isRecordedFile(const QSettings &config, const QString &workPath, const QFileInfo &file)
{
    const QVariant size = config.value(QStringLiteral("completedsize:") + workPath);
    const QVariant time = config.value(QStringLiteral("completedtime:") + workPath);
    return (!size.isValid() || size.toString() == QString::number(file.size()))
           && (!time.isValid() || time.toString() == QString::number(file.lastModified().toMSecsSinceEpoch()));
}

// The final file config records for the format whose md5 is given.
QString placedFileOf(const QSettings &config, const QString &md5)
{
    for (const QString &key : config.allKeys()) {
        if (!key.startsWith(completedPrefix))
            continue;
        const QString workPath = key.mid(completedPrefix.size());
        if (QFileInfo(workPath).completeBaseName() != md5)
            continue;
        const QString placed = ItemFinishRecord::placedFile(config, workPath);
        if (!placed.isEmpty())
            return placed;
    }
    return QString();
}

void syncChecked(QSettings &config)
{
    config.sync();
    if (config.status() != QSettings::NoError)
        qWarning() << "the item record" << config.fileName() << "could not be written";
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
    const QString config = configPath(cacheFolder, url);
    if (md5.isEmpty() || !QFileInfo(config).isFile())
        return QString();
    return placedFileOf(QSettings(config, QSettings::IniFormat), md5);
}

bool ItemFinishRecord::hasPartialMarker(const QString &path)
{
    for (const char *marker : {".ytdl", ".part", ".part.aria2"}) {
        if (QFileInfo::exists(path + marker))
            return true;
    }
    return false;
}

QStringList ItemFinishRecord::workFiles(const QString &workPath, const QString &sound, const QString &placedFile)
{
    const QString workStem = workPath.left(workPath.lastIndexOf('.'));
    // A merge copied to another disk leaves its output, named for the saved file's container.
    return {workPath, sound, workStem + "_tmp." + QFileInfo(placedFile).suffix()};
}

// Every later download of the link writes or clears the video's key before it
// writes its own sound's, so the sound is workPath's while that key names it.
QString ItemFinishRecord::mergedSound(const QSettings &config, const QString &workPath)
{
    const QString sound = config.value(QStringLiteral("TempAudio")).toString();
    const bool merged = config.value(QStringLiteral("TempVideo_OK")).toString() == workPath;
    const bool beside = QFileInfo(sound).absolutePath() == QFileInfo(workPath).absolutePath();
    return merged && !sound.isEmpty() && beside ? sound : QString();
}

QStringList ItemFinishRecord::finishedWorkFiles(const QSettings &config)
{
    QStringList files;
    for (const QString &key : config.allKeys()) {
        if (!key.startsWith(completedPrefix))
            continue;
        const QString workPath = key.mid(completedPrefix.size());
        const QString placed = placedFile(config, workPath);
        if (!placed.isEmpty())
            files << workFiles(workPath, mergedSound(config, workPath), placed);
    }
    return files;
}

bool ItemFinishRecord::recordsAFinish(const QSettings &config)
{
    const QStringList keys = config.allKeys();
    return std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) {
        return key.startsWith(completedPrefix) || key.startsWith(placingPrefix);
    });
}

void ItemFinishRecord::noteListed(const QString &cacheFolder, const DLItemInfo &info)
{
    const QString path = configPath(cacheFolder, info.url);
    if (info.md5.isEmpty() || info.finishfilename.isEmpty() || !QFileInfo(path).isFile())
        return;
    QSettings config(path, QSettings::IniFormat);
    if (config.value(listedPrefix + info.md5).toString() == info.finishfilename)
        return;
    config.setValue(listedPrefix + info.md5, info.finishfilename);
    syncChecked(config);
}

void ItemFinishRecord::noteUnlisted(const QString &cacheFolder, const QString &url, const QString &file)
{
    const QString path = configPath(cacheFolder, url);
    if (!QFileInfo(path).isFile())
        return;
    QSettings config(path, QSettings::IniFormat);
    for (const QString &key : config.allKeys()) {
        if (key.startsWith(listedPrefix) && config.value(key).toString() == file)
            config.remove(key);
    }
    syncChecked(config);
}

QHash<QString, QString> ItemFinishRecord::listedFiles(const QString &itemFolder)
{
    QHash<QString, QString> listed;
    if (!QFileInfo(configPath(itemFolder)).isFile())
        return listed;
    const QSettings config(configPath(itemFolder), QSettings::IniFormat);
    for (const QString &key : config.allKeys()) {
        if (!key.startsWith(listedPrefix))
            continue;
        const QString md5 = key.mid(listedPrefix.size());
        const QString file = placedFileOf(config, md5);
        if (!file.isEmpty() && file == config.value(key).toString())
            listed.insert(md5, file);
    }
    return listed;
}

DLItemInfo ItemFinishRecord::finishedDownload(const QString &itemFolder, const QString &url, const QString &md5,
                                              const QString &name, const QString &file)
{
    const QFileInfo placed(file);
    const QString thumb = itemFolder + QStringLiteral("/thumb.jpg");
    DLItemInfo info;
    info.url = url;
    info.md5 = md5;
    info.finishfilename = file;
    info.name = name.isEmpty() ? placed.completeBaseName() : name;
    info.thumb = QFileInfo::exists(thumb) ? thumb : QString();
    info.extformat = placed.suffix();
    return info;
}
