#include "download/errorlineparser.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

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

// Progress lines end at a carriage return, the others at a line feed.
QStringList linesOf(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    return text.split(lineEnd, Qt::SkipEmptyParts);
}

QString readableCause(const QString &message)
{
    // "[generic] None: ..." and "[youtube] abc: ...": the tag and the id the tool puts first.
    static const QRegularExpression tagAndId(QStringLiteral("^\\[[^\\]]*\\] (\\S+: )?"));
    // The exception behind the message and the bug-report request that follow it.
    static const QRegularExpression tail(QStringLiteral(" \\(caused by .*$|; please report this issue.*$"));
    return QString(message).remove(tagAndId).remove(tail).trimmed();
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

QString failureCause(const QString &text)
{
    static const QString marker = QStringLiteral("ERROR:");
    const QStringList lines = linesOf(text);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->startsWith(marker))
            return readableCause(line->mid(marker.size()).trimmed());
    }
    return QString();
}

bool reportsFullDisk(const QString &text)
{
    // Each line whole, in the form its tool writes it: yt-dlp's write error,
    // aria2c's, and ffmpeg's (what FfmpegOutputReader calls a write failure).
    // A reason phrase, a title or a name that a site chose stands elsewhere
    // in the lines that carry one.
    static const QRegularExpression fullDisk(QStringLiteral(
        "^ERROR: unable to (write data|open for writing|download video data): \\[Errno 28\\]"
        "|^-> \\[[^\\]]*\\] errNum=28 "
        "|^(av_interleaved_write_frame\\(\\)|Error writing trailer of .*|Error closing file .*): "
        "No space left on device$"));
    const QStringList lines = linesOf(text);
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QString &line) { return fullDisk.match(line.trimmed()).hasMatch(); });
}

} // namespace ErrorLineParser
