/*
 * Turns a downloader's info JSON into a list of format entries and picks one of them to download.
 * parseInfoBytes walks the record's top-level members. It reads titles and counts itself and hands
 * the formats array to parseFormats. parseFormats builds one owned entry per kept format,
 * classifies it, and runs normalizeFormats, which estimates missing sizes, removes same-frame
 * duplicates, sorts by pixels and makes sizes fall down the list. The selectors then set
 * m_selected from that list by id, by resolution text or, for sound, by extension group, falling
 * back to the first and largest entry. The JSON helpers at the end treat anything absent or
 * non-finite as empty or 0, and saturate conversions instead of overflowing.
 */
#include "download/dljsondata.h"

#include "download/dlformatitem.h"
#include "platform/clock.h"
#include "services/formatting.h"

#include <QFile>
#include <QFileInfo>

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Width the tool's height implies when a format gives no width.
struct HeightWidth
{
    int minHeight;
    int width;
};
// Rows run from the tallest down; widthForHeight takes the first row whose minHeight the height
// reaches, so a height of 1000 gets the 720 row's 1280.
const HeightWidth kWidthForHeight[] = {
    {4320, 8192}, {2160, 4096}, {1440, 2160}, {1080, 1920},
    {720, 1280},  {480, 640},   {240, 320},   {1, 240},
};

// Compared case-insensitively; selectAudioFormat tries this group first, then isOtherAudioExt's,
// then every remaining extension.
bool isPreferredAudioExt(const QString &ext)
{
    static const QStringList exts = {"mp3", "aac", "ac3", "m4a"};
    return exts.contains(ext.toLower());
}

bool isOtherAudioExt(const QString &ext)
{
    static const QStringList exts = {"opus", "amr", "mp", "wma"};
    return exts.contains(ext.toLower());
}

// Sound of any other extension: yt-dlp gives opus sound as "webm".
bool isLastChoiceAudioExt(const QString &ext)
{
    return !isPreferredAudioExt(ext) && !isOtherAudioExt(ext);
}

// Extensions that mark an entry as sound when it names no video codec; compared
// case-insensitively.
bool isSoundFileExt(const QString &ext)
{
    static const QStringList exts = {"mp3", "m4a", "aac", "ac3", "eac3", "opus", "ogg", "oga",
                                     "wav", "flac", "wma", "amr", "mka", "weba"};
    return exts.contains(ext.toLower());
}

// Only "none" says there is no picture: the downloader leaves out a video
// codec it was not told, so an entry without one is a video unless it is a
// sound file.
bool hasNoPicture(const DLFormatItem *format)
{
    return format->vcodec == "none" || (format->vcodec.isEmpty() && isSoundFileExt(format->ext));
}

// A sound entry to offer: some audio codec is given and hasNoPicture holds.
bool isAudioCandidate(const DLFormatItem *format)
{
    return !format->acodec.isEmpty() && hasNoPicture(format);
}

// Codec text up to its first dot, lower-cased: "MP4A.40.2" gives "mp4a".
QString codecName(const QString &value)
{
    return value.split('.').first().toLower();
}

// Keeps the low 32 bits of value as a signed int, as 32-bit arithmetic would: 3000000000 gives
// -1294967296.
int wrap32(qint64 value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// A tool prints its speed at least every second while data arrives.
const qint64 stalledAfterMs = 5000;

} // namespace

DLJsonData::DLJsonData()
    : m_audioTry(0)
    , m_formatTry(0)
    , m_fromInfoJson(false)
    , m_selected(nullptr)
    , m_status(0)
    , m_progress(0.0)
    , m_playlistIndex(-1)
    , m_duration(0)
    , m_viewCount(0)
{
}

// Copying is deleted, so no second object holds these entries.
DLJsonData::~DLJsonData()
{
    qDeleteAll(m_formats);
}

qint64 DLJsonData::selectedFormatFileSize() const
{
    // 0 when no format is selected.
    return m_selected ? m_selected->filesize : 0;
}

