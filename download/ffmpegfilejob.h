#pragma once

#include <QString>
#include <QStringList>

class QObject;

// A short ffmpeg job that writes one new file (the srt copy of a subtitle, the
// jpg of a thumbnail). The caller waits for it at most waitMs (0: not at
// all); a slower job ends on its own through its finish signal. A failed
// job's half-written output is removed and the log says why. ffmpeg writes a
// file of the job's own (OutputClaim), which takes the name only if it is
// still free: a name that is taken is never written, and a job that finds it
// taken at the start does not run.
class FfmpegFileJob
{
public:
    // The job's process lives under owner and ends with it at the latest.
    static void run(const QStringList &arguments, const QString &outputPath, int waitMs, QObject *owner);
};
