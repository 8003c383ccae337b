/*
 * Restores a download item's state from its settings file and folders at start: stored info,
 * subtitle languages and list entries are taken only while their stored dates allow, and a file
 * finished or moved into place before a stop is taken up instead of downloading again. Finish and
 * placement records go through syncItemConfig, which keeps a message when they cannot be written.
 * Tool output is scanned for subtitle writes, and the item's thumbnail is made into thumb.jpg.
 */
#include "download/drovitzobj.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/ffmpegfilejob.h"
#include "download/history/itemfinishrecord.h"
#include "download/subtitleplacement.h"
#include "download/thumbnailconversion.h"
#include "platform/clock.h"
#include "platform/noreplacemove.h"
#include "services/filecomparison.h"
#include "services/folders.h"
#include "services/formatting.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

// Days a stored info file stays usable; after that isJsonLoaded deletes it.
constexpr int infoFreshDays = 5;
constexpr int listFreshDays = 1;

// With 5 days, a date stored on day D still counts on D+5 but not on D+6; an empty or malformed
// string gives an invalid date and never counts.
bool isFresh(const QString &storedDate, int days)
{
    const QDate date = QDate::fromString(storedDate, "yyyy-MM-dd");
    return date.isValid() && Clock::today() <= date.addDays(days);
}

// Keeps the paths that name a file now, each once, in first-seen order.
QStringList existingFiles(const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile() && !existing.contains(path))
            existing.append(path);
    }
    return existing;
}

// Drops pieces shorter than two characters once trimmed but keeps the others untrimmed: "en, fr,,"
// gives "en" and " fr".
QStringList splitLanguageList(const QString &stored)
{
    QStringList langs;
    for (const QString &piece : stored.split(',')) {
        if (piece.trimmed().length() > 1)
            langs.append(piece);
    }
    return langs;
}

bool isWebUrl(const QString &text)
{
    const QString scheme = QUrl(text).scheme();
    return scheme == "http" || scheme == "https";
}

QFileInfoList plainFiles(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
}

} // namespace

// A stale info file is deleted so that the caller fetches it again; for you-get the file's text
// goes back into m_output, which the info parse reads.
bool DrovitzObj::isJsonLoaded()
{
    QSettings config = itemConfig();
    const QString date = config.value("LoadJsonDate", "2018-01-01").toString();
    const QString name = config.value("LoadJsonName", "").toString();
    // Read before any early return, so these are set even when this returns false; with no stored
    // index this gives -1.
    m_listIndex = config.value("ChannelIndex", "-1").toString().toInt();
    m_listEntryTitle = config.value("ChannelTitle").toString();
    if (name.isEmpty() || !QFileInfo::exists(name))
        return false;
    if (!isFresh(date, infoFreshDays)) {
        QFile::remove(name);
        return false;
    }
    if (isUseYouget()) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            m_output = QString::fromUtf8(cutAtNul(file.readAll()));
        else
            QFile::remove(name);
    }
    return true;
}

bool DrovitzObj::isSubtitlesLoaded()
{
    QSettings config = itemConfig();
    if (config.value("isLoadLang", "NO").toString() != "YES")
        return false;
    m_subtitleLangs = splitLanguageList(config.value("subtitles", "").toString());
    m_autoCaptionLangs = splitLanguageList(config.value("AutoCaption", "").toString());
    if (!m_subtitleLangs.isEmpty())
        m_subListParsed = true;
    return true;
}

// Entries are appended, skipping non-web and repeated links, so names and links stay paired by
// index: with count 3, a file: link at item 1 and item 2 repeating item 0, only item 0 is added.
bool DrovitzObj::isChannelListLoaded()
{
    QSettings config = itemConfig();
    if (config.value("isLoadChannelItem", "NO").toString() != "YES")
        return false;
    if (!isFresh(config.value("LoadChannelDate", "2018-01-01").toString(), listFreshDays))
        return false;
    // Set before the count check, so it stays set when this returns false.
    m_listTitle = config.value("ChannelName", "NO").toString();
    const QString noTitle = config.value("Channel_ITEM_NO_TITLE", "").toString();
    const int count = config.value("Channel_ITEMCount", "0").toString().toInt();
    if (count <= 0 || noTitle.isEmpty())
        return false;
    // Any other non-empty marker leaves the flag as it was.
    if (noTitle == "TRUE")
        m_entriesWithoutTitle = true;
    for (int n = 0; n < count; ++n) {
        const QString url = config.value("Item_URL_" + QString::number(n), "").toString();
        // Links came from tool output; only web links are handed on.
        if (!isWebUrl(url) || m_entryUrls.contains(url))
            continue;
        m_entryNames.append(config.value("Item_Name_" + QString::number(n), "").toString());
        m_entryUrls.append(url);
    }
    return true;
}