bool DLJsonData::isTransferStalled() const
{
    // False until m_speedReadAt is first set; stalled once 5000 ms or more have passed since it.
    return m_speedReadAt.isValid() && m_speedReadAt.msecsTo(Clock::now()) >= stalledAfterMs;
}

// The index counts within each group, so after the preferred group runs out
// the next group is entered at the same index.
DLFormatItem *DLJsonData::selectAudioFormat(bool next)
{
    // m_audioTry persists between calls: next steps to the following candidate, otherwise the
    // count starts again at 0.
    m_audioTry = next ? m_audioTry + 1 : 0;
    for (auto inGroup : {isPreferredAudioExt, isOtherAudioExt, isLastChoiceAudioExt}) {
        int remaining = m_audioTry;
        for (DLFormatItem *format : qAsConst(m_formats)) {
            // remaining counts down over the group's candidates, so the m_audioTry-th one from 0
            // is returned. With candidates m4a, m4a, opus in that order, tries 0 and 1 give the
            // two m4a entries, and try 2 finds no third entry in any group and gives nullptr.
            if (isAudioCandidate(format) && inGroup(format->ext) && remaining-- == 0)
                return format;
        }
    }
    return nullptr;
}

void DLJsonData::selectFormatById(QString &id)
{
    // With no formats nothing is selected and id is left untouched.
    m_selected = nullptr;
    if (m_formats.isEmpty())
        return;
    // id is rewritten in place: when it matches no entry it becomes m_defaultFormatId and the
    // search repeats once. When the default matches nothing either, the first entry is taken and
    // the caller's id holds the default. E.g. id "137" absent, default "22" present: id becomes
    // "22" and that entry is selected.
    for (;;) {
        for (DLFormatItem *format : qAsConst(m_formats)) {
            if (format->format_id == id) {
                m_selected = format;
                return;
            }
        }
        if (id == m_defaultFormatId) {
            m_selected = m_formats.first();
            return;
        }
        id = m_defaultFormatId;
    }
}

void DLJsonData::selectFormatByResolution(const QString &quality)
{
    m_selected = nullptr;
    if (m_formats.isEmpty())
        return;
    // Lower-cases and drops every 'p'; a bare height gets width 4096, so "720p" becomes
    // "4096x720", which seldom matches exactly and leaves selectNearestHeight(720) to choose.
    QString text = quality.toLower().remove('p');
    if (!text.contains('x'))
        text.prepend("4096x");
    const QStringList parts = text.split('x');
    int wantedHeight = -1;
    // Text that does not split into exactly two parts, or gives neither a positive height nor a
    // positive width (such as "0x0"), asks for sound by bitrate.
    if (parts.size() == 2) {
        const int wantedWidth = parts[0].toInt();
        wantedHeight = parts[1].toInt();
        if (wantedHeight > 0 || wantedWidth >= 1) {
            // Only an exact width and height among non-audio entries match: "1280x720" takes the
            // first 1280 by 720 entry in list order.
            for (DLFormatItem *format : qAsConst(m_formats)) {
                if (!format->isAudioOnly() && format->width == wantedWidth && format->height == wantedHeight) {
                    m_selected = format;
                    return;
                }
            }
        } else {
            selectAudioByBitrate();
        }
    } else {
        selectAudioByBitrate();
    }
    // Without an exact match or an audio entry, the nearest height decides; the first entry is the
    // last resort.
    if (!m_selected)
        selectNearestHeight(wantedHeight);
    if (!m_selected)
        m_selected = m_formats.first();
}

void DLJsonData::selectAudioByBitrate()
{
    DLFormatItem *best = nullptr;
    DLFormatItem *lastAudio = nullptr;
    for (DLFormatItem *format : qAsConst(m_formats)) {
        if (!format->isAudioOnly())
            continue;
        lastAudio = format;
        // The highest positive abr wins, and the earlier entry wins a tie. parseFormat starts abr
        // at 128, so it is 0 only for a given bitrate under 1. Without a positive bitrate the last
        // audio entry is taken, and with no audio entry m_selected becomes nullptr.
        if (format->abr > 0 && (!best || format->abr > best->abr))
            best = format;
    }
    m_selected = best ? best : lastAudio;
}

