#include "download/drovitzobj.h"

#include "download/dljsondata.h"
#include "services/formatting.h"
#include "services/languagenames.h"

#include <QRegularExpression>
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
const int kMaxLanguageCodeLength = 8;

enum class BiliLink { Page, Episode, Video };

// The three listing kinds the bilibili helper prints, tried in this order.
struct BiliListingKind
{
    const char *keyText;
    const char *titleKey;
    const char *secondTitleKey;
    const char *numberKey;
    BiliLink link;
};
const BiliListingKind kBiliListingKinds[] = {
    {"\"pages\":[{\"cid\"", "part", nullptr, "page", BiliLink::Page},
    {"\"epList\":[{\"aid\"", "index_title", nullptr, "ep_id", BiliLink::Episode},
    {"\"data\":[{\"type\":\"video\"", "description", "tag", "id", BiliLink::Video},
};
const int kBiliListingKindCount = int(sizeof(kBiliListingKinds) / sizeof(kBiliListingKinds[0]));

struct JsonDeleter
{
    void operator()(cJSON *root) const { cJSON_Delete(root); }
};
using JsonTree = std::unique_ptr<cJSON, JsonDeleter>;

JsonTree parseJson(const QString &text)
{
    return JsonTree(cJSON_Parse(text.toUtf8().constData()));
}

QString pageLink(const QString &url, qint64 page)
{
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

// Classic youtube-dl heads the table "Language formats"; yt-dlp
// "Language Formats" or "Language Name Formats".
bool isSubtitleTableHeader(const QString &line)
{
    static const QRegularExpression header("^Language\\s+(formats|name)\\b",
                                           QRegularExpression::CaseInsensitiveOption);
    return header.match(line).hasMatch();
}

// A row is the code, on yt-dlp a name column, then the formats; only codes
// offered as vtt are kept.
QString vttLanguageCode(const QString &line)
{
    static const QRegularExpression separators("[\\s,]+");
    const QStringList fields = line.split(separators, Qt::SkipEmptyParts);
    if (fields.size() < 2 || !fields.mid(1).contains("vtt"))
        return QString();
    return fields.first();
}

QString stripInfoPrefix(const QString &line)
{
    return line.startsWith("[info] ") ? line.mid(7) : line;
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
    if (start < 0 || end <= start)
        return QString();
    QString title = text.mid(start, end - start).mid(int(qstrlen(kBiliTitleStart)));
    title.remove(", <type 'unicode'>)").remove("(u'");
    title = removeSpecialChars(title).trimmed();
    return title == "null" ? QString() : title;
}

} // namespace

void DrovitzObj::parseSubtitlesList(const QString &text)
{
    if (text.isEmpty())
        return;
    // yt-dlp leaves out the captions line when the site has no captions at
    // all; the info record then lists none, which is as final an answer.
    const bool noCaptions = text.indexOf("has no automatic captions") > 0
                            || (m_infoJson && !m_infoJson->m_hasAutoCaptions);
    if (text.indexOf("has no subtitles") > 0 && noCaptions)
        m_noSubtitles = true;
    QStringList takenSubtitles;
    QStringList takenCaptions;
    bool inTable = false;
    for (const QString &rawLine : text.split('\n')) {
        const QString line = stripInfoPrefix(rawLine.trimmed());
        if (line.startsWith("Available automatic captions for"))
            m_subListState = true;
        else if (line.startsWith("Available subtitles for"))
            m_subListState = false;
        if (!inTable && !isSubtitleTableHeader(line))
            continue;
        inTable = true;
        const QString code = vttLanguageCode(line);
        if (code.isEmpty() || code.size() > kMaxLanguageCodeLength || getLanguageName(code).isEmpty())
            continue;
        m_subListParsed = true;
        QStringList &taken = m_subListState ? takenCaptions : takenSubtitles;
        if (taken.contains(code))
            continue;
        taken.append(code);
        (m_subListState ? m_autoCaptionLangs : m_subtitleLangs).append(code);
    }
}

void DrovitzObj::parseBiliPages(const QString &text)
{
    parseBiliListing(text, 0);
}

void DrovitzObj::parseBiliEpList(const QString &text)
{
    parseBiliListing(text, 1);
}

void DrovitzObj::parseBiliData(const QString &text)
{
    parseBiliListing(text, 2);
}

