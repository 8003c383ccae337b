/*
 * Turns the text output of the list tools into a PlaylistReading of names and links kept side by
 * side. For the bilibili helper, it cuts the block between the list markers, finds the first
 * listing kind whose key text appears in it, and parses each object of that JSON array on its own.
 * The flat playlist is one JSON document read with cJSON. The you-get output is read one object at
 * a time by moving through the text. Every reader skips a link already in entryUrls, so a name is
 * appended only together with its link and the two lists stay the same length.
 */
#include "download/playlistparser.h"

#include "download/dljsondata.h"
#include "services/formatting.h"

#include <QUrl>

#include <cjson/cJSON.h>

#include <memory>

namespace {

const char kBiliListStart[] = "--------bililist------start";
const char kBiliListEnd[] = "--------bililist------end";
const char kBiliTitleStart[] = "Bililist--title--start";
const char kBiliTitleEnd[] = "Bililist--title--end";
const char kYoutubeWatch[] = "https://www.youtube.com/watch?v=";
const char kBilibiliEpisode[] = "https://www.bilibili.com/bangumi/play/ep";
const char kBilibiliVideo[] = "https://www.bilibili.com/video/av";

enum class BiliLink { Page, Episode, Video };

// The three listing kinds the bilibili helper prints, in BiliListing's order.
struct BiliListingKind
{
    const char *keyText;
    const char *titleKey;
    const char *secondTitleKey;
    const char *numberKey;
    BiliLink link;
};
// Each row gives the text that opens the array in the helper's output, the key that holds the
// title, an optional fallback title key, and the key whose number builds the link. The rows must
// follow BiliListing's order because readBiliListing uses the enum value as an index.
const BiliListingKind kBiliListingKinds[] = {
    {"\"pages\":[{\"cid\"", "part", nullptr, "page", BiliLink::Page},
    {"\"epList\":[{\"aid\"", "index_title", nullptr, "ep_id", BiliLink::Episode},
    {"\"data\":[{\"type\":\"video\"", "description", "tag", "id", BiliLink::Video},
};
const int kBiliListingKindCount = int(sizeof(kBiliListingKinds) / sizeof(kBiliListingKinds[0]));

struct JsonDeleter
{
    // The deleter frees each parsed tree with cJSON_Delete when its JsonTree goes out of scope; a
    // failed parse gives a null pointer, which callers test.
    void operator()(cJSON *root) const { cJSON_Delete(root); }
};
using JsonTree = std::unique_ptr<cJSON, JsonDeleter>;

JsonTree parseJson(const QString &text)
{
    return JsonTree(cJSON_Parse(text.toUtf8().constData()));
}

QString pageLink(const QString &url, qint64 page)
{
    // Drops any existing "?p=" (matched in any case) and everything after it before appending the
    // page, so ".../av1?p=3&x" with page 5 becomes ".../av1?p=5".
    const int pagePart = url.indexOf("?p=", 0, Qt::CaseInsensitive);
    return (pagePart < 0 ? url : url.left(pagePart)) + "?p=" + QString::number(page);
}

QString biliLink(BiliLink kind, const QString &url, qint64 number)
{
    switch (kind) {
    case BiliLink::Page:
        return pageLink(url, number);
    case BiliLink::Episode:
        return kBilibiliEpisode + QString::number(number);
    case BiliLink::Video:
        return kBilibiliVideo + QString::number(number);
    }
    return QString();
}

bool isHttpLink(const QString &link)
{
    const QString scheme = QUrl(link).scheme();
    return scheme == "http" || scheme == "https";
}

// Classic youtube-dl gives a flat entry's video id, yt-dlp the whole link.
QString flatEntryLink(const QString &url)
{
    if (url.contains("://"))
        return isHttpLink(url) ? url : QString();
    return kYoutubeWatch + url;
}

bool isPlaceholderEntry(const QString &title)
{
    const QString lower = title.toLower();
    return lower == "[private video]" || lower == "[deleted video]" || lower == "play all";
}

QString biliListTitle(const QString &text)
{
    const int start = text.indexOf(kBiliTitleStart);
    const int end = text.indexOf(kBiliTitleEnd);
    // Both title markers must be present, with the end marker after the start marker.
    if (start < 0 || end <= start)
        return QString();
    // The first mid runs from the start marker up to the end marker; the second mid drops the
    // start marker text itself.
    QString title = text.mid(start, end - start).mid(int(qstrlen(kBiliTitleStart)));
    // Strips the pieces of a Python unicode repr around the title; a title that then reads "null"
    // counts as none.
    title.remove(", <type 'unicode'>)").remove("(u'");
    title = removeSpecialChars(title).trimmed();
    return title == "null" ? QString() : title;
}

void addBiliEntries(const QString &block, const BiliListingKind &kind, const QString &url, PlaylistReading &list)
{
    // Splitting on "}," and restoring the brace turns each flat object into its own JSON text; a
    // piece that does not parse alone, such as part of a nested object, is skipped.
    for (const QString &piece : block.split("},")) {
        const JsonTree entry = parseJson(piece + "}");
        if (!entry)
            continue;
        QString title;
        qint64 number = -1;
        for (const cJSON *member = entry->child; member; member = member->next) {
            const QString key = DLJsonData::jsonKey(member);
            const QString value = DLJsonData::jsonString(member);
            // The fallback key counts only while no title is set, and a later non-empty primary
            // title still replaces it.
            const bool isSecondTitle = kind.secondTitleKey && key == kind.secondTitleKey && title.isEmpty();
            if ((key == kind.titleKey || isSecondTitle) && !value.isEmpty())
                title = value;
            else if (key == kind.numberKey)
                number = DLJsonData::jsonNumber(member) > 0 ? DLJsonData::toInt64(DLJsonData::jsonNumber(member)) : -1;
        }
        if (number < 0 || title.isEmpty())
            continue;
        const QString link = biliLink(kind.link, url, number);
        // The first entry with a given link wins; later ones with the same link are ignored.
        if (!list.entryUrls.contains(link)) {
            list.entryNames.append(title);
            list.entryUrls.append(link);
        }
    }
}

PlaylistReading readBiliListingOfKind(const QString &text, const QString &url, int kindIndex, PlaylistReading list)
{
    const int start = text.indexOf(kBiliListStart);
    const int end = text.indexOf(kBiliListEnd);
    // end < 1 also covers a missing end marker (-1); in either case the list comes back unchanged.
    if (end < 1 || start < 0)
        return list;
    const BiliListingKind &kind = kBiliListingKinds[kindIndex];
    // An end marker before the start marker gives an empty block, so every kind misses and the
    // list comes back unchanged.
    QString block = end > start ? text.mid(start, end - start) : QString();
    const int keyAt = block.indexOf(kind.keyText);
    // The key cannot sit at position 0, which holds the start marker; when it is missing, the next
    // kind is tried, recursing up to the last kind.
    if (keyAt <= 0) {
        if (kindIndex + 1 < kBiliListingKindCount)
            return readBiliListingOfKind(text, url, kindIndex + 1, list);
        return list;
    }
    block = block.mid(keyAt);
    // The array ends at the first "}]"; the cut keeps its closing brace, and the parse below
    // starts after the '['.
    const int listEnd = block.indexOf("}]");
    if (listEnd <= 0)
        return list;
    block = block.left(listEnd + 1);
    addBiliEntries(block.mid(block.indexOf('[') + 1), kind, url, list);

    // The list title is the one between the title markers, or else the first entry's name; the
    // flag is set only when both are missing.
    list.entriesWithoutTitle = false;
    list.listTitle = biliListTitle(text);
    if (list.listTitle.isEmpty() && !list.entryNames.isEmpty())
        list.listTitle = list.entryNames.first();
    if (list.listTitle.isEmpty())
        list.entriesWithoutTitle = true;
    return list;
}

} // namespace

