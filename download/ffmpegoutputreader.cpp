/*
 * Parses ffmpeg's text output: progress from written sizes, stream kinds and the sound codec from
 * the "-i" listing, the input's container name, write and concat failures, durations, frame
 * counts, status times, and a percentage figure. Most readers split text at "\r" as well as "\n",
 * because ffmpeg rewrites its status line with carriage returns. Each function is static, keeps no
 * state and judges only the text it is given.
 */
#include "download/ffmpegoutputreader.h"

#include "download/ffmpegdurationline.h"
#include "services/formatting.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {
// The progress band is in hundredths of a percent, starting at 9800, 200 wide, and capped at 9998.
const double kBandStart = 9800;
const double kBandWidth = 200;
const double kBandCeiling = 9998;

QStringList linesOf(const QString &text)
{
    static const QRegularExpression lineEnd("[\r\n]");
    return text.split(lineEnd);
}
}

double FfmpegOutputReader::progress(const QString &text, qint64 inputBytes, double stored)
{
    if (inputBytes <= 0 || text.isEmpty())
        return stored;
    double result = stored;
    // Each piece after a "frame=" is one status update, and the largest size among them sets the
    // result.
    const QStringList pieces = text.split("frame=");
    for (const QString &piece : pieces) {
        const qint64 bytes = writtenBytes(piece.trimmed());
        if (bytes <= 0)
            continue;
        // For example, 1,000,000 input bytes and "size=500kB" give 512,000 bytes, so 9800 + 200 ×
        // 0.512 = 9902.4. An output larger than the input is held at 9998.
        const double candidate = kBandStart + kBandWidth * double(bytes) / double(inputBytes);
        result = std::min(std::max(result, candidate), kBandCeiling);
    }
    return result;
}

qint64 FfmpegOutputReader::writtenBytes(const QString &piece)
{
    const int sizeAt = piece.indexOf("size=");
    const int timeAt = piece.indexOf("time=");
    // size must come before time in the piece, otherwise no bytes are read.
    if (sizeAt < 0 || timeAt <= sizeAt)
        return 0;
    QString size = piece.mid(sizeAt, timeAt - sizeAt);
    size.remove("size=");
    size = size.trimmed();
    // The value needs a number before "kB": "512kB" gives 512 × 1024 = 524288, while "kB" alone, a
    // missing unit or a non-integer gives 0.
    if (size.indexOf("kB") <= 0)
        return 0;
    size.remove("kB");
    bool ok = false;
    const qint64 kilobytes = size.trimmed().toLongLong(&ok);
    return ok ? kilobytes * 1024 : 0;
}

bool FfmpegOutputReader::hasAudioStream(const QString &probeOutput)
{
    // This splits only at "\n" and requires all three marks somewhere in the same line.
    const QStringList lines = probeOutput.split('\n');
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.contains("Stream #") && line.contains("Audio:") && line.contains("Hz,");
    });
}

bool FfmpegOutputReader::hasPictureOrSoundStream(const QString &probeOutput)
{
    // Any listed Audio stream counts, but a Video stream counts only through hasVideoStream's
    // check.
    return hasVideoStream(probeOutput) || !streamLines(probeOutput, QStringLiteral("Audio")).isEmpty();
}

bool FfmpegOutputReader::hasVideoStream(const QString &probeOutput)
{
    const QStringList lines = streamLines(probeOutput, QStringLiteral("Video"));
    // A cover image listed as a Video stream with "(attached pic)" does not count as picture.
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QString &line) { return !line.contains(QLatin1String("(attached pic)")); });
}

QStringList FfmpegOutputReader::streamLines(const QString &probeOutput, const QString &kind)
{
    QStringList found;
    // The mark ": Video: " matches only the stream's type field, and trimming lets indented
    // listing lines pass the "Stream #" test.
    const QString kindMark = QStringLiteral(": %1: ").arg(kind);
    for (const QString &rawLine : linesOf(probeOutput)) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1String("Stream #")) && line.contains(kindMark))
            found.append(line);
    }
    return found;
}

