#pragma once

#include "tests/support/clipmaker.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Clips and measurements for the tool page tests, on top of ClipMaker and
// MediaProbe: a clip whose picture shows which way it was turned, a phone
// clip shown upright by its rotation tag, a cover picture, the sound as the
// first stream, subtitle tracks; the hash of a stream's packets, the rotation tag, a
// stream's length, the pitch of the sound, the text of a subtitle.
class ToolClips
{
public:
    enum class Corner { None, TopLeft, TopRight, BottomRight, BottomLeft };

    // A grey picture with a red block in its top-left corner, a quarter of
    // each side (sine audio as ClipMaker makes it).
    static ClipMaker::Options markerOptions(double seconds = 2.0, const QSize &size = QSize(320, 240));
    // A 320x240 marker clip.
    static bool makeMarkerClip(const QString &path, double seconds = 2.0, QString *error = nullptr);
    // A marker clip as a phone writes it: the picture of options.size is
    // stored turned a quarter counter-clockwise, and its rotation tag has a
    // player turn it back upright.
    static bool makePhoneClip(const QString &path, const ClipMaker::Options &options, QString *error = nullptr);
    // Rewrites an MP4 or MOV file in place with the rotation tag that has a
    // player turn its stored picture clockwise by degrees.
    static bool tagRotation(const QString &path, int clockwiseDegrees, QString *error = nullptr);
    // Rewrites the file in place with a 1280x720 picture added as its cover
    // (an attached picture, after the other streams).
    static bool addCover(const QString &path, QString *error = nullptr);
    // Rewrites the file in place with a second sound stream (an AAC tone of
    // 880 Hz, seconds long) after its streams.
    static bool addSecondSound(const QString &path, double seconds, QString *error = nullptr);
    // Runs ffmpeg quietly with arguments, overwriting its output.
    static bool runFfmpegQuietly(const QStringList &arguments, QString *error = nullptr);
    // A 14-second film in folder: film.mkv with two sound languages (eng,
    // fra), an ass and an srt subtitle and a font, a keyframe every 10 s;
    // and subtitled.mp4, its first 4 s with the English sound and the srt
    // subtitle as MP4 text.
    static bool makeFilm(const QString &folder, QString *error = nullptr);
    // Rewrites the file in place with its sound streams before its others.
    static bool putSoundFirst(const QString &path, QString *error = nullptr);
    // A subtitle track to add: the file it comes from, its codec in the clip
    // ("copy" keeps it as it is) and its language.
    struct SubtitleTrack
    {
        QString path;
        QString codec;
        QString language;
    };
    // Rewrites the file in place with the tracks added after its streams.
    static bool addSubtitles(const QString &path, const QList<SubtitleTrack> &tracks, QString *error = nullptr);

    // The corner where the red block shows in the first decoded frame, with
    // the video's rotation tag applied as a player applies it.
    static Corner markerCorner(const QString &path, QString *error = nullptr);
    // Where the picture and the red block lie in the frame shown at a time
    // (rotation tag applied): content is the part that is not black bars.
    struct Frame
    {
        QSize size;
        QRect content;
        QRect marker;
    };
    static Frame frameAt(const QString &path, double atSeconds);
    // MD5 of the packets of one stream ("v:0", "a:0"), unchanged by a remux.
    static QString packetHash(const QString &path, const QString &stream);
    // The rotation of the video stream's display matrix as ffprobe reports it;
    // 0 without one.
    static int rotationTag(const QString &path);
    // From the first packet's start to the last one's end of one stream
    // ("v:0", "a:0"); 0 without packets.
    static double streamSeconds(const QString &path, const QString &stream);
    // The pitch of the first sound stream over a stretch, in Hz, from the
    // sine's upward zero crossings.
    static double pitchAt(const QString &path, double fromSeconds, double seconds = 0.5);
    // The text of one subtitle stream as SubRip.
    static QString subtitleText(const QString &path, int subtitleIndex);
};