namespace PlaylistParser {

PlaylistReading readBiliListing(const QString &text, const QString &url, PlaylistReading list, BiliListing first)
{
    // The enum value indexes kBiliListingKinds, so trying starts at that kind.
    return readBiliListingOfKind(text, url, int(first), list);
}

PlaylistReading readFlatPlaylist(const QString &text, PlaylistReading list)
{
    // Text under 7 characters once trimmed leaves the list as it was.
    if (text.trimmed().size() < 7)
        return list;
    const JsonTree root = parseJson(text);
    if (!root)
        return list;
    // Once the document parses, the list is replaced as a whole, which also clears
    // entriesWithoutTitle.
    list = PlaylistReading();
    list.listTitle = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(root.get(), "title"));
    const cJSON *entries = cJSON_GetObjectItemCaseSensitive(root.get(), "entries");
    for (const cJSON *entry = entries ? entries->child : nullptr; entry; entry = entry->next) {
        QString title = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(entry, "title"));
        const QString url = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(entry, "url"));
        // The id stands in for a missing title; the placeholder check below then runs on that id.
        if (title.isEmpty()) {
            list.entriesWithoutTitle = true;
            title = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(entry, "id"));
        }
        if (url.isEmpty() || isPlaceholderEntry(title))
            continue;
        const QString link = flatEntryLink(url);
        // An empty link means a scheme other than http or https, and the entry is skipped.
        if (!link.isEmpty() && !list.entryUrls.contains(link)) {
            list.entryNames.append(title);
            list.entryUrls.append(link);
        }
    }
    return list;
}

