#pragma once

#include "toolkit/mediatracks.h"

#include <QPair>
#include <QString>
#include <QStringList>

// What the cut page runs to copy one stretch of a file, from what
// "ffmpeg -i" printed about it: every track and cover, from the asked
// start, to the asked start plus the asked seconds or, when the stretch
// reaches the last whole second, to the end of the file.
//
// Nothing is re-encoded but FLAC sound, which is re-encoded losslessly so
// that its header tells the new length, and a GIF's picture. MP4 and MOV
// files hide the lead-in from the keyframe before the start with an edit
// list, so their copy starts where asked. Elsewhere the copy starts at the
// last keyframe at or before the start. In MPEG program and transport
// streams and in Ogg files ffmpeg's seek lands near the start, and a copy
// would begin at the keyframe after it or, in Ogg, with times before the
// file's start that its pages cannot tell; so the seek goes to that
// keyframe, which KeyframeSearch finds by reading the packets before the
// start. A GIF's pictures each build on the one before and ffmpeg marks
// only the first as a keyframe: a copy would hold the GIF from its
// beginning, so its picture is written anew as a GIF from the asked second.
// A stretch from the first second is read from the file's beginning without
// a seek: some readers (FLV) seek to 0 on their second keyframe.
class CutPlan
{
public:
    CutPlan() = default;
    CutPlan(const QString &inputPath, const QString &probeOutput);

    // The length that ffmpeg's duration line gives, in seconds with their
    // fraction; 0 when unknown.
    double seconds() const;
    // The length in whole seconds, as the page shows it.
    qint64 wholeSeconds() const;

    QString inputPath() const;
    // The file's own first time, as "ffmpeg -i" lists it after "start:".
    double fileStart() const;

    // True when the copy from startSeconds must seek to the keyframe found
    // by KeyframeSearch.
    bool needsKeyframeSearch(qint64 startSeconds) const;
    // keyframeSeek: what KeyframeSearch found for startSeconds, for a copy
    // that needs it.
    QStringList arguments(qint64 startSeconds, int durationSeconds, const QString &outputPath,
                          double keyframeSeek = -1) const;

private:
    bool copyStartsExactly() const;
    bool hasPicture() const;
    // True for a picture in an MPEG program or transport stream or in an
    // Ogg file, as ffmpeg read the file, whatever its name.
    bool seeksToAKeyframe() const;
    // True for a GIF's picture, which no copy can start inside.
    bool rewritesPicture() const;
    QList<MediaTracks::Choice> choices() const;
    // Where the input seek goes (empty: none) and how long the copy then
    // runs to end at the asked end, as ffmpeg takes them.
    QPair<QString, QString> seekAndLength(qint64 startSeconds, int durationSeconds, double keyframeSeek) const;

    QString m_inputPath;
    // The reader ffmpeg chose for the file ("mpegts", "ogg").
    QString m_reader;
    double m_seconds = 0;
    double m_fileStart = 0;
    MediaTracks m_tracks;
};
