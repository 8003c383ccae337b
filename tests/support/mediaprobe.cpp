/*
 * Runs ffprobe on a media file and turns its JSON report into a MediaProbe: one Stream per
 * reported stream, the first picture size, the container duration and format name. probe() is the
 * only way the fields get filled; count(), codecOf() and streamsOf() then filter the stored
 * streams by their exact kind string. packetSeconds() starts ffprobe again on its own, asking for
 * packet durations rather than stream entries.
 */
#include "tests/support/mediaprobe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

MediaProbe MediaProbe::probe(const QString &path)
{
    MediaProbe result;
    QProcess ffprobe;
    // With stdin on the null device, ffprobe can never wait for console input.
    ffprobe.setStandardInputFile(QProcess::nullDevice());
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries",
                   "stream=codec_type,codec_name,width,height,sample_aspect_ratio,display_aspect_ratio,r_frame_rate,"
                   "channels:stream_tags=language:format=duration,format_name",
                   "-of", "json", "--", path});
    // The run fails after 30 s or on a non-zero exit; the error then holds stderr followed by
    // QProcess's own message, and kill() stops a run that timed out.
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) {
        result.error = QString::fromLocal8Bit(ffprobe.readAllStandardError()) + ffprobe.errorString();
        ffprobe.kill();
        return result;
    }
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    // Output that is not JSON gives an empty root and no streams, so ok stays false below.
    for (const QJsonValue &value : root.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const QString kind = stream.value("codec_type").toString();
        // Fields in Stream's declaration order; "channels" is absent on picture streams and
        // toInt() then gives 0.
        result.streams.append({kind, stream.value("codec_name").toString(),
                               stream.value("tags").toObject().value("language").toString(),
                               stream.value("sample_aspect_ratio").toString(),
                               stream.value("display_aspect_ratio").toString(), stream.value("r_frame_rate").toString(),
                               stream.value("channels").toInt()});
        // Only the first video stream sets the size, unless that stream reported no width or
        // height, which leaves the size empty for a later one.
        if (kind == QLatin1String("video") && result.videoSize.isEmpty())
            result.videoSize = QSize(stream.value("width").toInt(), stream.value("height").toInt());
    }
    // ffprobe writes duration as a JSON string; a missing one gives 0.
    result.durationSeconds = root.value("format").toObject().value("duration").toString().toDouble();
    result.formatName = root.value("format").toObject().value("format_name").toString();
    result.ok = !result.streams.isEmpty();
    if (!result.ok)
        result.error = QStringLiteral("no streams in ") + path;
    return result;
}

double MediaProbe::packetSeconds(const QString &path, const QString &kind)
{
    QProcess ffprobe;
    ffprobe.setStandardInputFile(QProcess::nullDevice());
    // The first letter of kind plus ":0" picks the first stream of that kind, for example "audio"
    // becomes "a:0"; csv=p=0 prints one bare duration per line.
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", kind.left(1) + ":0", "-show_entries",
                                              "packet=duration_time", "-of", "csv=p=0", "--", path});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) {
        ffprobe.kill();
        return -1;
    }
    double seconds = 0;
    // Blank or non-numeric lines convert to 0 and add nothing; packets of 0.5, 0.5 and 0.25 give
    // 1.25.
    for (const QByteArray &line : ffprobe.readAllStandardOutput().split('\n'))
        seconds += line.trimmed().toDouble();
    return seconds;
}

int MediaProbe::count(const QString &kind) const
{
    int n = 0;
    for (const Stream &stream : streams)
        n += stream.kind == kind ? 1 : 0;
    return n;
}

QString MediaProbe::codecOf(const QString &kind) const
{
    for (const Stream &stream : streams) {
        if (stream.kind == kind)
            return stream.codec;
    }
    return QString();
}

QList<MediaProbe::Stream> MediaProbe::streamsOf(const QString &kind) const
{
    QList<Stream> found;
    for (const Stream &stream : streams) {
        if (stream.kind == kind)
            found << stream;
    }
    return found;
}
