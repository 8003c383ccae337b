#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

    // True when the listing names a picture or a sound stream of the input:
    // a file without one is no video, whatever its name.
    static bool hasPictureOrSoundStream(const QString &probeOutput);
    // True when it names a picture stream other than an attached cover.
    static bool hasVideoStream(const QString &probeOutput);

    // ffmpeg's name for the codec of the first sound stream listed ("mp2",
    // "aac"); empty without one.
    static QString soundCodec(const QString &probeOutput);

    // The container of the first input as ffmpeg names its reader
    // ("mpegts", "mov,mp4,m4a,3gp,3g2,mj2"); empty when no input was read.
    static QString inputFormat(const QString &probeOutput);

    // True when a line says that writing an output failed (a full disk, a
    // size limit): ffmpeg then still ends with exit code 0.
    static bool reportsWriteFailure(const QString &text);

    // True when the concat demuxer says it could not open one of the parts.
    static bool reportsUnopenedPart(const QString &text);

    // Whole seconds of ffmpeg's first duration line in the text
    // (FfmpegDurationLine); 0 when there is none or it is not a clock ("N/A").
    static qint64 durationSeconds(const QString &text);

    // The frame count of a status line at the very start of the text
    // ("frame=   51 fps=..."); 0 for any other text.
    static qint64 leadingFrameCount(const QString &text);

    // The "time=" of every status line in the text (a line that begins with
    // "frame=", or "size=" for sound alone), in whole seconds, in order;
    // lines whose time is not a clock are left out.
    static QList<qint64> statusTimes(const QString &text);

    // seconds of durationSeconds as a percentage with two decimals ("12.05"),
    // held at "99.99" from there on so that a running job never shows 100.
    static QString percentFigure(qint64 seconds, qint64 durationSeconds);

private:
    // Bytes written according to one status piece; 0 when it gives none.
    static qint64 writtenBytes(const QString &piece);
    // The listing's own stream lines of that kind ("Video", "Audio"); a tag's
    // text never begins a line with "Stream #".
    static QStringList streamLines(const QString &probeOutput, const QString &kind);
};
