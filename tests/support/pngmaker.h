#pragma once

#include <QByteArray>

// PNGs of one colour, black or white, written straight from their chunks (one
// bit a pixel): a picture of 16000x16000 pixels, as a hostile site may send
// for a thumbnail, is some 30 KB on the wire and made in a moment, while every
// decoder that reads it whole needs its full size in memory.
class PngMaker
{
public:
    static QByteArray blackOrWhite(int width, int height, bool white);
};