// A finish recorded for this work path makes its file the output and schedules the finish check;
// otherwise a file moved into place before its finish was recorded may still be taken up. Returns
// false when there is no running record.
bool DrovitzObj::isCompleted()
{
    if (!m_runJson)
        return false;
    const QString workPath = tempFilePath(m_runJson, QString());
    const QSettings config = itemConfig();
    const QString stored = ItemFinishRecord::placedFile(config, workPath);
    if (stored.isEmpty())
        return isPlacedBeforeStop();
    m_runJson->m_outputPath = stored;
    // What a stop left in the cache goes once the finish is recorded.
    m_runJson->m_cachedFiles = leftWorkFiles(stored);
    scheduleStep(1000, &DrovitzObj::checkisDLFinished_slots);
    return true;
}

// isCompleted reads this back on the next start; the result says whether the settings reached
// disk.
bool DrovitzObj::recordCompletedFile(DLJsonData *djson)
{
    QSettings config = itemConfig();
    ItemFinishRecord::recordFinish(config, tempFilePath(djson, QString()), djson->m_outputPath);
    return syncItemConfig(config);
}

bool DrovitzObj::recordPlacement(const QString &source, const QString &target)
{
    QSettings config = itemConfig();
    ItemFinishRecord::recordPlacement(config, tempFilePath(m_runJson, QString()), source, target);
    return syncItemConfig(config);
}

// On failure a translated message naming the file is kept; a later success does not clear it.
bool DrovitzObj::syncItemConfig(QSettings &config)
{
    config.sync();
    if (config.status() == QSettings::NoError)
        return true;
    qWarning("cannot write %s", qUtf8Printable(config.fileName()));
    m_recordFailure = tr("The download's record %1 could not be written.")
                          .arg(QDir::toNativeSeparators(config.fileName()));
    return false;
}

// A stop between the move into the save folder and the record of its finish
// leaves the file at the name recorded before the move; it is the download's
// own when its bytes are the source's, or, once a rename took the source,
// when its size and time are those the source had.
bool DrovitzObj::isPlacedBeforeStop()
{
    const QString workPath = tempFilePath(m_runJson, QString());
    const QSettings config = itemConfig();
    const QString target = ItemFinishRecord::placingTarget(config, workPath);
    const QString source = ItemFinishRecord::placingSource(config, workPath);
    const QFileInfo placed(target);
    // A name that a comparison already found holding another file is not taken again.
    if (target.isEmpty() || target == m_foreignPlacement || placed.isSymLink() || !placed.isFile())
        return false;
    // True means the item is handled: the comparison's answer comes back later in
    // placedCopyCompared.
    if (QFileInfo::exists(source)) {
        // A copy on another disk: its bytes are read away from the window.
        m_placedCopyComparison->start(source, target);
        return true;
    }
    // Without the source, only the size and time recorded before the move can show that the file
    // is the download's.
    if (!ItemFinishRecord::hasPlacedSizeAndTime(config, workPath, placed))
        return false;
    restorePlacedFile(source, target);
    return true;
}

void DrovitzObj::placedCopyCompared(const QString &source, const QString &target, bool same)
{
    if (m_killed || !m_runJson)
        return;
    if (same) {
        restorePlacedFile(source, target);
        return;
    }
    // Another file took the name: the download goes on as if none was placed.
    m_foreignPlacement = target;
    downloadVideo(m_runJson);
}

void DrovitzObj::restorePlacedFile(const QString &source, const QString &target)
{
    m_runJson->m_outputPath = target;
    // The source, if still there, joins the leftover work files to clear; existingFiles drops it
    // when it is gone.
    m_runJson->m_cachedFiles = existingFiles(QStringList{source} + leftWorkFiles(target));
    scheduleStep(0, &DrovitzObj::placedFileRestored);
}

QStringList DrovitzObj::leftWorkFiles(const QString &outputPath) const
{
    const QString workPath = tempFilePath(m_runJson, QString());
    const QSettings config = itemConfig();
    // The item folder's sound may be another quality's, still downloading.
    QString sound = config.value("TempAudio").toString();
    const QString ownSoundStem = getDownloadTempFolder() + "/" + tempBaseName("audio") + ".";
    // A TempAudio value outside this item's own audio stem in the temp folder gives way to the
    // sound recorded for the merge.
    if (!sound.startsWith(ownSoundStem))
        sound = ItemFinishRecord::mergedSound(config, workPath);
    return existingFiles(ItemFinishRecord::workFiles(workPath, sound, outputPath));
}

void DrovitzObj::placedFileRestored()
{
    if (!m_runJson)
        return;
    // Copied so that finishPlacedFile gets the list as it was, even if the record's own list
    // changes during the call.
    const QStringList cachedFiles = m_runJson->m_cachedFiles;
    finishPlacedFile(m_runJson->m_outputPath, cachedFiles);
}

