#pragma once

#include <QByteArray>

// Baseline JPEGs of one grey level, written straight from their few codes:
// a picture of 16000x16000 pixels, as a hostile site may send for a
// thumbnail, is 1.5 MB on the wire and made in a moment, while every decoder
// that reads it whole needs its full size in memory.
class JpegMaker
{
public:
    // width and height multiples of 8; level 0 (black) to 255 (white).
    static QByteArray grey(int width, int height, int level);
};
