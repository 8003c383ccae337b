#pragma once

class QImage;
class QString;

// text as a QR code: black modules on white inside the four-module quiet
// zone, each module a whole number of pixels, the picture at least
// minimumSide wide so that a smooth scale to that size keeps the modules
// sharp. A null image when the text does not fit a QR code.
QImage qrCodeImage(const QString &text, int minimumSide);
