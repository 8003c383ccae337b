#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The subtitles of a download whose video reached the save folder: every
// subtitle file the downloader wrote follows the video under its name, with
// an srt copy beside one that ffmpeg reads. Which ones it wrote is kept in
// the item folder's record of the move, before any of them moves, so that
// whoever finishes the download after a stop (the driver, or the history's
// load) places those still in the cache and makes the srt copies still
// missing. Safe to run again on what a stop left.
class SubtitlePlacement
{
public:
    // Adds suffixes ("en.vtt") to the subtitles recorded for the download
    // whose working file is workPath.
    static void record(QSettings &config, const QString &workPath, const QStringList &suffixes);
    // Places every subtitle recorded for workPath, and every WebVTT file of
    // its download still in the cache, beside the video at outputPath.
    // Returns the languages that could not be placed; their files leave the
    // cache all the same.
    static QStringList placeBeside(QSettings &config, const QString &workPath, const QString &outputPath);

private:
    static QStringList cachedVttSuffixes(const QString &workPath);
    static bool place(const QString &source, const QString &target);
    static void makeSrtCopy(const QString &subtitlePath);
};
