/*
 * Renders text as a QR code with libqrencode: the text is encoded as UTF-8 bytes at medium error
 * correction in 8-bit mode, and each dark module is painted as a black square on a white image
 * with a four-module margin. The QRcode is held in a unique_ptr with QRcode_free as its deleter,
 * so it is freed on every return path.
 */
#include "shell/qrcodeimage.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>
#include <qrencode.h>

namespace {
const int kQuietModules = 4;

using QrCodePtr = std::unique_ptr<QRcode, decltype(&QRcode_free)>;
}

QImage qrCodeImage(const QString &text, int minimumSide)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest version that fits, and the final 1 keeps letter
    // case. A null result means encoding failed, for example because the text is too long.
    const QrCodePtr code(QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return QImage();
    const int modules = code->width + 2 * kQuietModules;
    // The module size is the ceiling of minimumSide divided by the module count, and never less
    // than 1. For example, a version 1 code is 21 + 8 = 29 modules, and minimumSide 200 gives (200
    // + 28) / 29 = 7 pixels per module, or 203 pixels in all.
    const int moduleSide = qMax(1, (minimumSide + modules - 1) / modules);
    QImage image(modules * moduleSide, modules * moduleSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Only the code's own modules are visited; the quiet zone keeps the white fill, which is why
    // each module is offset by kQuietModules.
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each byte says whether the module is dark.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietModules) * moduleSide, (y + kQuietModules) * moduleSide, moduleSide,
                                 moduleSide, Qt::black);
        }
    }
    return image;
}
