#pragma once

#include <QString>
#include <QStringList>

// The ffmpeg command that makes the item's thumb.jpg of the picture the
// downloader wrote: the picture is read by its content, never decoded past
// the thumbnail's bounds, and scaled to the size a row shows it.
class ThumbnailConversion
{
public:
    // Empty, with the reason logged, for a picture whose header states a
    // size no thumbnail has.
    static QStringList arguments(const QString &picturePath, const QString &jpgPath);
};
