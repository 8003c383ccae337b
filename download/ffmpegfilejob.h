#pragma once

#include <QString>
#include <QStringList>

class QObject;

// A short ffmpeg job that writes one new file (the srt copy of a subtitle, the
// jpg of a thumbnail). The caller waits for it at most waitMs; a slower job
// ends on its own through its finish signal. A failed job's half-written
// output is removed and the log says why. A name that is taken is never
// written: the job does not start, and ffmpeg runs with -n.
class FfmpegFileJob
{
public:
    // The job's process lives under owner and ends with it at the latest.
    static void run(const QStringList &arguments, const QString &outputPath, int waitMs, QObject *owner);
};
