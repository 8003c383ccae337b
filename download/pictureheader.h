#pragma once

#include <QSize>
#include <QString>

// What a picture file's first bytes say it is, read by its content and not
// its name, without decoding it: ffmpeg's reader for the kind and the size
// the header states. Known kinds: JPEG, PNG, GIF, WebP, BMP and SVG.
class PictureHeader
{
public:
    static PictureHeader read(const QString &path);

    // ffmpeg's single-picture reader of the content ("jpeg_pipe", "png_pipe",
    // "gif", "webp_pipe", "bmp_pipe", "svg_pipe"); empty for another kind.
    QString reader;
    // The size the header states; invalid where it states none (an SVG, a
    // header cut short, another kind).
    QSize size;
};
