#include "download/formatfallback.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"

#include <algorithm>

namespace {

DLFormatItem *findFormat(const DLJsonData *djson, const QString &id)
{
    for (DLFormatItem *format : djson->m_formats) {
        if (format->format_id == id)
            return format;
    }
    return nullptr;
}

// The k-th (1-based) of the formats no lower than the failed one, in list
// order; counts how many there were when fewer than k.
DLFormatItem *kthNotLower(const DLJsonData *djson, const DLFormatItem *failed, int k, int &count)
{
    count = 0;
    for (DLFormatItem *format : djson->m_formats) {
        if (format != failed && format->height >= failed->height && ++count == k)
            return format;
    }
    return nullptr;
}

// Formats no higher than the failed one, taken in groups of equal distance
// in height, nearest group first; past the last group its first stays.
DLFormatItem *kthByDistanceBelow(const DLJsonData *djson, const DLFormatItem *failed, int k)
{
    QVector<DLFormatItem *> below;
    for (DLFormatItem *format : djson->m_formats) {
        if (format != failed && format->height <= failed->height)
            below.append(format);
    }
    std::stable_sort(below.begin(), below.end(), [failed](const DLFormatItem *a, const DLFormatItem *b) {
        return failed->height - a->height < failed->height - b->height;
    });
    DLFormatItem *groupFirst = nullptr;
    for (int start = 0; start < below.size();) {
        int end = start;
        while (end < below.size() && below[end]->height == below[start]->height)
            ++end;
        groupFirst = below[start];
        if (k <= end - start)
            return below[start + k - 1];
        k -= end - start;
        start = end;
    }
    return groupFirst;
}

} // namespace

namespace FormatFallback {

QString choose(DLJsonData *djson, const QString &failedId)
{
    if (!djson || djson->m_formats.isEmpty())
        return QString();
    const DLFormatItem *failed = findFormat(djson, failedId);
    if (!failed)
        return QString();
    const int k = ++djson->m_formatTry;
    int notLowerCount = 0;
    DLFormatItem *chosen = kthNotLower(djson, failed, k, notLowerCount);
    if (!chosen)
        chosen = kthByDistanceBelow(djson, failed, k - notLowerCount);
    if (!chosen)
        chosen = djson->m_formats.first();
    djson->m_selected = chosen;
    return chosen->format_id;
}

} // namespace FormatFallback
