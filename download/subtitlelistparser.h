#pragma once

#include <QStringList>

// What one chunk of a subtitle listing adds to the item's languages.
struct SubtitleListReading
{
    // Language codes offered as vtt, new in this chunk, in listing order.
    QStringList subtitleLangs;
    QStringList autoCaptionLangs;
    // The chunk held at least one usable table row.
    bool parsed = false;
    // The site has neither subtitles nor automatic captions.
    bool noSubtitles = false;
    // The listing is in its automatic-captions section; carried to the next chunk.
    bool inCaptions = false;
};

// Reads the "--list-subs" output of youtube-dl and yt-dlp.
namespace SubtitleListParser {

// inCaptions: the state the previous chunk ended in; infoHasNoCaptions: the
// item's info record lists no automatic captions.
SubtitleListReading read(const QString &text, bool inCaptions, bool infoHasNoCaptions);

} // namespace SubtitleListParser
