#pragma once

#include <QString>
#include <QStringList>

// An input handed to ffmpeg, opened as media only. ffmpeg picks a demuxer by
// a file's content, not its name, and some demuxers (HLS, DASH, concat lists,
// image sequences, filter graphs) read other files or devices than the one
// named; a file of that kind, whatever its name, is refused instead of read
// through. Every input the program hands to ffmpeg goes through here.
class MediaInput
{
public:
    // "-format_whitelist", the media demuxers, "-i" and the path.
    static QStringList arguments(const QString &path);
    // The same for a still picture (a thumbnail): the one file named, read by
    // the image reader as its extension says.
    static QStringList pictureArguments(const QString &path);
    // The demuxers of video, sound and subtitle files, comma-separated.
    static QString mediaDemuxers();
};
