#pragma once

#include <QString>
#include <QStringList>

class CutPlan;

// How the split page cuts a video: segmentCount pieces of segmentLength
// seconds each, cut one after the other, each as the cut page cuts its
// stretch (CutPlan), so that a piece whose copy must start at a keyframe
// starts at the one at or before its start and the pieces together hold
// every picture; the last piece runs to the end of the file.
class SegmentPlan
{
public:
    int segmentLength = 0;
    int segmentCount = 0;

    // The number of pieces as typed; anything below 1 counts as 1.
    static SegmentPlan byCount(qint64 totalSeconds, const QString &countText);
    // The seconds of a piece as typed; anything below 2 counts as 2.
    static SegmentPlan bySeconds(qint64 totalSeconds, const QString &secondsText);

    // The values the edits offer once a video is loaded, and the tops of
    // their validators (both bottoms are 2).
    static int defaultCount(qint64 totalSeconds);
    static int defaultSeconds(qint64 totalSeconds);
    static int countTop(qint64 totalSeconds);
    static int secondsTop(qint64 totalSeconds);

    // "_segment_<index>", the tag of that piece's output name.
    static QString segmentTag(int index);
    // The second at which piece index starts.
    qint64 segmentStart(int index) const;
    // True when every piece starts a second or more before the end of a
    // video of totalSeconds whole seconds, so that each holds a second of it
    // at least; pieces of the length a count gives may start at its end.
    bool everyPieceHoldsASecond(qint64 totalSeconds) const;
    // ffmpeg arguments that write piece index of the input cut describes
    // into output; the last piece has no length of its own. keyframeSeek:
    // what KeyframeSearch found for the piece's start, when the cut needs it.
    QStringList segmentArguments(int index, const CutPlan &cut, const QString &output,
                                 double keyframeSeek = -1) const;

private:
    static int ceilingDivision(qint64 total, qint64 divisor);
};
