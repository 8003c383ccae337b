#pragma once

#include <QString>

#include <functional>

// Whether a download may use videoPath in the save folder: neither the video's
// own name nor any subtitle written beside it ("<name>.<lang>.vtt" or ".srt")
// may be taken, so that no file of the user's is ever replaced. A dangling
// link counts as taken.
bool outputNameTaken(const QString &videoPath);

using NameTakenRule = std::function<bool(const QString &path)>;

// The first of candidate(-1), candidate(0), candidate(1), ... that isTaken
// does not claim.
QString firstFreePath(const std::function<QString(int number)> &candidate, const NameTakenRule &isTaken);

// stem + "." + extension, else the first free stem + " (n)." + extension.
QString freeNumberedPath(const QString &stem, const QString &extension, const NameTakenRule &isTaken);
