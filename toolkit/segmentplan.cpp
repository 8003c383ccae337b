/*
 * Turns a typed piece count or piece length into equal pieces of whole seconds. Both round up so
 * the pieces cover the whole video, and each piece's start and length go to CutPlan for its ffmpeg
 * arguments.
 */
#include "toolkit/segmentplan.h"

#include "toolkit/cutplan.h"

#include <algorithm>

SegmentPlan SegmentPlan::byCount(qint64 totalSeconds, const QString &countText)
{
    SegmentPlan plan;
    // toInt gives 0 for text that is not a number, so that counts as 1. For example, 100 seconds
    // and "3" give pieces of 34 seconds.
    plan.segmentCount = std::max(1, countText.toInt());
    plan.segmentLength = ceilingDivision(totalSeconds, plan.segmentCount);
    return plan;
}

SegmentPlan SegmentPlan::bySeconds(qint64 totalSeconds, const QString &secondsText)
{
    SegmentPlan plan;
    // For example, 100 seconds and "30" give 4 pieces, starting at 0, 30, 60 and 90.
    plan.segmentLength = std::max(2, secondsText.toInt());
    plan.segmentCount = ceilingDivision(totalSeconds, plan.segmentLength);
    return plan;
}

int SegmentPlan::defaultCount(qint64 totalSeconds)
{
    return std::max<qint64>(2, totalSeconds / 300);
}

int SegmentPlan::defaultSeconds(qint64 totalSeconds)
{
    return std::max<qint64>(2, totalSeconds / defaultCount(totalSeconds));
}

int SegmentPlan::countTop(qint64 totalSeconds)
{
    return int(totalSeconds / 10);
}

int SegmentPlan::secondsTop(qint64 totalSeconds)
{
    return int(totalSeconds) - 2;
}

QString SegmentPlan::segmentTag(int index)
{
    return QStringLiteral("_segment_") + QString::number(index);
}

qint64 SegmentPlan::segmentStart(int index) const
{
    return qint64(index) * segmentLength;
}

bool SegmentPlan::everyPieceHoldsASecond(qint64 totalSeconds) const
{
    // Only the last start needs checking, because starts rise with the index. For example, 9
    // seconds in 6 pieces gives length 2 and a last start of 10, so the result is false.
    return segmentStart(segmentCount - 1) < totalSeconds;
}

QStringList SegmentPlan::segmentArguments(int index, const CutPlan &cut, const QString &output,
                                          double keyframeSeek) const
{
    // The plan counts the whole seconds of the cut; the last piece reaches
    // the last of them, so the cut takes it to the end of the file.
    return cut.arguments(segmentStart(index), segmentLength, output, keyframeSeek);
}

int SegmentPlan::ceilingDivision(qint64 total, qint64 divisor)
{
    // Adds one when the division leaves a remainder; both callers pass a divisor of 1 or more.
    return int(total / divisor + (total % divisor != 0 ? 1 : 0));
}
