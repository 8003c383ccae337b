/*
 * Formats durations, byte counts and clock texts for display, parses clock texts back, makes
 * titles fit to name files, and hashes text. The name helpers walk a text one character at a time
 * with characterUnitsAt and codePointAt, so a surrogate pair is judged and kept whole. titleAsName
 * chains boundedTitle, removeSpecialChars, trimming and showsNothing.
 */
#include "services/formatting.h"

#include <QCryptographicHash>
#include <QStringList>

#include <cstdio>

namespace {
// The single-precision 1/1024 the size texts are computed with.
constexpr float kPerKibi = 0.0009765625f;

// Formats one value with printf rules; snprintf cuts the text at 59 characters rather than writing
// past the buffer.
QString printed(const char *format, double value)
{
    char buffer[60];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

// Pads to at least two digits; larger values keep all their digits, so 125 hours gives "125".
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

// units comes from characterUnitsAt: with 2 the pair is joined into one code point, otherwise the
// single unit's value is used, a lone surrogate included.
uint codePointAt(const QString &text, int index, int units)
{
    return units == 2 ? QChar::surrogateToUcs4(text.at(index), text.at(index + 1)) : text.at(index).unicode();
}

// Format characters (zero-width, joiners, bidirectional marks, embeddings,
// overrides and isolates, tags, the soft hyphen): in a name they hide
// characters or show them in another order, so that "evil\u202Egpj.exe"
// reads as a picture's name.
bool isFormatCharacter(uint code)
{
    return QChar::category(code) == QChar::Other_Format;
}

// Letters that a font draws as nothing: the Hangul fillers and the Braille
// blank.
bool isFiller(uint code)
{
    return code == 0x115f || code == 0x1160 || code == 0x3164 || code == 0xffa0 || code == 0x2800;
}

// Marks show only on a base character; with none they show nothing.
bool isMark(uint code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool showsNothing(uint code)
{
    return QChar::isSpace(code) || isFiller(code) || isMark(code) || isFormatCharacter(code);
}

// Returns true for empty text, so a name that cleaning and trimming emptied also counts as showing
// nothing.
bool showsNothing(const QString &text)
{
    for (int i = 0; i < text.size();) {
        const int units = characterUnitsAt(text, i);
        if (!showsNothing(codePointAt(text, i, units)))
            return false;
        i += units;
    }
    return true;
}
}

// A high surrogate at the end of the text, or one not followed by a low surrogate, counts as one
// unit.
int characterUnitsAt(const QString &text, int index)
{
    return text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate() ? 2
                                                                                                              : 1;
}

// Example: 3,725,000,000 us gives 3,725,000 ms, then 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5
// seconds, so "01:02:05"; 65,000,000 us gives "01:05".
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
    // The shift drops the low bits before the float scaling: 1,572,864 bytes gives 1536 * (1/1024)
    // = 1.5, printed as "1.50 M".
    if (bytes >= (qint64(1) << 30))
        return printed("%.02f G", double((bytes >> 20) * kPerKibi));
    if (bytes >= (qint64(1) << 20))
        return printed("%.02f M", double((bytes >> 10) * kPerKibi));
    if (bytes >= 1024)
        return printed("%.02f KB", double(bytes * kPerKibi));
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Only the first unit is tested against the forbidden list and the controls, which a high
// surrogate never matches; the format test uses the whole code point, and a kept pair is appended
// whole.
QString removeSpecialChars(const QString &text)
{
    static const QString kForbidden = QStringLiteral(".,'/\\\":;|*<>?@$%^~!#&=");
    QString cleaned;
    cleaned.reserve(text.size());
    for (int i = 0; i < text.size();) {
        const int units = characterUnitsAt(text, i);
        const QChar first = text.at(i);
        if (!kForbidden.contains(first) && !isControlCharacter(first)
            && !isFormatCharacter(codePointAt(text, i, units)))
            cleaned.append(text.constData() + i, units);
        i += units;
    }
    return cleaned;
}

QString boundedTitle(const QString &title)
{
    if (title.size() <= maxTitleLength)
        return title;
    // With a high surrogate starting a pair at index 4095 this keeps 4096 - 2 + 1 = 4095 units and
    // drops the pair; otherwise it keeps all 4096.
    return title.left(maxTitleLength - characterUnitsAt(title, maxTitleLength - 1) + 1);
}

QString titleAsName(const QString &title)
{
    const QString name = removeSpecialChars(boundedTitle(title)).trimmed();
    return showsNothing(name) ? QString() : name;
}

// Example: 3725 gives "01:02:05"; 360000 gives "100:00:00".
QString formatSeconds(qint64 seconds)
{
    char buffer[60];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", int(seconds / 3600), int((seconds % 3600) / 60),
                  int(seconds % 60));
    return QString::fromLatin1(buffer);
}

// Each part is trimmed and read as a number, a non-number counting as 0: "1:02:03" gives (1 * 60 +
// 2) * 60 + 3 = 3723, and "2:30" gives 150.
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
    // The 16-byte digest becomes 32 hex digits.
    const QByteArray digest = QCryptographicHash::hash(cutAtNul(text.toUtf8()), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}
