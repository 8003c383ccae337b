/*
 * Maps a "width x height" text to a quality tag, and a row position to a tag colour.
 */
#include "pages/qualitylabel.h"

#include <QStringList>

namespace {

int sideValue(const QStringList &sides, int at)
{
    // Spaces are removed, so "1920 x 1080" reads as 1920 and 1080. A missing or non-numeric side
    // gives 0.
    return sides.value(at).remove(' ').toInt();
}

} // namespace

QString qualityLabel(const QString &resolutionText)
{
    const QStringList sides = resolutionText.toLower().split('x');
    const int w = sideValue(sides, 0);
    const int h = sideValue(sides, 1);

    QString label;
    static const struct {
        int maxHeight;
        const char *text;
    } byHeight[] = {{1080, "1080P"}, {720, "720P"}, {480, "480P"}, {360, "360P"}, {240, "240P"}, {144, "144P"}};
    // The steps run from large to small and each match overwrites the label, so the smallest step
    // at or above h wins. For example, h 700 ends as 720P and h 0 as 144P, while h above 1080
    // leaves the label empty for the checks below.
    for (const auto &step : byHeight) {
        if (h <= step.maxHeight)
            label = QLatin1String(step.text);
    }
    // Each wider class overrides the one before it.
    if (w > 1920 || h > 1080)
        label = QStringLiteral("2K");
    // For example, 3840x2160 first becomes 2K above, because its width is over 1920, and then 4K
    // here.
    if (w == 3840 || h > 2159)
        label = QStringLiteral("4K");
    if (w == 4096 && h > 3111)
        label = QStringLiteral("Full 4K");
    if (w > 4096 && h > 3112)
        label = QStringLiteral("HD 8K");
    return label;
}

QString qualityTagColor(int index)
{
    static const char *const colours[] = {"#be7620", "#47d906", "#5d69c7", "#ad5dc7", "#c1a227"};
    if (index < 0)
        return QStringLiteral("#c75d91");
    // Positions cycle through the five colours, so index 7 gets colours[2]. Every negative index
    // gets one separate colour.
    return QLatin1String(colours[index % 5]);
}
