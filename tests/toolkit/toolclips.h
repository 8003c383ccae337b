#pragma once

#include <QString>

// Clips and measurements for the tool page tests, on top of ClipMaker and
// MediaProbe: a clip whose picture shows which way it was turned, the hash of
// a stream's packets, the rotation tag of the video stream.
class ToolClips
{
public:
    enum class Corner { None, TopLeft, TopRight, BottomRight, BottomLeft };

    // A black 320x240 clip (keyframe every second, sine audio) with a red
    // block in its top-left corner.
    static bool makeMarkerClip(const QString &path, double seconds = 2.0, QString *error = nullptr);
    // The corner where the red block shows in the first decoded frame, with
    // the video's rotation tag applied as a player applies it.
    static Corner markerCorner(const QString &path, QString *error = nullptr);
    // MD5 of the packets of one stream ("v:0", "a:0"), unchanged by a remux.
    static QString packetHash(const QString &path, const QString &stream);
    // The rotation of the video stream's display matrix as ffprobe reports it;
    // 0 without one.
    static int rotationTag(const QString &path);
};
