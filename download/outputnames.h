#pragma once

#include <QString>

// Whether a download may use videoPath in the save folder: neither the video's
// own name nor any subtitle written beside it ("<name>.<lang>.vtt" or ".srt")
// may be taken, so that no file of the user's is ever replaced. A dangling
// link counts as taken.
bool outputNameTaken(const QString &videoPath);