QString FfmpegOutputReader::soundCodec(const QString &probeOutput)
{
    // "Stream #0:1(und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, ..."
    static const QRegularExpression codec(QStringLiteral(": Audio: (\\w+)"));
    const QStringList lines = streamLines(probeOutput, QStringLiteral("Audio"));
    // For the sample above, the first Audio line gives "aac". A line without a word after ":
    // Audio: " gives an empty string.
    return lines.isEmpty() ? QString() : codec.match(lines.first()).captured(1);
}

QString FfmpegOutputReader::inputFormat(const QString &probeOutput)
{
    // "Input #0, mpegts, from 'name':" - the reader's names hold no ", from '".
    static const QRegularExpression inputLine(QStringLiteral("^Input #0, (.+?), from '"),
                                              QRegularExpression::MultilineOption);
    // The multiline option lets "^" match at every line start, and the lazy group stops at the
    // first ", from '". For example, "Input #0, mov,mp4,m4a, from 'a':" gives "mov,mp4,m4a". Only
    // input #0 is read.
    return inputLine.match(probeOutput).captured(1);
}

bool FfmpegOutputReader::reportsWriteFailure(const QString &text)
{
    // Only at a line's start, so that no file name in the listing counts.
    static const char *const failures[] = {"Error closing file ", "Error writing trailer",
                                           "av_interleaved_write_frame(): "};
    const QStringList lines = linesOf(text);
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return std::any_of(std::begin(failures), std::end(failures),
                           [&line](const char *failure) { return line.startsWith(QLatin1String(failure)); });
    });
}

bool FfmpegOutputReader::reportsUnopenedPart(const QString &text)
{
    // This matches anywhere in the text, not just at a line's start.
    return text.contains("Impossible to open '");
}

qint64 FfmpegOutputReader::durationSeconds(const QString &text)
{
    // A missing duration line or "N/A" gives 0, because wholeSeconds() starts at 0.
    return FfmpegDurationLine::firstIn(text).wholeSeconds();
}

qint64 FfmpegOutputReader::leadingFrameCount(const QString &text)
{
    // "frame=" may appear anywhere, but the count is read from everything before the first "fps=".
    // Text that is not a number there gives 0.
    const int fpsAt = text.indexOf("fps=");
    if (fpsAt < 0 || !text.contains("frame="))
        return 0;
    QString count = text.left(fpsAt);
    count.remove("frame=");
    return count.trimmed().toLongLong();
}

QList<qint64> FfmpegOutputReader::statusTimes(const QString &text)
{
    QList<qint64> times;
    for (const QString &rawLine : linesOf(text)) {
        // Only status lines: the listing before them shows names and tags,
        // which may hold "time=" too.
        const QString line = rawLine.trimmed();
        if (!line.startsWith(QLatin1String("frame=")) && !line.startsWith(QLatin1String("size=")))
            continue;
        const int timeAt = line.indexOf("time=");
        const int bitrateAt = line.indexOf("bitrate=");
        // The span from "time=" up to "bitrate=" is cut out. For example, "frame=10 size=256kB
        // time=00:00:01.23 bitrate=9kbits/s" gives "00:00:01.23".
        QString value = bitrateAt < 0 ? line : line.left(bitrateAt);
        value = value.right(bitrateAt - timeAt);
        value.remove("time=");
        value = value.trimmed();
        // This skips values without a colon after their first character, such as "N/A".
        if (value.isEmpty() || value.indexOf(':') <= 0)
            continue;
        // left(8) keeps "hh:mm:ss" and drops the fraction before the value is converted.
        times.append(parseClockToSeconds(value.left(8)));
    }
    return times;
}

QString FfmpegOutputReader::percentFigure(qint64 seconds, qint64 durationSeconds)
{
    // The value is in hundredths of a percent. For example, 30 of 249 seconds gives 1204.8,
    // truncated to 1204, which becomes "12.04". A duration of 0 gives "0.00".
    const double hundredths = durationSeconds > 0 ? seconds * 10000.0 / durationSeconds : 0.0;
    if (hundredths >= 9999.0)
        return QStringLiteral("99.99");
    const qint64 whole = qint64(hundredths);
    return QStringLiteral("%1.%2").arg(whole / 100).arg(whole % 100, 2, 10, QLatin1Char('0'));
}
