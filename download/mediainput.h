#pragma once

#include <QString>
#include <QStringList>

// An input handed to ffmpeg, opened as media only. ffmpeg picks a reader
// (demuxer) by a file's content, not its name, and some readers (HLS, DASH,
// concat lists, picture sequences, network sessions, capture devices) read
// other files or devices than the one named; a file of that kind, whatever
// its name, is refused instead of read through. Every other reader the
// installed ffmpeg offers is taken: it reads only the named file's own bytes.
// ffmpeg is asked for its readers once, as the program starts, away from the
// window. Every input the program hands to ffmpeg goes through here.
class MediaInput
{
public:
    // "-format_whitelist", the media readers, "-i" and the path.
    static QStringList arguments(const QString &path);
    // The same for a still picture (a thumbnail): read by reader, ffmpeg's
    // single-picture reader for its content; without one, by whichever of
    // them ffmpeg finds for the content.
    static QStringList pictureArguments(const QString &path, const QString &reader);
    // The readers of video, sound, subtitle and picture files,
    // comma-separated: every one the installed ffmpeg lists but those that
    // open other files or devices.
    static QString mediaDemuxers();

private:
    // The single-picture readers, comma-separated.
    static QString pictureDemuxers();
};