void DLJsonData::selectNearestHeight(int height)
{
    qint64 bestDistance = -1;
    for (DLFormatItem *format : qAsConst(m_formats)) {
        const qint64 distance = std::llabs(qint64(format->height) - height);
        // The closest height wins, and a tie goes to the higher fps: wanted 720 with heights 1080,
        // 720 at 30 and 720 at 60 fps picks the 60 fps entry. m_selected is read only once
        // bestDistance is set, by which point this loop has set it.
        if (bestDistance < 0 || distance < bestDistance
            || (distance == bestDistance && format->fps > m_selected->fps)) {
            m_selected = format;
            bestDistance = distance;
        }
    }
}

DLFormatItem *DLJsonData::parseFormat(const cJSON *item)
{
    // A null item yields a bare entry with only these defaults, which parseInfoBytes fills in.
    auto *format = new DLFormatItem;
    format->fps = 0;
    format->abr = 128;
    const cJSON *child = item ? item->child : nullptr;
    for (; child; child = child->next) {
        const QString key = jsonKey(child);
        const QString text = jsonString(child);
        const double number = jsonNumber(child);
        // An empty string leaves the field as it was.
        if (key == "format_id" || key == "ext" || key == "format_note" || key == "url") {
            if (text.isEmpty())
                continue;
            if (key == "format_id")
                format->format_id = text;
            else if (key == "ext")
                format->ext = text;
            else if (key == "format_note")
                format->format_note = text;
            else
                format->url = text;
        } else if (key == "acodec" && !text.isEmpty()) {
            format->acodec = codecName(text);
        } else if (key == "vcodec" && !text.isEmpty()) {
            format->vcodec = codecName(text);
        } else if (key == "filesize" && number > 0) {
            format->filesize = toInt64(number);
        } else if (number > 0 && (key == "abr" || key == "fps" || key == "width" || key == "height")) {
            int &member = key == "abr" ? format->abr
                        : key == "fps" ? format->fps
                        : key == "width" ? format->width : format->height;
            member = toInt(number);
        } else if (key == "resolution" && !text.isEmpty()) {
            // A text such as "1920x1080" fills width and height only where no positive value is
            // set, so explicit width and height win in either key order. "audio only" has no 'x'
            // and is ignored.
            const QStringList parts = text.toLower().split('x');
            if (parts.size() > 1) {
                if (format->width < 1)
                    format->width = parts[0].toInt();
                if (format->height < 1)
                    format->height = parts[1].toInt();
            }
        }
    }
    // AV1 is never offered; nor an entry with neither sound nor picture
    // (yt-dlp lists storyboard images that way).
    const bool isAv1 = format->vcodec.length() > 3 && format->vcodec.startsWith("av01");
    const bool hasNoMedia = format->vcodec == "none" && format->acodec == "none";
    if (isAv1 || hasNoMedia) {
        delete format;
        return nullptr;
    }
    // A height without a width gets the kWidthForHeight estimate: height 1080 gives 1920.
    if (format->height > 0 && format->width < 1)
        format->width = widthForHeight(format->height);
    m_formats.append(format);
    return format;
}

void DLJsonData::parseFormats(const cJSON *formats)
{
    for (const cJSON *element = formats ? formats->child : nullptr; element; element = element->next) {
        // Dropped entries are already deleted by parseFormat; kept ones get their kind before
        // normalising.
        if (DLFormatItem *format = parseFormat(element))
            applyFormatKind(format);
    }
    // Normalises the whole list, including entries left by any earlier call.
    normalizeFormats();
}

