#pragma once

#include "toolkit/mediatracks.h"

#include <QString>
#include <QStringList>

// What the cut page runs to copy one stretch of a file, from what
// "ffmpeg -i" printed about it: every track but a cover, from the asked
// start, for the asked seconds or, when the stretch reaches the last whole
// second, to the end of the file.
//
// MP4 and MOV files hide the lead-in from the keyframe before the start
// with an edit list, so a stream copy starts where asked. Elsewhere a copy
// would start at that keyframe: the whole picture is re-encoded with its own
// codec, and the copied sound and subtitles drop what lies before the start.
// MPEG program and transport streams are read from their beginning to the
// start. FLAC sound is re-encoded losslessly, so that its header tells the
// new length. A picture whose codec has no encoder here keeps the plain
// copy.
class CutPlan
{
public:
    CutPlan() = default;
    CutPlan(const QString &inputPath, const QString &probeOutput);

    // The length that "Duration:" gives, in seconds with their fraction;
    // 0 when unknown.
    double seconds() const;
    // The length in whole seconds, as the page shows it.
    qint64 wholeSeconds() const;

    QStringList arguments(qint64 startSeconds, int durationSeconds, const QString &outputPath) const;

private:
    bool copyStartsExactly() const;
    bool seeksByIndex() const;
    // The encoder and its options for the picture; empty when the picture
    // is copied.
    QStringList pictureEncoder() const;

    QString m_inputPath;
    double m_seconds = 0;
    MediaTracks m_tracks;
};
