/*
 * Keeps, in each item's config.ini under the cache folder, the record of a download's finish: the
 * file it was placed as in the save folder, with that file's size and time, so that a later load
 * can tell whether the file is still the download's own. A move into the save folder is first
 * recorded under placing keys by recordPlacement. recordFinish then writes completed keys and
 * drops the placing ones. recordedFile turns a placing record left by a stop into a finish once
 * the target proves whole. Finishes that are not yet listed are kept under unlisted keys, and
 * unlistedFinishes returns them only while their placed file still holds.
 */
#include "download/history/itemfinishrecord.h"

#include "download/history/dliteminfo.h"
#include "services/filecomparison.h"
#include "services/formatting.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

// Each key is a prefix followed by a working file's path, e.g. "completed:" + "/cache/ab/3f2.mp4";
// unlisted keys take the format's md5 instead.
const QString completedPrefix = QStringLiteral("completed:");
const QString placingPrefix = QStringLiteral("placing:");
const QString unlistedPrefix = QStringLiteral("unlisted:");
const QString earlierListedPrefix = QStringLiteral("listed:");
// A finish statement's texts: finishfilename, name, thumb, duration, size, extformat.
constexpr int finishTexts = 6;
// What the record of a move into the save folder holds, until its finish is recorded.
constexpr const char *placementKeys[] = {"placing", "placingsource", "placingsize", "placingtime", "placingsubtitles"};

QString configPath(const QString &itemFolder)
{
    return itemFolder + QStringLiteral("/config.ini");
}

// The item's folder is the url's getStringMd5 text under the cache folder, so every format of one
// link shares one config file.
QString configPath(const QString &cacheFolder, const QString &url)
{
    return configPath(cacheFolder + QLatin1Char('/') + getStringMd5(url));
}

// A finish recorded before sizes and times were kept holds while a file is there.
bool isRecordedFile(const QSettings &config, const QString &workPath, const QFileInfo &file)
{
    // An absent size or time key is accepted, so a record written without them still holds; a
    // present one must match exactly, the time as milliseconds since the epoch in text.
    const QVariant size = config.value(QStringLiteral("completedsize:") + workPath);
    const QVariant time = config.value(QStringLiteral("completedtime:") + workPath);
    return (!size.isValid() || size.toString() == QString::number(file.size()))
           && (!time.isValid() || time.toString() == QString::number(file.lastModified().toMSecsSinceEpoch()));
}

// The working files config records under prefix for the format whose md5 is given.
QStringList workPathsOf(const QSettings &config, const QString &prefix, const QString &md5)
{
    QStringList workPaths;
    // A working file belongs to the format when its name without the last suffix is the md5, so
    // "completed:/c/x/3f2.mp4" matches md5 "3f2"; "completedsize:" keys never match "completed:",
    // since an "s" follows "completed" instead of ":".
    for (const QString &key : config.allKeys()) {
        const QString workPath = key.mid(prefix.size());
        if (key.startsWith(prefix) && QFileInfo(workPath).completeBaseName() == md5)
            workPaths << workPath;
    }
    return workPaths;
}

// The final file config records for the format whose md5 is given.
QString placedFileOf(const QSettings &config, const QString &md5)
{
    // The first completed record whose file still passes placedFile wins; records whose file is
    // gone or was replaced are skipped.
    for (const QString &workPath : workPathsOf(config, completedPrefix, md5)) {
        const QString placed = ItemFinishRecord::placedFile(config, workPath);
        if (!placed.isEmpty())
            return placed;
    }
    return QString();
}

// The file in the save folder is the download's own, whole: a copy holds the
// source's bytes, a rename kept its size and time.
bool isPlacedWhole(const QSettings &config, const QString &workPath)
{
    const QString target = ItemFinishRecord::placingTarget(config, workPath);
    const QString source = ItemFinishRecord::placingSource(config, workPath);
    const QFileInfo placed(target);
    // A symlink, or anything but a regular file, at the target is never taken as the download's
    // own.
    if (target.isEmpty() || placed.isSymLink() || !placed.isFile())
        return false;
    // While the source is still there the bytes are compared; once it is gone, the size and time
    // recorded at placement must match the target.
    if (QFileInfo::exists(source))
        return FileComparison::sameContents(source, target);
    return ItemFinishRecord::hasPlacedSizeAndTime(config, workPath, placed);
}

bool syncChecked(QSettings &config)
{
    // Its status tells whether the write reached the file: markUnlisted hands the result back, and
    // the other callers only log it.
    config.sync();
    if (config.status() == QSettings::NoError)
        return true;
    qWarning() << "the item record" << config.fileName() << "could not be written";
    return false;
}

} // namespace

