#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Whether a download may use stem for its files in the save folder: none of
// the names its video may end with (stem + "." + each of extensions) and no
// subtitle beside them ("<stem>.<lang>.vtt" or ".srt") may be taken, so that
// no file of the user's is ever replaced. A dangling link counts as taken.
bool outputStemTaken(const QString &stem, const QStringList &extensions);

// The most UTF-8 bytes a file name may hold.
constexpr int maxFileNameBytes = 255;

// name without as many of its last characters as it takes for its UTF-8
// form to hold at most maxBytes; a character is never split.
QString cutToUtf8Bytes(QString name, int maxBytes);

using NameTakenRule = std::function<bool(const QString &path)>;

// The first of candidate(-1), candidate(0), candidate(1), ... that isTaken
// does not claim.
QString firstFreePath(const std::function<QString(int number)> &candidate, const NameTakenRule &isTaken);

// stem for a number below 0, else stem + " (number)".
QString numberedStem(const QString &stem, int number);

// stem, else the first free stem + " (n)".
QString freeNumberedStem(const QString &stem, const NameTakenRule &isTaken);

// stem + "." + extension, else the first free stem + " (n)." + extension.
QString freeNumberedPath(const QString &stem, const QString &extension, const NameTakenRule &isTaken);
