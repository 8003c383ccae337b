#pragma once

#include <QString>

// What the downloader's progress output changes of a running item: the
// caller passes the current values in and copies the returned ones back.
struct ProgressReading
{
    // 0 to 10000: video fills 0-9000 (split over the parts), audio 9000-9800.
    double progress = 0.0;
    QString speedText;
    QString etaText;
    // The output gave a speed: data is arriving. Set by the readers only.
    bool speedRead = false;
    bool completeSeen = false;
    // The multi-part counter; partIndex -1 when the item is one file.
    int partIndex = -1;
    int partCount = 1;
    // The measured size of the selected format; 0 when the output gave none.
    qint64 selectedSize = 0;
    // The tool says the chosen format cannot be had.
    bool formatUnavailable = false;
    // The tool failed on the video data and will not recover: stop the run.
    bool stopRun = false;
};

// Reads the progress lines of youtube-dl/yt-dlp, aria2c and you-get.
namespace ProgressLineParser {

// A chunk of youtube-dl output of a download run (run type 3 video, 5 audio);
// sizeWanted when the selected format's size is still to be measured.
ProgressReading readDownloadOutput(const QString &text, int runType, bool sizeWanted, ProgressReading reading);
// One "[download] ..." piece of such a chunk.
ProgressReading readDownloadPiece(const QString &piece, int runType, bool sizeWanted, ProgressReading reading);
// One line of aria2c's console output.
ProgressReading readAria2Line(const QString &line, int runType, ProgressReading reading);
// A chunk of you-get's output.
ProgressReading readYougetOutput(const QString &text, ProgressReading reading);
// "1.5MB", "700KB", "2GB" in bytes; 0 when the text is no size.
qint64 sizeStringToBytes(const QString &text);

} // namespace ProgressLineParser
