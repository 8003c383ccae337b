/*
 * Inspects files the tool pages wrote by running ffprobe and ffmpeg and parsing their text output:
 * the streams listed, the span a stream covers, the picture packets with their times, keyframe
 * flags and hashes, and whether an output begins on a given picture of its input. greyPictureAt
 * and pictureDistance serve that last check, and run collects a tool's merged output for the rest.
 */
#include "tests/toolkit/writtenmedia.h"

#include "tests/support/clipmaker.h"

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {
// A frame at 25 fps, and a little.
const double kFrame = 0.045;

// The picture of clip at the second, in grey levels; null when ffmpeg gave
// none. Decoded from the beginning: a seek in an MPEG-TS file lands on the
// keyframe after the time.
QImage greyPictureAt(const QString &clip, double at)
{
    QTemporaryDir scratch;
    // The scratch folder and the PNG in it are removed when this returns, after the image has been
    // read.
    const QString image = scratch.filePath("picture.png");
    if (!ClipMaker::runFfmpeg({"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", clip, "-ss",
                               QString::number(at), "-frames:v", "1", image}))
        return QImage();
    // In Grayscale8 a pixel's value() is its grey level, 0 to 255.
    return QImage(image).convertToFormat(QImage::Format_Grayscale8);
}

// How far the pictures differ, as the mean difference of their grey levels.
double pictureDistance(const QImage &first, const QImage &second)
{
    if (first.isNull() || first.size() != second.size())
        return 1e9;
    double sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            sum += qAbs(first.pixelColor(x, y).value() - second.pixelColor(x, y).value());
    }
    // The mean absolute difference per pixel, from 0 for equal pictures up to 255.
    return sum / (first.width() * first.height());
}
} // namespace

QString WrittenMedia::tracksOf(const QString &path)
{
    QProcess ffprobe;
    ffprobe.setStandardInputFile(QProcess::nullDevice());
    // Compact output gives one line per stream of '|'-separated key=value fields, parsed into a
    // map so their order does not matter.
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries",
                              "stream=index,codec_type,codec_name:stream_tags=language", "-of", "compact", "--", path});
    ffprobe.waitForFinished(60000);
    QStringList tracks;
    QSet<QString> listed;
    for (const QString &line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QMap<QString, QString> fields;
        for (const QString &field : line.split('|'))
            fields.insert(field.section('=', 0, 0), field.section('=', 1));
        // Programs list their streams once more.
        if (listed.contains(fields.value("index")))
            continue;
        listed.insert(fields.value("index"));
        QString track = fields.value("codec_type");
        const QString language = fields.value("tag:language");
        // "und" means no language set, so it is left out like a missing tag.
        if (!language.isEmpty() && language != QLatin1String("und"))
            track += ' ' + language;
        // Only subtitles without a language get the codec name: an untagged srt track reads
        // "subtitle subrip", an English one "subtitle eng".
        if (track == QLatin1String("subtitle"))
            track += ' ' + fields.value("codec_name");
        tracks << track;
    }
    // For example "video, audio eng, audio fra".
    return tracks.join(", ");
}

QString WrittenMedia::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // Channels are merged because ffmpeg prints its progress lines on standard error, which
    // shownPart parses.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAll());
}

WrittenMedia::Shown WrittenMedia::shownPart(const QString &path, const QString &stream)
{
    const auto probe = [&](const QString &entry, const QStringList &selection) {
        return run("ffprobe", QStringList{"-v", "error"} + selection
                                  + QStringList{"-show_entries", entry, "-of", "csv=p=0", "--", path})
            .section('\n', 0, 0)   // a program lists its streams once more
            .toDouble();
    };
    // The stream's start is taken relative to the file's start: a file starting at 1.4 s with its
    // video at 1.4 s gives a start of 0.
    const double fileStart = probe("format=start_time", {});
    Shown shown;
    shown.start = probe("stream=start_time", {"-select_streams", stream}) - fileStart;
    // ffmpeg counts its progress from the start of the file.
    static const QRegularExpression time("time=(\\d+):(\\d\\d):(\\d\\d\\.\\d+)");
    // Decodes the stream into the null muxer and keeps the last progress time: "time=00:01:02.50"
    // becomes 0 * 3600 + 1 * 60 + 2.5 = 62.5.
    QRegularExpressionMatchIterator times =
        time.globalMatch(run("ffmpeg", {"-hide_banner", "-nostdin", "-i", path, "-map", "0:" + stream, "-f", "null", "-"}));
    while (times.hasNext()) {
        const QRegularExpressionMatch last = times.next();
        shown.end = last.captured(1).toInt() * 3600 + last.captured(2).toInt() * 60 + last.captured(3).toDouble();
    }
    return shown;
}

bool WrittenMedia::startsWithPictureAt(const QString &output, const QString &input, double start)
{
    const QImage first = greyPictureAt(output, 0);
    const auto distanceTo = [&](double at) { return pictureDistance(first, greyPictureAt(input, at)); };
    const double atStart = distanceTo(start);
    // True when the input's picture at start is strictly nearer the output's first picture than
    // the one a frame later and, unless start lies within the first frame, than the one a frame
    // earlier; at start 0 only the later side is checked.
    return atStart < distanceTo(start + kFrame) && (start < kFrame || atStart < distanceTo(start - kFrame));
}

WrittenMedia::PicturePackets WrittenMedia::picturePackets(const QString &path)
{
    const double fileStart =
        run("ffprobe", {"-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", "--", path}).toDouble();
    PicturePackets packets;
    // A program stream lists no presentation time for some pictures.
    const QString listed = run("ffprobe", {"-v", "error", "-fflags", "+genpts", "-select_streams", "v:0",
                                           "-show_data_hash", "md5", "-show_entries", "packet=pts_time,flags,data_hash",
                                           "-of", "compact=p=0", "--", path});
    // "pts_time=6.400000|flags=K_|", then the hash on a line of its own:
    // "|data_hash=MD5:...".
    for (const QString &line : listed.split('\n', Qt::SkipEmptyParts)) {
        for (const QString &field : line.trimmed().split('|', Qt::SkipEmptyParts)) {
            const QString value = field.section('=', 1);
            if (field.startsWith("pts_time=")) {
                // Each pts_time begins a new packet, its time made relative to the file's start,
                // with no key flag or hash until the following fields fill them in.
                packets.shown << value.toDouble() - fileStart;
                packets.keys << false;
                packets.hashes << QString();
            } else if (field.startsWith("flags=") && !packets.keys.isEmpty()) {
                // Flags and hashes belong to the last packet begun, and one arriving before any
                // pts_time is dropped; "K" as the first flag marks a keyframe.
                packets.keys.last() = value.startsWith('K');
            } else if (field.startsWith("data_hash=") && !packets.hashes.isEmpty()) {
                packets.hashes.last() = value;
            }
        }
    }
    return packets;
}
