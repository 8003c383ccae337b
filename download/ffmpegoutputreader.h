#pragma once

#include <QString>

// Reads what ffmpeg prints: the status lines of a running job and the
// stream listing of "ffmpeg -i".
class FfmpegOutputReader
{
public:
    // Progress in hundredths of a percent in the ffmpeg band (9800 to 9998)
    // from the output sizes in the text against the input total. It only
    // rises; the stored value comes back when no piece holds a usable size.
    static double progress(const QString &text, qint64 inputBytes, double stored);

    // True when a line lists an audio stream ("Stream #", "Audio:", "Hz,").
    static bool hasAudioStream(const QString &probeOutput);

    // True when the concat demuxer says it could not open one of the parts.
    static bool reportsUnopenedPart(const QString &text);

private:
    // Bytes written according to one status piece; 0 when it gives none.
    static qint64 writtenBytes(const QString &piece);
};
