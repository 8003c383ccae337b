#include "download/errorlineparser.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// A watch link with a list that does not exist is tried again as the video alone.
QString withoutListParts(const QString &link)
{
    QUrl url(link);
    QUrlQuery query(url);
    bool changed = false;
    for (const char *name : {"index", "t", "list"}) {
        if (query.hasQueryItem(name)) {
            query.removeQueryItem(name);
            changed = true;
        }
    }
    if (!changed)
        return link;
    url.setQuery(query);
    return url.toString();
}

} // namespace

namespace ErrorLineParser {

ErrorLineReading readInfoRunOutput(const QString &text, const QString &url)
{
    ErrorLineReading reading;
    reading.url = url;
    const QString trimmed = text.trimmed();
    if (trimmed.contains("ERROR: This playlist does not exist.")) {
        reading.url = withoutListParts(url);
    } else if (trimmed.contains("ERROR: Cannot write metadata to JSON file")) {
        // Harmless: the info JSON is written again on the next run.
    } else if (trimmed.contains("Refetching age-gated info webpage")) {
        reading.ageGated = true;
    }
    return reading;
}

} // namespace ErrorLineParser