// Classic youtube-dl marks video-only streams by the note "DASH video";
// yt-dlp by an explicit "none" audio codec beside a real video codec.
void DLJsonData::applyFormatKind(DLFormatItem *format)
{
    // E.g. acodec "none" with vcodec "avc1" is video-only, acodec "mp4a" with vcodec "none" is
    // audio-only, and an entry with no codec given is muxed.
    const bool noAudio = format->acodec.isEmpty() || format->acodec == "none";
    if (noAudio) {
        const bool namesVideoCodec = !format->vcodec.isEmpty() && format->vcodec != "none";
        const bool markedVideoOnly = format->format_note.toLower() == "dash video"
                                     || (format->acodec == "none" && namesVideoCodec);
        format->kind = markedVideoOnly ? DL_FormatVideoOnly : DL_FormatMuxed;
    } else {
        format->kind = hasNoPicture(format) ? DL_FormatAudioOnly : DL_FormatMuxed;
    }
}

int DLJsonData::widthForHeight(int height)
{
    for (const HeightWidth &row : kWidthForHeight) {
        if (height >= row.minHeight)
            return row.width;
    }
    // 0 for a height under 1.
    return 0;
}

void DLJsonData::normalizeFormats()
{
    // The order matters. Sizes are estimated from video-only entries before duplicates go.
    // adjustNeighbourSizes compares each entry with the next, which is the next smaller by
    // pixels() only after sortByPixels.
    fillMissingFileSizes();
    preferMp4PerResolution();
    filterSameResolution();
    sortByPixels();
    adjustNeighbourSizes();
}

void DLJsonData::fillMissingFileSizes()
{
    qint64 largestAudio = 0;
    for (const DLFormatItem *format : qAsConst(m_formats)) {
        if (format->isAudioOnly() && format->filesize > largestAudio)
            largestAudio = format->filesize;
    }
    // Each sizeless non-audio entry borrows a video-only size of the same frame, else the same
    // height, else the nearest height, and adds the largest audio size. A 1280x720 muxed entry
    // beside a 50000000-byte 1280x720 video-only one and a 3000000-byte audio gets 53000000.
    // Video-only entries filled earlier in this loop serve as sources for later ones. With no
    // sized video-only entry the estimate is the audio size alone.
    for (DLFormatItem *format : qAsConst(m_formats)) {
        if (format->filesize > 0 || format->isAudioOnly())
            continue;
        qint64 size = videoSizeByWidthHeight(format->width, format->height);
        if (size <= 0)
            size = videoSizeByHeight(format->height);
        if (size <= 0)
            size = nearestHeightSize(format->height);
        format->filesize = addSizes(size, largestAudio);
    }
}

qint64 DLJsonData::videoSizeByWidthHeight(int width, int height) const
{
    // The first video-only entry with a known size and this exact frame; 0 when none.
    for (const DLFormatItem *format : m_formats) {
        if (format->kind == DL_FormatVideoOnly && format->filesize > 0 && format->width == width
            && format->height == height)
            return format->filesize;
    }
    return 0;
}

qint64 DLJsonData::videoSizeByHeight(int height) const
{
    for (const DLFormatItem *format : m_formats) {
        if (format->kind == DL_FormatVideoOnly && format->filesize > 0 && format->height == height)
            return format->filesize;
    }
    return 0;
}

qint64 DLJsonData::nearestHeightSize(int height) const
{
    const DLFormatItem *nearest = nullptr;
    qint64 nearestDistance = 0;
    for (const DLFormatItem *format : m_formats) {
        if (format->kind != DL_FormatVideoOnly || format->filesize <= 0)
            continue;
        const qint64 distance = std::llabs(qint64(format->height) - height);
        // Ties keep the earlier entry; 0 when no video-only entry has a size.
        if (!nearest || distance < nearestDistance) {
            nearest = format;
            nearestDistance = distance;
        }
    }
    return nearest ? nearest->filesize : 0;
}