QString ItemFinishRecord::placedFile(const QSettings &config, const QString &workPath)
{
    // Empty when the record is missing, the file is gone, a partial-download marker lies beside
    // it, or its size or time differ from the record.
    const QString stored = config.value(completedPrefix + workPath).toString();
    if (stored.isEmpty() || !QFileInfo::exists(stored) || hasPartialMarker(stored)
        || !isRecordedFile(config, workPath, QFileInfo(stored)))
        return QString();
    return stored;
}

QString ItemFinishRecord::recordedFile(const QString &cacheFolder, const QString &url, const QString &md5,
                                       const PlacementFinisher &finishPlacement)
{
    const QString path = configPath(cacheFolder, url);
    // Without an md5 or an existing config file, nothing is read.
    if (md5.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    QSettings config(path, QSettings::IniFormat);
    const QString placed = placedFileOf(config, md5);
    if (!placed.isEmpty())
        return placed;
    // A placing record counts only when no completed record holds. The first whole one is
    // completed here, in order: the caller's finishPlacement, then the finish record, then a sync.
    for (const QString &workPath : workPathsOf(config, placingPrefix, md5)) {
        if (!isPlacedWhole(config, workPath))
            continue;
        const QString target = placingTarget(config, workPath);
        // A stop in the rest of the finish leaves the record of the move for the next load.
        if (finishPlacement)
            finishPlacement(config, workPath, target);
        // recordFinish also removes the placing keys, so a later load finds this file under
        // completed.
        recordFinish(config, workPath, target);
        syncChecked(config);
        return target;
    }
    return QString();
}

bool ItemFinishRecord::hasPartialMarker(const QString &path)
{
    // For example, "/save/Movie.mp4.part" beside "/save/Movie.mp4" means that file is still being
    // written, so it is not taken as finished.
    for (const char *marker : {".ytdl", ".part", ".part.aria2"}) {
        if (QFileInfo::exists(path + marker))
            return true;
    }
    return false;
}

QString ItemFinishRecord::recordKey(const char *value, const QString &workPath)
{
    return QLatin1String(value) + QLatin1Char(':') + workPath;
}

void ItemFinishRecord::recordPlacement(QSettings &config, const QString &workPath, const QString &source,
                                       const QString &target)
{
    // Size and time are read from the source path, so this has to run while the source is still
    // there; they are what hasPlacedSizeAndTime checks the target against once the source is gone.
    const QFileInfo file(source);
    config.setValue(recordKey("placing", workPath), target);
    config.setValue(recordKey("placingsource", workPath), source);
    config.setValue(recordKey("placingsize", workPath), QString::number(file.size()));
    config.setValue(recordKey("placingtime", workPath), QString::number(file.lastModified().toMSecsSinceEpoch()));
}

QString ItemFinishRecord::placingTarget(const QSettings &config, const QString &workPath)
{
    return config.value(recordKey("placing", workPath)).toString();
}

QString ItemFinishRecord::placingSource(const QSettings &config, const QString &workPath)
{
    return config.value(recordKey("placingsource", workPath)).toString();
}

bool ItemFinishRecord::hasPlacedSizeAndTime(const QSettings &config, const QString &workPath, const QFileInfo &file)
{
    return config.value(recordKey("placingsize", workPath)).toString() == QString::number(file.size())
           && config.value(recordKey("placingtime", workPath)).toString()
                  == QString::number(file.lastModified().toMSecsSinceEpoch());
}

// The final file's path, and its size and time that tell it apart from
// another file put at that path later.
void ItemFinishRecord::recordFinish(QSettings &config, const QString &workPath, const QString &outputPath)
{
    // These are read from the file already in place, and isRecordedFile compares against them on
    // later loads.
    const QFileInfo file(outputPath);
    config.setValue(recordKey("completed", workPath), outputPath);
    config.setValue(recordKey("completedsize", workPath), QString::number(file.size()));
    config.setValue(recordKey("completedtime", workPath), QString::number(file.lastModified().toMSecsSinceEpoch()));
    // All five placing keys go, including placingsubtitles, which recordPlacement does not set.
    for (const char *key : placementKeys)
        config.remove(recordKey(key, workPath));
}

QStringList ItemFinishRecord::workFiles(const QString &workPath, const QString &sound, const QString &placedFile)
{
    // The stem is everything before the last dot: "/c/ab/3f2.mp4" with placed "Movie.mkv" gives
    // "/c/ab/3f2_tmp.mkv". When there is no dot, lastIndexOf gives -1 and left keeps the whole
    // path.
    const QString workStem = workPath.left(workPath.lastIndexOf('.'));
    // A merge copied to another disk leaves its output, named for the saved file's container.
    return {workPath, sound, workStem + "_tmp." + QFileInfo(placedFile).suffix()};
}

// Every later download of the link writes or clears the video's key before it
// writes its own sound's, so the sound is workPath's while that key names it.
QString ItemFinishRecord::mergedSound(const QSettings &config, const QString &workPath)
{
    // TempAudio holds one sound for the whole item. It is taken only while TempVideo_OK names this
    // workPath and the sound lies in the same folder as it.
    const QString sound = config.value(QStringLiteral("TempAudio")).toString();
    const bool merged = config.value(QStringLiteral("TempVideo_OK")).toString() == workPath;
    const bool beside = QFileInfo(sound).absolutePath() == QFileInfo(workPath).absolutePath();
    return merged && !sound.isEmpty() && beside ? sound : QString();
}

QStringList ItemFinishRecord::finishedWorkFiles(const QSettings &config)
{
    QStringList files;
    // Each finish that still holds yields three paths: the working file, its merged sound (an
    // empty string when there is none), and the merge's _tmp output.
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
    // A placing record counts too, since recordedFile may still complete it.
    return std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) {
        return key.startsWith(completedPrefix) || key.startsWith(placingPrefix);
    });
}

