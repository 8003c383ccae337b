/*
 * Reads an item folder's config.ini for the "completed:<workPath>" keys, whose values name the
 * final placed file. A finish holds only while that file exists, has no partial-download marker,
 * and matches any recorded size and modification time. From these keys it finds a format's final
 * file by the working file's base name, lists the working files a finish leaves behind, and says
 * whether any finish or placing is recorded.
 */
#include "download/itemfinishrecord.h"

#include "services/formatting.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

const QString completedPrefix = QStringLiteral("completed:");
const QString placingPrefix = QStringLiteral("placing:");

// A finish recorded before sizes and times were kept holds while a file is there.
bool isRecordedFile(const QSettings &config, const QString &workPath, const QFileInfo &file)
{
    const QVariant size = config.value(QStringLiteral("completedsize:") + workPath);
    const QVariant time = config.value(QStringLiteral("completedtime:") + workPath);
    // Both are compared as decimal strings, the time in milliseconds since the epoch, and a
    // missing key passes. A recorded "1048576" matches a file of 1048576 bytes; a file modified
    // after recording fails and yields empty.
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
    // An empty md5 matches no finish. A missing config.ini returns at once, and the folder is only
    // read through a const QSettings.
    if (md5.isEmpty() || !QFileInfo(configPath).isFile())
        return QString();
    const QSettings config(configPath, QSettings::IniFormat);
    for (const QString &key : config.allKeys()) {
        if (!key.startsWith(completedPrefix))
            continue;
        const QString workPath = key.mid(completedPrefix.size());
        // completeBaseName drops only the last suffix, so "/c/abc123.mp4" compares as "abc123".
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
    // Each marker is appended to the whole path: "v.mp4" is checked as "v.mp4.part" and so on.
    for (const char *marker : {".ytdl", ".part", ".part.aria2"}) {
        if (QFileInfo::exists(path + marker))
            return true;
    }
    return false;
}

QStringList ItemFinishRecord::workFiles(const QString &workPath, const QString &sound, const QString &placedFile)
{
    // Without a dot, left(-1) keeps the whole path. Example: "/c/abc.mp4" placed as "/d/v.mkv"
    // gives "/c/abc_tmp.mkv". The sound entry may be an empty string.
    const QString workStem = workPath.left(workPath.lastIndexOf('.'));
    // A merge copied to another disk leaves its output, named for the saved file's container.
    return {workPath, sound, workStem + "_tmp." + QFileInfo(placedFile).suffix()};
}

// Every later download of the link writes or clears the video's key before it
// writes its own sound's, so the sound is workPath's while that key names it.
QString ItemFinishRecord::mergedSound(const QSettings &config, const QString &workPath)
{
    const QString sound = config.value(QStringLiteral("TempAudio")).toString();
    // The sound counts only when the video key names this very working file and the sound lies in
    // the same folder.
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
    // A placing key counts as a finish even with no completed key beside it.
    return std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) {
        return key.startsWith(completedPrefix) || key.startsWith(placingPrefix);
    });
}
