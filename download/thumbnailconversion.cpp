#include "download/thumbnailconversion.h"

#include "download/mediainput.h"
#include "download/pictureheader.h"
#include "download/thumbnailbounds.h"

namespace {

// Down to the smallest size that still covers the row's box, the aspect
// kept; a smaller picture stays as it is.
QString shownSizeFilter()
{
    const QSize shown = ThumbnailBounds::largestShown();
    return QStringLiteral("scale=w='min(iw,%1)':h='min(ih,%2)':force_original_aspect_ratio=increase")
        .arg(shown.width())
        .arg(shown.height());
}

} // namespace

QStringList ThumbnailConversion::arguments(const QString &picturePath, const QString &jpgPath)
{
    const PictureHeader header = PictureHeader::read(picturePath);
    if (header.size.isValid() && ThumbnailBounds::isAbsurd(header.size)) {
        qWarning("thumbnail %s refused: %dx%d", qUtf8Printable(picturePath), header.size.width(),
                 header.size.height());
        return QStringList();
    }
    // A size no header states (an SVG) is bounded by the decoder itself,
    // which refuses a larger picture before it holds it.
    return QStringList{QStringLiteral("-max_pixels"), QString::number(ThumbnailBounds::maxPixels)}
           + MediaInput::pictureArguments(picturePath, header.reader)
           + QStringList{QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"), shownSizeFilter(),
                         jpgPath};
}