bool ItemFinishRecord::markUnlisted(const QString &cacheFolder, const QString &url, const QString &md5,
                                    const QStringList &texts)
{
    const QString path = configPath(cacheFolder, url);
    // The texts must be exactly the six of a finish statement, with a non-empty finishfilename
    // first, because unlistedFinishes compares that first text with the placed file.
    if (md5.isEmpty() || texts.size() != finishTexts || texts.first().isEmpty() || !QFileInfo(path).isFile())
        return false;
    QSettings config(path, QSettings::IniFormat);
    // When the same texts are already stored, nothing is written and the result is true.
    if (config.value(unlistedPrefix + md5).toStringList() == texts)
        return true;
    config.setValue(unlistedPrefix + md5, texts);
    return syncChecked(config);
}

void ItemFinishRecord::clearUnlisted(const QString &cacheFolder, const QString &url, const QString &md5)
{
    const QString path = configPath(cacheFolder, url);
    if (!QFileInfo(path).isFile())
        return;
    QSettings config(path, QSettings::IniFormat);
    if (!config.contains(unlistedPrefix + md5))
        return;
    config.remove(unlistedPrefix + md5);
    syncChecked(config);
}

void ItemFinishRecord::forgetEarlierListing(const QString &cacheFolder, const QString &url, const QString &file)
{
    const QString path = configPath(cacheFolder, url);
    if (!QFileInfo(path).isFile())
        return;
    QSettings config(path, QSettings::IniFormat);
    bool listed = false;
    for (const QString &key : config.allKeys()) {
        // Every listed key whose value is this file is removed, whatever follows its prefix; the
        // config is synced only when at least one was removed.
        if (key.startsWith(earlierListedPrefix) && config.value(key).toString() == file) {
            config.remove(key);
            listed = true;
        }
    }
    if (listed)
        syncChecked(config);
}

QHash<QString, QStringList> ItemFinishRecord::unlistedFinishes(const QString &itemFolder)
{
    QHash<QString, QStringList> unlisted;
    if (!QFileInfo(configPath(itemFolder)).isFile())
        return unlisted;
    const QSettings config(configPath(itemFolder), QSettings::IniFormat);
    for (const QString &key : config.allKeys()) {
        if (!key.startsWith(unlistedPrefix))
            continue;
        const QString md5 = key.mid(unlistedPrefix.size());
        const QStringList texts = config.value(key).toStringList();
        // An unlisted finish is returned only while its format's placed file still holds and is
        // the very file its texts name; otherwise it stays in the config but is left out.
        const QString file = placedFileOf(config, md5);
        if (texts.size() == finishTexts && !file.isEmpty() && file == texts.first())
            unlisted.insert(md5, texts);
    }
    return unlisted;
}

bool ItemFinishRecord::keepsUnlisted(const QString &itemFolder)
{
    if (!QFileInfo(configPath(itemFolder)).isFile())
        return false;
    // Any unlisted key counts here, even one that unlistedFinishes would leave out.
    const QStringList keys = QSettings(configPath(itemFolder), QSettings::IniFormat).allKeys();
    return std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) { return key.startsWith(unlistedPrefix); });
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
    // The name falls back to the file's name without its last suffix, so "Movie.mp4" gives
    // "Movie"; thumb is set only when thumb.jpg exists in the item folder.
    info.name = name.isEmpty() ? placed.completeBaseName() : name;
    info.thumb = QFileInfo::exists(thumb) ? thumb : QString();
    info.extformat = placed.suffix();
    return info;
}
