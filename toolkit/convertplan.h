#pragma once

#include <QString>
#include <QStringList>

// What the convert page runs for one input, from what "ffmpeg -i" printed
// about it: the picture (never a cover), every sound, the subtitles the
// target container can hold and, in MKV, the attachments. The video stream
// is copied when the container stays or the user keeps the codec, unless
// the input is turned by a rotation tag the target cannot carry: then the
// picture is re-encoded upright, as Auto does.
class ConvertPlan
{
public:
    // extension: the target container ("mp4", "mkv", "mov", "avi"). An
    // empty or unreadable probe leaves the choice of streams to ffmpeg.
    static QStringList arguments(const QString &inputPath, const QString &probeOutput, const QString &extension,
                                 bool keepCodec, const QString &outputPath);
    // True when a picture turned by rotation (ProbedClip::rotation), copied
    // into the container of extension, still shows the way it did.
    static bool copyKeepsOrientation(int rotation, const QString &extension);

private:
    // The codec a subtitle is written with in the container; empty when
    // the container cannot take it.
    static QString subtitleCodec(const QString &extension, const QString &codec);
};