// The stored path is read and cleared together, so each value is offered once, even when it is
// refused. It is taken only if it exists, equals the path this run expects and carries no partial
// marker; "NULL" stands for an absent key.
bool DrovitzObj::isTempFileReady(bool video)
{
    const QString key = video ? QStringLiteral("TempVideo_OK") : QStringLiteral("TempAudio");
    QString stored;
    {
        QSettings config = itemConfig();
        stored = config.value(key, "NULL").toString();
        // Leaving the block destroys the settings object, which writes the cleared value.
        config.setValue(key, QString());
    }
    if (stored.isEmpty() || stored == "NULL" || !QFileInfo::exists(stored) || !m_runJson)
        return false;
    const QString expected = video ? m_runJson->m_workPath : m_audioFile;
    if (stored != expected || ItemFinishRecord::hasPartialMarker(stored))
        return false;
    m_completeSeen = true;
    m_reusedTempFile = true;
    return true;
}

void DrovitzObj::yougetInfoFinished()
{
    parseYougetStreams(m_output);
    if (!m_infoJson) {
        m_output.clear();
        // With m_tries at 2, the first failure schedules a new run and the second reports failure.
        --m_tries;
        if (m_tries > 0) {
            scheduleStep(200, &DrovitzObj::redownload_slots);
            return;
        }
        m_stepOk = false;
        emit getInfoFinished();
        return;
    }
    // isJsonLoaded finds this file through the date and name stored below, for as long as it is
    // fresh.
    const QString infoPath = m_itemFolder + "infojson.ini";
    QFile file(infoPath);
    if (file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        file.write(m_output.toUtf8());
    file.close();
    {
        QSettings config = itemConfig();
        config.setValue("LoadJsonDate", Clock::today().toString("yyyy-MM-dd"));
        config.setValue("LoadJsonName", infoPath);
    }
    m_stepOk = true;
    adoptSystemProxy();
    emit getInfoFinished();
}

void DrovitzObj::yougetChannelFinished()
{
    // The finish dispatcher has already added what was left on standard output.
    parsePlaylistTitles(m_output);
    if (m_entryNames.isEmpty()) {
        retryOrGiveUpList();
        return;
    }
    m_stepOk = true;
    adoptSystemProxy();
    storeChannelList();
    emit getChannelListFinished();
}

bool DrovitzObj::hasSavedVttFile(DLJsonData *djson) const
{
    if (!djson || !djson->m_selected)
        return false;
    const QString base = tempBaseName(QString());
    for (const QFileInfo &file : plainFiles(m_saveFolder)) {
        // baseName stops at the first dot, so "B.en.vtt" counts for base "B".
        if (file.baseName() == base && file.suffix() == "vtt")
            return true;
    }
    return false;
}

void DrovitzObj::moveSubtitleFiles()
{
    if (!m_runJson || !m_runJson->m_selected)
        return;
    QSettings config = itemConfig();
    m_unsavedSubtitles =
        SubtitlePlacement::placeBeside(config, tempFilePath(m_runJson, QString()), m_runJson->m_outputPath);
}

void DrovitzObj::noteSubtitleWrites(const QString &text)
{
    static const QString marker = QStringLiteral("Writing video subtitles to: ");
    if (!m_runJson)
        return;
    const QString nameStart = tempBaseName(QString()) + ".";
    QStringList written;
    for (const QString &line : text.split('\n')) {
        const int at = line.indexOf(marker);
        const int nameAt = at < 0 ? -1 : line.indexOf(nameStart, at + marker.size());
        if (nameAt < 0)
            continue;
        // With base "B", the line "Writing video subtitles to: /tmp/B.en.vtt" gives "en.vtt";
        // carriage returns are removed and an empty rest is skipped.
        const QString suffix = line.mid(nameAt + nameStart.size()).remove('\r');
        if (suffix.isEmpty())
            continue;
        boundSubtitleWrite(suffix);
        written.append(suffix);
    }
    if (written.isEmpty())
        return;
    // Recorded as the downloader writes them, so that a start after a stop
    // places them too, even one that does not run the downloader again.
    QSettings config = itemConfig();
    SubtitlePlacement::record(config, tempFilePath(m_runJson, QString()), written);
}

void DrovitzObj::ensureThumbJpg()
{
    const QString jpgPath = m_itemFolder + "/thumb.jpg";
    if (QFileInfo::exists(jpgPath))
        return;
    const QFileInfoList images = QDir(m_itemFolder).entryInfoList({"thumb.*"}, QDir::Files | QDir::NoSymLinks);
    if (images.isEmpty())
        return;
    // Only the first thumb.* file is used: a .jpeg is renamed without replacing anything, and any
    // other image is converted by an ffmpeg job.
    const QString source = images.first().absoluteFilePath();
    if (images.first().suffix().compare("jpeg", Qt::CaseInsensitive) == 0) {
        // The item then shows no thumbnail; the image stays for the next run.
        if (!moveWithoutReplacing(source, jpgPath))
            qWarning("cannot rename the thumbnail %s to %s", qUtf8Printable(source), qUtf8Printable(jpgPath));
        return;
    }
    // The row shows the jpg once it is there; the window never waits for it.
    const QStringList conversion = ThumbnailConversion::arguments(source, jpgPath);
    if (!conversion.isEmpty())
        FfmpegFileJob::run(conversion, jpgPath, 0, this);
}
