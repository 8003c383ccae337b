#pragma once

#include <QString>

// What the error lines of an info run change of the item.
struct ErrorLineReading
{
    // The item's link, without the list parts when the list does not exist.
    QString url;
    // The site asked for the age check: later runs go through it.
    bool ageGated = false;
};

// Reads the error and notice lines youtube-dl prints while analysing a link.
namespace ErrorLineParser {

ErrorLineReading readInfoRunOutput(const QString &text, const QString &url);

// What the last "ERROR:" line of the text says went wrong, as a user reads
// it: without the extractor's tag, the video id and the request to report
// the issue. Empty when the text holds no such line.
QString failureCause(const QString &text);

// True when a line of the text says a write failed on a full disk, in the
// words of yt-dlp ("[Errno 28]"), of aria2c ("errNum=28") or of ffmpeg.
bool reportsFullDisk(const QString &text);

} // namespace ErrorLineParser
