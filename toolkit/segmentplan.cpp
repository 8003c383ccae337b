#include "toolkit/segmentplan.h"

#include "download/mediainput.h"
#include "services/formatting.h"

#include <algorithm>

SegmentPlan SegmentPlan::byCount(qint64 totalSeconds, const QString &countText)
{
    SegmentPlan plan;
    plan.segmentCount = std::max(1, countText.toInt());
    plan.segmentLength = ceilingDivision(totalSeconds, plan.segmentCount);
    return plan;
}

SegmentPlan SegmentPlan::bySeconds(qint64 totalSeconds, const QString &secondsText)
{
    SegmentPlan plan;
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

QStringList SegmentPlan::segmentArguments(int index, const QString &input, const QString &output) const
{
    const qint64 start = qint64(index) * segmentLength;
    QStringList arguments = QStringList{"-ss", formatSeconds(start)} + MediaInput::arguments(input);
    arguments << "-c" << "copy";
    // The plan counts whole seconds; the last piece takes the rest of the file.
    if (index < segmentCount - 1)
        arguments << "-t" << QString::number(segmentLength);
    return arguments << output;
}

int SegmentPlan::ceilingDivision(qint64 total, qint64 divisor)
{
    return int(total / divisor + (total % divisor != 0 ? 1 : 0));
}