// The scan moves on past each object's closing "url" pair; text it cannot
// read ends the list there, without a title.
PlaylistReading readYougetEntries(const QString &text, const QString &url, PlaylistReading list)
{
    if (text.trimmed().size() < 7)
        return list;
    // entriesWithoutTitle is left as the caller passed it.
    list.listTitle.clear();
    list.entryNames.clear();
    list.entryUrls.clear();
    QString rest = text;
    int count = 0;
    QString firstTitle;
    while (!rest.isEmpty()) {
        // cJSON_Parse reads the first JSON value of rest and ignores the text after it, so each
        // pass reads one object.
        const JsonTree root = parseJson(rest);
        if (!root)
            return list;
        QString title;
        QString entryUrl;
        bool advanced = false;
        for (const cJSON *member = root->child; member; member = member->next) {
            const QString key = DLJsonData::jsonKey(member);
            const QString value = DLJsonData::jsonString(member);
            if (key == "title" && !value.isEmpty())
                title = value;
            if (key != "url")
                continue;
            if (!value.isEmpty())
                entryUrl = value;
            // Only when "url" is the object's last member does the scan look for its literal pair
            // in rest and move rest to the next '{' after it. If no further '{' follows, rest
            // becomes empty and the loop ends.
            const int pairAt = member->next ? -1 : rest.indexOf("\"url\": \"" + entryUrl + "\"");
            if (pairAt > 0) {
                rest = rest.mid(pairAt);
                const int nextObject = rest.indexOf('{');
                rest = nextObject > 0 ? rest.mid(nextObject) : QString();
                advanced = true;
            }
        }
        ++count;
        // A bilibili "/av" link with a page query is rebuilt from the item's link, using the
        // object's running count as the page; the third object gives "?p=3". The count includes
        // objects that are skipped.
        if (entryUrl.indexOf("/av") > 0 && entryUrl.indexOf("p=") > 0)
            entryUrl = pageLink(url, count);
        if (isHttpLink(entryUrl) && !list.entryUrls.contains(entryUrl)) {
            list.entryNames.append(title);
            list.entryUrls.append(entryUrl);
            if (firstTitle.isEmpty())
                firstTitle = title;
        }
        // When the pair was not found, the position in the text cannot be trusted, so reading
        // stops after this entry.
        if (!advanced)
            break;
    }
    // The list title is the title of the first entry added, which can be empty.
    list.listTitle = firstTitle;
    return list;
}

} // namespace PlaylistParser
