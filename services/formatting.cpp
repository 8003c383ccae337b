#include "services/formatting.h"

#include <QCryptographicHash>
#include <QStringList>

#include <cstdio>

namespace {
// The single-precision 1/1024 the size texts are computed with.
constexpr float kPerKibi = 0.0009765625f;

QString printed(const char *format, double value)
{
    char buffer[60];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// C0 controls and DEL: some filesystems refuse them in a name, and none reads
// well in one.
bool isControlCharacter(QChar character)
{
    return character.unicode() < 0x20 || character.unicode() == 0x7f;
}

// Zero-width characters and the marks, embeddings, overrides and isolates of
// bidirectional text: in a name they hide characters or show them in another
// order, so that "evil\u202Egpj.exe" reads as a picture's name.
bool isHidingFormatCharacter(QChar character)
{
    const ushort code = character.unicode();
    return (code >= 0x200b && code <= 0x200f) || (code >= 0x202a && code <= 0x202e)
        || (code >= 0x2066 && code <= 0x2069);
}
}

QString formatDurationMs(qint64 durationUs)
{
    const qint64 ms = durationUs / 1000;
    const qint64 hours = ms / 3600000;
    const qint64 minutes = (ms / 60000) % 60;
    const qint64 seconds = (ms / 1000) % 60;
    if (hours > 0)
        return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

QString formatSize(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral(" -- ");
    if (bytes >= (qint64(1) << 30))
        return printed("%.02f G", double((bytes >> 20) * kPerKibi));
    if (bytes >= (qint64(1) << 20))
        return printed("%.02f M", double((bytes >> 10) * kPerKibi));
    if (bytes >= 1024)
        return printed("%.02f KB", double(bytes * kPerKibi));
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString removeSpecialChars(const QString &text)
{
    static const QString kForbidden = QStringLiteral(".,'/\\\":;|*<>?@$%^~!#&=");
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar character : text) {
        if (!kForbidden.contains(character) && !isControlCharacter(character)
            && !isHidingFormatCharacter(character))
            cleaned.append(character);
    }
    return cleaned;
}

QString formatSeconds(qint64 seconds)
{
    char buffer[60];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", int(seconds / 3600), int((seconds % 3600) / 60),
                  int(seconds % 60));
    return QString::fromLatin1(buffer);
}

qint64 parseClockToSeconds(const QString &clock)
{
    const QStringList parts = clock.split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3)
        return 0;
    qint64 total = 0;
    for (const QString &part : parts)
        total = total * 60 + part.trimmed().toInt();
    return static_cast<qint32>(total);
}

QByteArray cutAtNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

QString getStringMd5(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(cutAtNul(text.toUtf8()), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}
