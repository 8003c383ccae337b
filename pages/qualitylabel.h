#pragma once

#include <QString>

// The coloured quality tag that the rows of both quality dialogs show.

// "144P" … "1080P", "2K", "4K", "Full 4K" or "HD 8K" for a "width x height"
// text; a missing or non-numeric side counts 0.
QString qualityLabel(const QString &resolutionText);

// The tag's background colour, by the row's position (not its quality).
QString qualityTagColor(int index);
