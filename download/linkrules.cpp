/*
 * Decides how links enter the list by text alone, using the constant tables above and keeping no
 * state, so its functions may be called in any order. A paste is split into lines and filtered to
 * web links, and a link is checked against address prefixes and two site tables. A YouTube link
 * with a list parameter is rewritten into a clip form and a whole-list form, and a bilibili link
 * is tested for parts or episodes.
 */
#include "download/linkrules.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>

namespace {

// playlistForms leaves a link untouched unless it starts with one of these; the match is
// case-sensitive.
const char *const youtubePrefixes[] = {"https://m.youtube.com", "https://youtu.be", "https://youtube.com",
                                       "https://www.youtube.com", "www.youtube.com"};

const char *const addressPrefixes[] = {"www.", "https://www.", "https://", "http://www.", "http://"};

// Matched against the start of a link after its address prefix.
const char *const siteTableA[] = {
    "m.youtube.com", "youtu.be", "youtube.com", "vimeo.com", "twitter.com", "facebook.com", "instagram.com",
    "nicovideo.jp", "bilibili.com", "twitch.tv", "vk.com", "dailymotion.com", "soundcloud.com", "nytimes.com",
    "anvato.com", "reddit.com", "nbc.com", "lynda.com", "freesound.org", "mixcloud.com", "break.com", "metacafe.com",
    "veoh.com", "liveleak.com", "tv.naver.com", "mixcloud.com", "pornhub.com", "xvideos.com", "xhamster.com",
    "xnxx.com", "tube8.com", "redtube.com", "youporn.com", "porntube.com", "motherless.com", "youjizz.com",
    "hardsextube.com", "pornotube.com", "yourporn.sexy", "porn.com", "watchbox.de"};

// Matched after the first "." of the rest: any subdomain of these sites.
const char *const siteTableB[] = {"youku.com", "tudou.com", "tumblr.com", "facebook.com", "youtube.com"};

const char bilibiliMarker[] = "bilibili.com/";

// Case-sensitive, as QString::startsWith is by default.
template <size_t N>
bool startsWithAny(const QString &text, const char *const (&prefixes)[N])
{
    for (const char *prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

} // namespace

namespace LinkRules {

QStringList linksOfPaste(const QString &text)
{
    // Without any "\r\n" the split gives one part, so the text is split on "\n" instead; "a\nb"
    // becomes "a" and "b".
    QStringList parts = text.split(QStringLiteral("\r\n"));
    if (parts.size() < 2)
        parts = text.split(QLatin1Char('\n'));
    QStringList links;
    QSet<QString> taken;
    for (const QString &part : qAsConst(parts)) {
        const QString link = part.trimmed();
        // Duplicates are compared after trimming, so " x" and "x" count once.
        if (link.isEmpty() || taken.contains(link))
            continue;
        if (!link.startsWith(QLatin1String("http")) && !link.startsWith(QLatin1String("www")))
            continue;
        taken.insert(link);
        links << link;
    }
    return links;
}

AddressCheck checkAddress(const QString &url, bool anySite)
{
    for (const char *prefix : addressPrefixes) {
        if (!url.startsWith(QLatin1String(prefix)))
            continue;
        const QString rest = url.mid(int(qstrlen(prefix)));
        if (anySite || startsWithAny(rest, siteTableA))
            return AddressCheck::Supported;
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot > 0 && startsWithAny(rest.mid(dot + 1), siteTableB))
            return AddressCheck::Supported;
        // A later prefix is never tried once one matched.
        return AddressCheck::UnsupportedSite;
    }
    return AddressCheck::NotALink;
}

PlaylistForms playlistForms(const QString &url)
{
    PlaylistForms forms;
    if (!startsWithAny(url, youtubePrefixes))
        return forms;
    const QUrl parsed(url, QUrl::TolerantMode);
    const QUrlQuery query(parsed.query());
    // Without "list", namesList stays false and the link is used as given.
    if (!query.hasQueryItem(QStringLiteral("list")))
        return forms;
    forms.namesList = true;
    const QString v = query.queryItemValue(QStringLiteral("v"));
    const QString list = query.queryItemValue(QStringLiteral("list"));

    QUrl clip = parsed.adjusted(QUrl::RemoveQuery);
    if (!v.isEmpty())
        clip.setQuery(QStringLiteral("v=") + v);
    forms.clipForm = clip.toString().replace(QLatin1String("/playlist?"), QLatin1String("/watch?"));
    QUrl whole = parsed.adjusted(QUrl::RemoveQuery);
    if (!list.isEmpty())
        whole.setQuery(QStringLiteral("list=") + list);
    forms.listForm = whole.toString().replace(QLatin1String("/watch?"), QLatin1String("/playlist?"));

    // A link naming no clip is the list itself.
    forms.asks = !v.isEmpty()
                 || !(forms.clipForm.endsWith(QLatin1String("/watch"), Qt::CaseInsensitive)
                      || forms.clipForm.endsWith(QLatin1String("/playlist"), Qt::CaseInsensitive));
    // For ".../playlist?list=L", v is empty and clipForm is ".../playlist", so asks is false and
    // listForm is taken.
    return forms;
}

bool isMultiPartLink(const QString &url)
{
    // The marker must be present but not at the very start.
    if (url.indexOf(QLatin1String(bilibiliMarker)) <= 0)
        return false;
    const auto after = [&url](const char *text) { return url.indexOf(QLatin1String(text)) > 0; };
    const bool parts = after("/av") && after("p=");
    const bool episodes = after("/bangumi/play/") && (after("ep") || after("ss"));
    return parts || episodes;
}

} // namespace LinkRules
