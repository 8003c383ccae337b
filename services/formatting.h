#pragma once

#include <QByteArray>
#include <QString>

// Durations in microseconds: "HH:MM:SS" with the full hours, or "MM:SS"
// below one hour.
QString formatDurationMs(qint64 durationUs);

// "1.50 G", "12.25 M", "3.00 KB", "512 bytes", or " -- " for 0 and below.
QString formatSize(qint64 bytes);

// Drops the characters that must not appear in file names (and "."), every
// control character, and every format character (Unicode category Cf), as
// those hide or reorder what a name shows.
QString removeSpecialChars(const QString &text);

// The UTF-16 units of the character at index: 2 for a surrogate pair, else 1.
int characterUnitsAt(const QString &text, int index);

// The most UTF-16 units of a title that are kept: far more than a row or a
// file name shows, and little enough that no work on a title holds the window.
constexpr int maxTitleLength = 4096;

// title without what lies past maxTitleLength; a surrogate pair is never split.
QString boundedTitle(const QString &title);

// title made fit to name a file: bounded, cleaned by removeSpecialChars and
// trimmed; empty when what is left shows nothing (only blanks, fillers such as
// U+3164 and U+2800, marks and format characters), as for an empty title.
QString titleAsName(const QString &title);

// "HH:MM:SS", the hours not wrapped.
QString formatSeconds(qint64 seconds);

// "H:M:S" or "M:S" to seconds; 0 for any other form.
qint64 parseClockToSeconds(const QString &clock);

// The bytes before the first zero byte, or all of them when there is none.
// Tools and servers may end their text with one, and what follows is noise.
QByteArray cutAtNul(const QByteArray &bytes);

// The MD5 of the UTF-8 text, up to its first zero, as 32 lower-case hex digits.
QString getStringMd5(const QString &text);
