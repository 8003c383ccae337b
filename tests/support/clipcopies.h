#pragma once

#include "tests/support/clipmaker.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>

// Makes clips as ClipMaker does, but each clip of the same options and
// container only once: every further one is a copy under its own name. An
// ffmpeg start costs about a second of processor time, and a test that
// tries names or folders needs the same clip again and again.
//
//     ClipCopies clips;   // a member of the test, so its originals are shared
//     QVERIFY2(clips.make(folder + "/a name.mp4", options, &error), qPrintable(error));
class ClipCopies
{
public:
    bool make(const QString &path, const ClipMaker::Options &options, QString *error = nullptr);

private:
    QTemporaryDir m_originals;
    QHash<QString, QString> m_made;   // the arguments that made each original, and its path
};
