#pragma once

#include <QSize>

// What a thumbnail may be. A site chooses the picture, and one of 16000x16000
// pixels takes a gigabyte and minutes to decode whole: its size is read from
// its header before anything decodes it, and a picture past these bounds is
// refused. A 4K picture is the most a site has reason to send.
class ThumbnailBounds
{
public:
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = qint64(4096) * 4096;

    // The largest a row shows a thumbnail: 84x70 design pixels at the
    // interface scale of at most 1.8.
    static constexpr QSize largestShown() { return QSize(151, 126); }

    // True for a size no thumbnail has, an empty or invalid one too.
    static bool isAbsurd(const QSize &size);
};
