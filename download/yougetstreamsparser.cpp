/*
 * Turns you-get's JSON into a DLJsonData record. Each keyed member of "streams" becomes one
 * DLFormatItem whose size, quality and container come from that stream's own members, and the
 * top-level "title" names both the item and its playlist. Quality text is tried against a table of
 * "NNNP" words, then as "WxH", then as a bare height marked with P, which gets a 16:9 width.
 */
#include "download/yougetstreamsparser.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"

#include <QStringList>

#include <cjson/cJSON.h>

#include <climits>

namespace {

// A quality word paired with a frame size.
struct QualityWord
{
    const char *text;
    int width;
    int height;
};
const QualityWord kQualityWords[] = {
    {"1080P", 1920, 1080}, {"720P", 1280, 720}, {"480P", 854, 480},
    {"360P", 640, 360},    {"240P", 426, 240},  {"144P", 256, 144},
};

bool readQualityWord(const QString &quality, DLFormatItem *format)
{
    for (const QualityWord &word : kQualityWords) {
        // Matching is by containment in table order, so "HD 720p" gives 1280x720 and "1080P60"
        // gives 1920x1080.
        if (quality.contains(QLatin1String(word.text), Qt::CaseInsensitive)) {
            format->width = word.width;
            format->height = word.height;
            return true;
        }
    }
    return false;
}

// you-get writes qualities as "1280x720", "720P" or free text around them.
void readQuality(const QString &quality, DLFormatItem *format)
{
    if (readQualityWord(quality, format))
        return;
    // Case-sensitive, and a P in the first position does not count.
    const bool hasUpperP = quality.indexOf('P') > 0;
    for (const QString &part : quality.split(' ')) {
        const QStringList sides = part.split('X', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        // The X must follow at least one character and split the part into exactly two sides:
        // "1280x720" gives 1280 by 720, while "x720" is passed over.
        if (part.indexOf('X', 0, Qt::CaseInsensitive) > 0 && sides.size() == 2) {
            format->width = sides[0].toInt();
            format->height = sides[1].toInt();
            return;
        }
        if (hasUpperP) {
            bool isNumber = false;
            // The whole string decides whether P heights are looked for, but each part is read on
            // its own: "HD 540P" fails on "HD", then "540P" gives height 540.
            format->height = QString(part).remove('P').remove(' ').toInt(&isNumber);
            if (isNumber) {
                // 540 * 16 / 9 gives a width of 960; the product is taken in qint64 and clamped to
                // INT_MAX, so a very large height cannot overflow the width.
                format->width = int(qMin<qint64>(qint64(format->height) * 16 / 9, INT_MAX));
                return;
            }
        }
    }
}

DLFormatItem *readYougetStream(const cJSON *stream)
{
    auto *format = new DLFormatItem;
    format->format_id = DLJsonData::jsonKey(stream);
    // "mp4" stays unless a non-empty "container" member replaces it; no stream member changes the
    // 128 set for abr.
    format->ext = "mp4";
    format->abr = 128;
    for (const cJSON *child = stream->child; child; child = child->next) {
        const QString key = DLJsonData::jsonKey(child);
        const QString text = DLJsonData::jsonString(child);
        const double number = DLJsonData::jsonNumber(child);
        // A size counts only when it is positive.
        if (key == "size" && number > 0)
            format->filesize = DLJsonData::toInt64(number);
        else if (key == "quality")
            readQuality(text, format);
        else if (key == "container" && !text.isEmpty())
            format->ext = text;
    }
    return format;
}

} // namespace

namespace YougetStreamsParser {

std::unique_ptr<DLJsonData> read(const QString &text, const QString &url)
{
    // Text under seven characters after trimming is refused before any parsing.
    if (text.trimmed().size() < 7)
        return nullptr;
    const QByteArray bytes = text.toUtf8();
    cJSON *root = cJSON_Parse(bytes.constData());
    if (!root)
        return nullptr;
    auto record = std::make_unique<DLJsonData>();
    QString title;
    for (const cJSON *member = root->child; member; member = member->next) {
        const QString key = DLJsonData::jsonKey(member);
        // A later non-empty title replaces an earlier one; an empty one is ignored.
        if (key == "title" && !DLJsonData::jsonString(member).isEmpty())
            title = DLJsonData::jsonString(member);
        if (key != "streams")
            continue;
        for (const cJSON *stream = member->child; stream; stream = stream->next) {
            // Only streams with a non-empty key become formats.
            if (!DLJsonData::jsonKey(stream).isEmpty())
                record->m_formats.append(readYougetStream(stream));
        }
    }
    cJSON_Delete(root);
    // The item and its playlist share one title, empty when none was found.
    record->m_title = title;
    record->m_playlistTitle = title;
    record->m_webpageUrl = url;
    record->normalizeFormats();
    return record;
}

} // namespace YougetStreamsParser
