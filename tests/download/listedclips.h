#pragma once

#include "tests/support/clipcopies.h"

#include <QString>
#include <QStringList>

// Clips whose names and tags hold what ffmpeg prints about its inputs, and
// what ffmpeg prints about them. A clip without tags of its own is a copy of
// one made once for its container and length: only its name differs.
class ListedClips
{
public:
    static constexpr double clipSeconds = 4;

    // A clip at path with the title tag and a tag of the given key (none
    // when empty; MP4 keeps such a key only when told to). A key that starts
    // with "stream:" makes a tag of the video stream.
    bool make(const QString &path, const QString &title = QString(), const QString &tagKey = QString(),
              double seconds = clipSeconds);

    // All that ffmpeg prints when run with the arguments.
    static QString ffmpegText(const QStringList &arguments);

private:
    ClipCopies m_copies;
};
