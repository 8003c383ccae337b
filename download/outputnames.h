#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Whether a download may use stem for its files in the save folder: none of
// the names its video may end with (stem + "." + each of extensions) and no
// subtitle beside them ("<stem>.<lang>.vtt" or ".srt") may be taken, so that
// no file of the user's is ever replaced. A dangling link counts as taken.
bool outputStemTaken(const QString &stem, const QStringList &extensions);

using NameTakenRule = std::function<bool(const QString &path)>;

// The first of candidate(-1), candidate(0), candidate(1), ... that isTaken
// does not claim.
QString firstFreePath(const std::function<QString(int number)> &candidate, const NameTakenRule &isTaken);

// stem, else the first free stem + " (n)".
QString freeNumberedStem(const QString &stem, const NameTakenRule &isTaken);

// stem + "." + extension, else the first free stem + " (n)." + extension.
QString freeNumberedPath(const QString &stem, const QString &extension, const NameTakenRule &isTaken);
