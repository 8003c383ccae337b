/*
 * Judges a stated picture size against the side limit and the pixel-count limit.
 */
#include "download/thumbnailbounds.h"

bool ThumbnailBounds::isAbsurd(const QSize &size)
{
    // A size can pass both side checks and still be refused for its area: 5000x4000 is 20,000,000
    // pixels, above the 16,777,216 of 4096x4096.
    return !size.isValid() || size.isEmpty() || size.width() > maxSide || size.height() > maxSide
           || qint64(size.width()) * size.height() > maxPixels;
}
