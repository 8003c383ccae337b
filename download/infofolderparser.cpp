/*
 * Turns an item folder's info files into records. Each file is parsed in the given order, and the
 * reading stops early at a record that redirects to a different link. A link that is not
 * multi-part reads only its first file. For a multi-part link every file is read, and each later
 * part's size is added into the first record's entry.
 */
#include "download/infofolderparser.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"

#include <QUrl>

namespace {

const char kBilibiliWebHost[] = "www.bilibili";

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
    entry->filesize = DLJsonData::addSizes(entry->filesize, part->m_formats.first()->filesize);
    entry->totalFilesize = entry->filesize;
}

} // namespace

namespace InfoFolderParser {

bool isMultiPart(const QString &url)
{
    // The host string must be found past the very start, so a link that begins with it does not
    // count.
    return url.indexOf(QLatin1String(kBilibiliWebHost)) >= 1;
}

InfoFolderReading read(const QList<InfoFile> &files, const QString &url)
{
    InfoFolderReading reading;
    for (const InfoFile &file : files) {
        auto record = std::make_unique<DLJsonData>();
        record->parseInfoBytes(file.path, file.bytes);
        // A redirect back to the item's own link is kept as an ordinary record rather than
        // followed.
        if (isRedirectRecord(record.get()) && record->m_formats.first()->url != url) {
            reading.redirectUrl = record->m_formats.first()->url;
            return reading;
        }
        // Each part's first entry size is combined into the first record's first entry through
        // DLJsonData::addSizes.
        if (!reading.records.empty())
            addPartSize(reading.records.front().get(), record.get());
        reading.records.push_back(std::move(record));
        // The first record is already pushed when a link that is not multi-part stops here.
        if (!isMultiPart(url))
            break;
    }
    return reading;
}

} // namespace InfoFolderParser
