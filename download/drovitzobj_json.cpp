#include "download/drovitzobj.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cjson/cJSON.h>

#include <climits>

namespace {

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

const char kBilibiliWebHost[] = "www.bilibili";

bool readQualityWord(const QString &quality, DLFormatItem *format)
{
    for (const QualityWord &word : kQualityWords) {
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
    const bool hasUpperP = quality.indexOf('P') > 0;
    for (const QString &part : quality.split(' ')) {
        const QStringList sides = part.split('X', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (part.indexOf('X', 0, Qt::CaseInsensitive) > 0 && sides.size() == 2) {
            format->width = sides[0].toInt();
            format->height = sides[1].toInt();
            return;
        }
        if (hasUpperP) {
            bool isNumber = false;
            format->height = QString(part).remove('P').remove(' ').toInt(&isNumber);
            if (isNumber) {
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
    format->ext = "mp4";
    format->abr = 128;
    for (const cJSON *child = stream->child; child; child = child->next) {
        const QString key = DLJsonData::jsonKey(child);
        const QString text = DLJsonData::jsonString(child);
        const double number = DLJsonData::jsonNumber(child);
        if (key == "size" && number > 0)
            format->filesize = DLJsonData::toInt64(number);
        else if (key == "quality")
            readQuality(text, format);
        else if (key == "container" && !text.isEmpty())
            format->ext = text;
    }
    return format;
}

// A one-entry record of extension "youtube" is the tool pointing at another
// page instead of describing this one.
bool isRedirectRecord(const DLJsonData *record)
{
    if (record->m_formats.size() != 1)
        return false;
    const DLFormatItem *only = record->m_formats.first();
    const QUrl target(only->url);
    return only->ext == "youtube" && !only->url.isEmpty() && only->width == 0 && only->height == 0
           && only->vcodec.isEmpty() && only->acodec.isEmpty()
           && (target.scheme() == "http" || target.scheme() == "https");
}

// Later parts of a multi-part work add their size to the first part's entry.
void addPartSize(DLJsonData *first, const DLJsonData *part)
{
    if (first->m_formats.isEmpty() || part->m_formats.isEmpty())
        return;
    DLFormatItem *entry = first->m_formats.first();
    entry->filesize += part->m_formats.first()->filesize;
    entry->totalFilesize = entry->filesize;
}

} // namespace

void DrovitzObj::releaseInfoRecords()
{
    for (DLJsonData *record : qAsConst(m_partRecords)) {
        if (record != m_infoJson)
            delete record;
    }
    m_partRecords.clear();
    delete m_infoJson;
    m_infoJson = nullptr;
}

void DrovitzObj::loadInfoJson(const QString &folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                           QDir::Size | QDir::Reversed);
    releaseInfoRecords();
    if (files.isEmpty())
        qDebug("error.........");
    const bool multiPart = m_url.indexOf(QLatin1String(kBilibiliWebHost)) >= 1;
    for (const QFileInfo &file : files) {
        if (file.suffix() != "json")
            continue;
        auto *record = new DLJsonData;
        record->parseInfoJson(file.absoluteFilePath());
        if (isRedirectRecord(record) && record->m_formats.first()->url != m_url) {
            m_url = record->m_formats.first()->url;
            delete record;
            return;
        }
        if (m_infoJson)
            addPartSize(m_infoJson, record);
        else
            m_infoJson = record;
        if (!multiPart)
            break;
        m_partRecords.append(record);
    }
    if (!files.isEmpty() && !m_infoJson)
        qDebug("error.........");
    if (m_partRecords.size() > 1) {
        m_partIndex = 0;
        m_partCount = m_partRecords.size();
    }
}

// yt-dlp writes a list's own record ("_type": "playlist") beside its entries'.
bool DrovitzObj::infoFolderHoldsList() const
{
    const QFileInfoList files = QDir(m_itemFolder).entryInfoList({"*.json"}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        QFile json(file.absoluteFilePath());
        if (!json.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = json.readAll();
        cJSON *root = cJSON_ParseWithLength(bytes.constData(), size_t(bytes.size()));
        const bool isList =
            DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(root, "_type")) == QLatin1String("playlist");
        cJSON_Delete(root);
        if (isList)
            return true;
    }
    return false;
}

void DrovitzObj::parseYougetStreams(const QString &text)
{
    if (text.trimmed().size() < 7)
        return;
    const QByteArray bytes = text.toUtf8();
    cJSON *root = cJSON_Parse(bytes.constData());
    if (!root)
        return;
    releaseInfoRecords();
    auto *record = new DLJsonData;
    QString title;
    for (const cJSON *member = root->child; member; member = member->next) {
        const QString key = DLJsonData::jsonKey(member);
        if (key == "title" && !DLJsonData::jsonString(member).isEmpty())
            title = DLJsonData::jsonString(member);
        if (key != "streams")
            continue;
        for (const cJSON *stream = member->child; stream; stream = stream->next) {
            if (!DLJsonData::jsonKey(stream).isEmpty())
                record->m_formats.append(readYougetStream(stream));
        }
    }
    cJSON_Delete(root);
    record->m_title = title;
    record->m_playlistTitle = title;
    record->m_webpageUrl = m_url;
    m_infoJson = record;
    record->normalizeFormats();
}
