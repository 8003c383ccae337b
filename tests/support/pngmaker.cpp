/*
 * Assembles a one-bit greyscale PNG by hand. The signature comes first, then IHDR, one IDAT
 * holding the zlib-compressed rows and an empty IEND. Each chunk carries its length, its type, its
 * data and a CRC-32 over the type and data.
 */
#include "tests/support/pngmaker.h"

#include <QtEndian>

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

void appendChunk(QByteArray &png, const QByteArray &type, const QByteArray &data)
{
    png.append(bigEndian32(quint32(data.size())));
    png.append(type + data);
    png.append(bigEndian32(crc32(type + data)));
}

} // namespace

QByteArray PngMaker::blackOrWhite(int width, int height, bool white)
{
    QByteArray png("\x89PNG\r\n\x1a\n");
    // Grey, one bit deep, no interlace.
    appendChunk(png, "IHDR", bigEndian32(quint32(width)) + bigEndian32(quint32(height)) + QByteArray("\x01\0\0\0\0", 5));
    // Each row: the filter byte 0 (none), then the row's bits.
    const int rowBytes = 1 + (width + 7) / 8;
    // Filling with 0xff also sets the padding bits of the last byte, which a decoder ignores;
    // width 10 gives rowBytes 1 + 17/8 = 3.
    QByteArray row(rowBytes, white ? '\xff' : '\0');
    row[0] = '\0';
    QByteArray rows;
    rows.reserve(rowBytes * height);
    for (int y = 0; y < height; ++y)
        rows.append(row);
    // qCompress puts the length before its zlib stream.
    appendChunk(png, "IDAT", qCompress(rows).mid(4));
    appendChunk(png, "IEND", QByteArray());
    return png;
}
