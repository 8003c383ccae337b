#include "download/pictureheader.h"

#include <QFile>
#include <QtEndian>

#include <limits>

namespace {

// Enough for every fixed header read here, and for an SVG's root element.
constexpr int headBytes = 4096;
// A JPEG's frame header comes after its metadata segments; one that comes
// later than this many counts as not stated.
constexpr int jpegSegmentLimit = 64;

int clampedSide(qint64 pixels)
{
    return int(qMin<qint64>(pixels, std::numeric_limits<int>::max()));
}

QSize sizeOf(qint64 width, qint64 height)
{
    return QSize(clampedSide(width), clampedSide(height));
}

quint32 bigEndian16(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint32 littleEndian16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 littleEndian24(const QByteArray &bytes, int at)
{
    return littleEndian16(bytes, at) | quint32(quint8(bytes.at(at + 2))) << 16;
}

quint32 littleEndian32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

QSize pngSize(const QByteArray &head)
{
    if (head.size() < 24 || head.mid(12, 4) != "IHDR")
        return QSize();
    return sizeOf(qFromBigEndian<quint32>(head.constData() + 16), qFromBigEndian<quint32>(head.constData() + 20));
}

QSize gifSize(const QByteArray &head)
{
    return head.size() < 10 ? QSize() : sizeOf(littleEndian16(head, 6), littleEndian16(head, 8));
}

QSize bmpSize(const QByteArray &head)
{
    if (head.size() < 26)
        return QSize();
    // The old OS/2 header holds 16-bit sides; the others 32-bit ones, the
    // height negative for rows stored top down.
    if (littleEndian32(head, 14) == 12)
        return sizeOf(littleEndian16(head, 18), littleEndian16(head, 20));
    const qint32 width = qint32(littleEndian32(head, 18));
    const qint32 height = qint32(littleEndian32(head, 22));
    return width < 0 ? QSize() : sizeOf(width, qAbs(qint64(height)));
}

// The first chunk of a WebP: a lossy or lossless picture, or the extended
// header with the canvas size.
QSize webpSize(const QByteArray &head)
{
    if (head.size() < 30)
        return QSize();
    const QByteArray chunk = head.mid(12, 4);
    if (chunk == "VP8 " && head.mid(23, 3) == "\x9d\x01\x2a")
        return sizeOf(littleEndian16(head, 26) & 0x3fff, littleEndian16(head, 28) & 0x3fff);
    if (chunk == "VP8L" && quint8(head.at(20)) == 0x2f) {
        const quint32 bits = littleEndian32(head, 21);
        return sizeOf((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    if (chunk == "VP8X")
        return sizeOf(littleEndian24(head, 24) + 1, littleEndian24(head, 27) + 1);
    return QSize();
}

bool isJpegFrameHeader(quint8 marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool isJpegStandaloneMarker(quint8 marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
}

// Walks the segments up to the frame header, which holds the size.
QSize jpegSize(QFile &file)
{
    qint64 at = 2;
    for (int segment = 0; segment < jpegSegmentLimit && file.seek(at); ++segment) {
        // Marker, length, then a frame header's precision, height and width.
        const QByteArray bytes = file.read(9);
        if (bytes.size() < 2 || quint8(bytes.at(0)) != 0xff)
            return QSize();
        const quint8 marker = quint8(bytes.at(1));
        if (marker == 0xff || isJpegStandaloneMarker(marker)) {
            at += marker == 0xff ? 1 : 2;
            continue;
        }
        if (bytes.size() < 4 || marker == 0xda || marker == 0xd9)
            return QSize();
        if (isJpegFrameHeader(marker))
            return bytes.size() < 9 ? QSize() : sizeOf(bigEndian16(bytes, 7), bigEndian16(bytes, 5));
        at += 2 + bigEndian16(bytes, 2);
    }
    return QSize();
}

bool isSvg(const QByteArray &head)
{
    const QByteArray text = head.startsWith("\xef\xbb\xbf") ? head.mid(3).trimmed() : head.trimmed();
    return text.startsWith('<') && text.contains("<svg");
}

} // namespace

PictureHeader PictureHeader::read(const QString &path)
{
    PictureHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray head = file.read(headBytes);
    if (head.startsWith("\xff\xd8")) {
        header.reader = QStringLiteral("jpeg_pipe");
        header.size = jpegSize(file);
    } else if (head.startsWith("\x89PNG\r\n\x1a\n")) {
        header.reader = QStringLiteral("png_pipe");
        header.size = pngSize(head);
    } else if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        header.reader = QStringLiteral("gif");
        header.size = gifSize(head);
    } else if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        header.reader = QStringLiteral("webp_pipe");
        header.size = webpSize(head);
    } else if (head.startsWith("BM")) {
        header.reader = QStringLiteral("bmp_pipe");
        header.size = bmpSize(head);
    } else if (isSvg(head)) {
        header.reader = QStringLiteral("svg_pipe");
    }
    return header;
}