void DrovitzObj::parseBiliListing(const QString &text, int kindIndex)
{
    const int start = text.indexOf(kBiliListStart);
    const int end = text.indexOf(kBiliListEnd);
    if (end < 1 || start < 0)
        return;
    const BiliListingKind &kind = kBiliListingKinds[kindIndex];
    QString block = end > start ? text.mid(start, end - start) : QString();
    const int keyAt = block.indexOf(kind.keyText);
    if (keyAt <= 0) {
        if (kindIndex + 1 < kBiliListingKindCount)
            parseBiliListing(text, kindIndex + 1);
        return;
    }
    block = block.mid(keyAt);
    const int listEnd = block.indexOf("}]");
    if (listEnd <= 0)
        return;
    block = block.left(listEnd + 1);
    block = block.mid(block.indexOf('[') + 1);

    for (const QString &piece : block.split("},")) {
        const JsonTree entry = parseJson(piece + "}");
        if (!entry)
            continue;
        QString title;
        qint64 number = -1;
        for (const cJSON *member = entry->child; member; member = member->next) {
            const QString key = DLJsonData::jsonKey(member);
            const QString value = DLJsonData::jsonString(member);
            const bool isSecondTitle = kind.secondTitleKey && key == kind.secondTitleKey && title.isEmpty();
            if ((key == kind.titleKey || isSecondTitle) && !value.isEmpty())
                title = value;
            else if (key == kind.numberKey)
                number = DLJsonData::jsonNumber(member) > 0 ? DLJsonData::toInt64(DLJsonData::jsonNumber(member)) : -1;
        }
        if (number < 0 || title.isEmpty())
            continue;
        const QString link = biliLink(kind.link, m_url, number);
        if (!m_entryUrls.contains(link)) {
            m_entryNames.append(title);
            m_entryUrls.append(link);
        }
    }

    m_entriesWithoutTitle = false;
    m_listTitle = biliListTitle(text);
    if (!m_listTitle.isEmpty())
        return;
    if (!m_entryNames.isEmpty()) {
        m_listTitle = m_entryNames.first();
        if (!m_listTitle.isEmpty())
            return;
    }
    m_entriesWithoutTitle = true;
}

void DrovitzObj::parsePlaylistEntries(const QString &text)
{
    if (text.trimmed().size() < 7)
        return;
    const JsonTree root = parseJson(text);
    if (!root)
        return;
    m_listTitle = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(root.get(), "title"));
    m_entryNames.clear();
    m_entryUrls.clear();
    m_entriesWithoutTitle = false;
    const cJSON *entries = cJSON_GetObjectItemCaseSensitive(root.get(), "entries");
    for (const cJSON *entry = entries ? entries->child : nullptr; entry; entry = entry->next) {
        QString title = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(entry, "title"));
        const QString url = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(entry, "url"));
        if (title.isEmpty()) {
            m_entriesWithoutTitle = true;
            title = DLJsonData::jsonString(cJSON_GetObjectItemCaseSensitive(entry, "id"));
        }
        if (url.isEmpty() || isPlaceholderEntry(title))
            continue;
        const QString link = flatEntryLink(url);
        if (!link.isEmpty() && !m_entryUrls.contains(link)) {
            m_entryNames.append(title);
            m_entryUrls.append(link);
        }
    }
}

// you-get prints one JSON object per entry, one after the other; the scan
// moves on past each object's closing "url" pair.
void DrovitzObj::parsePlaylistTitles(const QString &text)
{
    if (text.trimmed().size() < 7)
        return;
    m_listTitle.clear();
    m_entryNames.clear();
    m_entryUrls.clear();
    QString rest = text;
    int count = 0;
    QString firstTitle;
    while (!rest.isEmpty()) {
        const JsonTree root = parseJson(rest);
        if (!root)
            return;
        QString title;
        QString url;
        bool advanced = false;
        for (const cJSON *member = root->child; member; member = member->next) {
            const QString key = DLJsonData::jsonKey(member);
            const QString value = DLJsonData::jsonString(member);
            if (key == "title" && !value.isEmpty())
                title = value;
            if (key != "url")
                continue;
            if (!value.isEmpty())
                url = value;
            const int pairAt = member->next ? -1 : rest.indexOf("\"url\": \"" + url + "\"");
            if (pairAt > 0) {
                rest = rest.mid(pairAt);
                const int nextObject = rest.indexOf('{');
                rest = nextObject > 0 ? rest.mid(nextObject) : QString();
                advanced = true;
            }
        }
        ++count;
        if (url.indexOf("/av") > 0 && url.indexOf("p=") > 0)
            url = pageLink(m_url, count);
        if (isHttpLink(url) && !m_entryUrls.contains(url)) {
            m_entryNames.append(title);
            m_entryUrls.append(url);
            if (firstTitle.isEmpty())
                firstTitle = title;
        }
        if (!advanced)
            break;
    }
    m_listTitle = firstTitle;
}
