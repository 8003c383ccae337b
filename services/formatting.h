#pragma once

#include <QByteArray>
#include <QString>

// Durations in microseconds: "HH:MM:SS" with the full hours, or "MM:SS"
// below one hour.
QString formatDurationMs(qint64 durationUs);

// "1.50 G", "12.25 M", "3.00 KB", "512 bytes", or " -- " for 0 and below.
QString formatSize(qint64 bytes);

// Drops the characters that must not appear in file names (and "."), every
// control character, and the zero-width and bidirectional format characters
// that hide or reorder what a name shows.
QString removeSpecialChars(const QString &text);

// "HH:MM:SS", the hours not wrapped.
QString formatSeconds(qint64 seconds);

// "H:M:S" or "M:S" to seconds; 0 for any other form.
qint64 parseClockToSeconds(const QString &clock);

// The bytes before the first zero byte, or all of them when there is none.
// Tools and servers may end their text with one, and what follows is noise.
QByteArray cutAtNul(const QByteArray &bytes);

// The MD5 of the UTF-8 text, up to its first zero, as 32 lower-case hex digits.
QString getStringMd5(const QString &text);
