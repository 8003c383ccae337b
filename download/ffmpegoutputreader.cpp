#include "download/ffmpegoutputreader.h"

#include <QStringList>

#include <algorithm>

namespace {
const double kBandStart = 9800;
const double kBandWidth = 200;
const double kBandCeiling = 9998;
}

double FfmpegOutputReader::progress(const QString &text, qint64 inputBytes, double stored)
{
    if (inputBytes <= 0 || text.isEmpty())
        return stored;
    double result = stored;
    const QStringList pieces = text.split("frame=");
    for (const QString &piece : pieces) {
        const qint64 bytes = writtenBytes(piece.trimmed());
        if (bytes <= 0)
            continue;
        const double candidate = kBandStart + kBandWidth * double(bytes) / double(inputBytes);
        result = std::min(std::max(result, candidate), kBandCeiling);
    }
    return result;
}

qint64 FfmpegOutputReader::writtenBytes(const QString &piece)
{
    const int sizeAt = piece.indexOf("size=");
    const int timeAt = piece.indexOf("time=");
    if (sizeAt < 0 || timeAt <= sizeAt)
        return 0;
    QString size = piece.mid(sizeAt, timeAt - sizeAt);
    size.remove("size=");
    size = size.trimmed();
    if (size.indexOf("kB") <= 0)
        return 0;
    size.remove("kB");
    bool ok = false;
    const qint64 kilobytes = size.trimmed().toLongLong(&ok);
    return ok ? kilobytes * 1024 : 0;
}

bool FfmpegOutputReader::hasAudioStream(const QString &probeOutput)
{
    const QStringList lines = probeOutput.split('\n');
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.contains("Stream #") && line.contains("Audio:") && line.contains("Hz,");
    });
}

bool FfmpegOutputReader::reportsUnopenedPart(const QString &text)
{
    return text.contains("Impossible to open '");
}
