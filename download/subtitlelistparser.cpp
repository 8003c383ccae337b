#include "download/subtitlelistparser.h"

#include "services/languagenames.h"

#include <QRegularExpression>

namespace {

const int kMaxLanguageCodeLength = 8;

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

} // namespace

namespace SubtitleListParser {

SubtitleListReading read(const QString &text, bool inCaptions, bool infoHasNoCaptions)
{
    SubtitleListReading reading;
    reading.inCaptions = inCaptions;
    if (text.isEmpty())
        return reading;
    // yt-dlp leaves out the captions line when the site has no captions at
    // all; the info record then lists none, which is as final an answer.
    const bool noCaptions = text.indexOf("has no automatic captions") > 0 || infoHasNoCaptions;
    if (text.indexOf("has no subtitles") > 0 && noCaptions)
        reading.noSubtitles = true;
    bool inTable = false;
    for (const QString &rawLine : text.split('\n')) {
        const QString line = stripInfoPrefix(rawLine.trimmed());
        if (line.startsWith("Available automatic captions for"))
            reading.inCaptions = true;
        else if (line.startsWith("Available subtitles for"))
            reading.inCaptions = false;
        if (!inTable && !isSubtitleTableHeader(line))
            continue;
        inTable = true;
        const QString code = vttLanguageCode(line);
        if (code.isEmpty() || code.size() > kMaxLanguageCodeLength || getLanguageName(code).isEmpty())
            continue;
        reading.parsed = true;
        QStringList &taken = reading.inCaptions ? reading.autoCaptionLangs : reading.subtitleLangs;
        if (!taken.contains(code))
            taken.append(code);
    }
    return reading;
}

} // namespace SubtitleListParser