template<typename Predicate>
void DLJsonData::removeRedundant(Predicate isRedundant)
{
    bool removedAny = true;
    while (removedAny && m_formats.size() >= 2) {
        removedAny = false;
        for (int i = 0; i < m_formats.size() && !removedAny; ++i) {
            const DLFormatItem *kept = m_formats[i];
            // j walks down, so takeAt(j) never shifts an index still to be visited, and it skips
            // i, so kept is never deleted. A removal may shift i, so the pass stops and the while
            // loop starts over from the first entry.
            for (int j = m_formats.size() - 1; j >= 0; --j) {
                if (j != i && isRedundant(kept, m_formats[j])) {
                    delete m_formats.takeAt(j);
                    removedAny = true;
                }
            }
        }
    }
}

void DLJsonData::preferMp4PerResolution()
{
    // An mp4 entry with a known frame removes every entry of the same width and height whose
    // extension, compared case-insensitively, isn't mp4: a 1920x1080 webm gives way to a 1920x1080
    // mp4.
    removeRedundant([](const DLFormatItem *kept, const DLFormatItem *other) {
        return kept->width >= 1 && kept->height >= 1 && kept->ext.toLower() == "mp4"
               && other->width == kept->width && other->height == kept->height
               && other->ext.toLower() != "mp4";
    });
}

// An entry without a frame rate gives way to any entry of its size and
// extension; two known, different frame rates both stay.
void DLJsonData::filterSameResolution()
{
    // Of two equal entries with the same fps, the earlier one in the list stays, since it is
    // reached as kept first.
    removeRedundant([](const DLFormatItem *kept, const DLFormatItem *other) {
        return !kept->isAudioOnly() && kept->width > 0 && kept->height > 0 && !other->isAudioOnly()
               && other->width == kept->width && other->height == kept->height
               && other->ext.compare(kept->ext, Qt::CaseInsensitive) == 0
               && (other->fps == 0 || other->fps == kept->fps);
    });
}

void DLJsonData::sortByPixels()
{
    for (int i = 0; i + 1 < m_formats.size(); ++i) {
        for (int j = i + 1; j < m_formats.size(); ++j) {
            const int pi = m_formats[i]->pixels();
            const int pj = m_formats[j]->pixels();
            // Exchange sort into descending pixels(), with higher fps first on equal pixels;
            // entries that compare equal may change order.
            if (pj > pi || (pj == pi && m_formats[i]->fps < m_formats[j]->fps))
                std::swap(m_formats[i], m_formats[j]);
        }
    }
}

void DLJsonData::adjustNeighbourSizes()
{
    for (int i = m_formats.size() - 2; i >= 0; --i) {
        DLFormatItem *format = m_formats[i];
        const qint64 below = m_formats[i + 1]->filesize;
        // Walking up from the second-to-last entry, an entry no larger than the one below becomes
        // that size plus 4 per pixel, so a raise carries upward. Size 5000000 with pixels()
        // 2073600, above one of 6000000, becomes 6000000 + 8294400 = 14294400.
        if (below >= format->filesize)
            format->filesize = addSizes(below, wrap32(qint64(format->pixels()) * 4));
    }
}

void DLJsonData::parseInfoJson(const QString &path)
{
    // An unreadable file reaches parseInfoBytes as empty bytes.
    parseInfoBytes(path, readInfoFile(path));
}

QByteArray DLJsonData::readInfoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QByteArray();
    return file.readAll();
}

void DLJsonData::parseInfoBytes(const QString &path, QByteArray bytes)
{
    // Resets titles, duration, selection, progress, tries and playlist index; m_formats is not
    // cleared, so parseFormats appends to any entries already present.
    m_title.clear();
    m_playlistTitle.clear();
    m_duration = 0;
    m_selected = nullptr;
    m_progress = 0.0;
    m_formatTry = 0;
    m_fromInfoJson = true;
    // The complete base name, with ',' and '%' turned into '_' and ".info" removed:
    // "ab,c.info.json" gives "ab_c".
    m_fileId = QFileInfo(path).completeBaseName().replace(',', '_').replace('%', '_').remove(".info");
    m_playlistIndex = -1;

    bytes = cutAtNul(bytes);
    cJSON *root = cJSON_Parse(bytes.constData());
    // Unparsable bytes return here with the resets above in place and no entry added.
    if (!root)
        return;
    bool sawFormats = false;
    for (const cJSON *member = root->child; member; member = member->next)
        readInfoMember(member, sawFormats);
    // The tree can be freed now: readInfoMember copied every string it kept into a QString.
    cJSON_Delete(root);

    m_playlistTitle = m_playlistTitle.remove("Uploads from").trimmed();
    // A record without a formats member still gets one muxed entry carrying its own format id and
    // extension, so the selectors have something to pick.
    if (!sawFormats) {
        DLFormatItem *only = parseFormat(nullptr);
        only->kind = DL_FormatMuxed;
        only->format_id = m_defaultFormatId;
        only->ext = m_defaultExt;
    }
}

void DLJsonData::readInfoMember(const cJSON *member, bool &sawFormats)
{
    const QString key = jsonKey(member);
    const QString text = jsonString(member);
    const double number = jsonNumber(member);
    if (key == "formats") {
        parseFormats(member);
        sawFormats = true;
    } else if (key == "duration") {
        // A duration of 12.5 is stored as 12500000.
        if (number > 0)
            m_duration = toInt64(number * 1000.0 * 1000.0);
    } else if (key == "view_count") {
        if (number > 0)
            m_viewCount = toInt64(number);
    } else if (key == "playlist_index") {
        if (number > 0)
            m_playlistIndex = toInt(number);
    } else if (key == "format_id") {
        // A numeric id is printed with up to six significant digits: 22 gives "22".
        if (number > 0)
            m_defaultFormatId = QString::number(number, 'g', 6);
        else if (!text.isEmpty())
            m_defaultFormatId = text;
    } else if (key == "automatic_captions") {
        // True only for an object with at least one member.
        m_hasAutoCaptions = cJSON_IsObject(member) && member->child;
    } else if (!text.isEmpty()) {
        if (key == "ext")
            m_defaultExt = text;
        else if (key == "title" || (key == "fulltitle" && m_title.isEmpty()))
            m_title = text;
        else if (key == "playlist_title" || (key == "playlist" && m_playlistTitle.isEmpty()))
            m_playlistTitle = text;
        else if (key == "upload_date")
            m_uploadDate = text;
        else if (key == "uploader")
            m_uploader = text;
        else if (key == "uploader_id")
            m_uploaderId = text;
        else if (key == "webpage_url")
            m_webpageUrl = text;
    }
}

QString DLJsonData::jsonKey(const cJSON *item)
{
    if (!item || !item->string)
        return QString();
    // Spaces and line breaks are removed anywhere in the key, so " format_id\n" matches
    // "format_id"; a missing item or name gives an empty key.
    return QString::fromUtf8(item->string).remove('\n').remove('\r').remove(' ').trimmed();
}

QString DLJsonData::jsonString(const cJSON *item)
{
    // Empty for a null or non-string item.
    if (!cJSON_IsString(item) || !item->valuestring)
        return QString();
    return QString::fromUtf8(item->valuestring);
}

double DLJsonData::jsonNumber(const cJSON *item)
{
    // 0 also means absent: the callers here act only on positive numbers.
    return cJSON_IsNumber(item) && std::isfinite(item->valuedouble) ? item->valuedouble : 0.0;
}

int DLJsonData::toInt(double value)
{
    // The comparisons are negated so that NaN falls to int's minimum; values at or beyond the
    // limits saturate, and others truncate toward zero (2.9 gives 2).
    if (!(value > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

qint64 DLJsonData::toInt64(double value)
{
    // A bound just under qint64's maximum keeps the cast in range; values at or past it, and NaN,
    // give plus or minus 9200000000000000000.
    constexpr double limit = 9.2e18;
    if (!(value > -limit))
        return -qint64(limit);
    if (!(value < limit))
        return qint64(limit);
    return static_cast<qint64>(value);
}

qint64 DLJsonData::addSizes(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // Overflow needs both operands of one sign, so b's sign gives the direction: qint64's maximum
    // plus 1 gives the maximum.
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}
