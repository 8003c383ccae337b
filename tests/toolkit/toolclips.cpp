/*
 * Builds and measures test clips by running ffmpeg and ffprobe as child processes. Clip makers
 * either create a file through ClipMaker or rewrite an existing one through rewrite, which encodes
 * into a sibling file and swaps it in. Each returns false as soon as one ffmpeg run fails, with
 * the reason in error where ClipMaker fills it. Measurements read the tools' standard output
 * through runAndRead and readText, or decode one frame into a scratch folder and sample its pixels
 * with isRed and isBlack.
 */
#include "tests/toolkit/toolclips.h"

#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace {

// Runs the program to its end and returns only its standard output; a run longer than 60 s is
// killed and gives an empty result, so any measurement built on it then reads as empty or zero.
QByteArray runAndRead(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Standard input is the null device so that a tool never waits for input from the terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

QString readText(const QString &program, const QStringList &arguments)
{
    return QString::fromUtf8(runAndRead(program, arguments)).trimmed();
}

// Loose thresholds so the red block still counts after lossy encoding and scaling: (200, 40, 40)
// is red, (140, 40, 40) is not.
bool isRed(const QColor &colour)
{
    return colour.red() > 160 && colour.green() < 90 && colour.blue() < 90;
}

// Dark enough to be a bar: the channel sum must stay under 90, so (20, 20, 20), summing to 60, is
// black.
bool isBlack(const QColor &colour)
{
    return colour.red() + colour.green() + colour.blue() < 90;
}

// Prepended to the ffmpeg runs here; "-y" lets a run overwrite a file left from an earlier run,
// such as a stale rewritten copy.
const QStringList kQuiet{"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};

// Runs ffmpeg on path with the arguments into a new file of the same kind,
// which then takes path's place.
bool rewrite(const QString &path, const QStringList &arguments, QString *error)
{
    const QFileInfo info(path);
    // The copy keeps the file name after its prefix, so its extension, and with it the container
    // ffmpeg picks, stays the same.
    const QString rewritten = info.absolutePath() + "/rewritten-" + info.fileName();
    if (!ClipMaker::runFfmpeg(kQuiet + QStringList{"-i", path} + arguments + QStringList{rewritten}, error))
        return false;
    // If removing the original fails, false comes back and the copy stays beside it.
    return QFile::remove(path) && QFile::rename(rewritten, path);
}

} // namespace

ClipMaker::Options ToolClips::markerOptions(double seconds, const QSize &size)
{
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    options.size = size;
    options.colour = QStringLiteral("gray");
    // For the default 320x240 the block is 80x60 pixels at the origin; markerCorner and frameAt
    // find it by its red.
    options.pictureFilters = QStringLiteral("drawbox=x=0:y=0:w=%1:h=%2:color=red:t=fill")
                                 .arg(size.width() / 4).arg(size.height() / 4);
    return options;
}

bool ToolClips::makeMarkerClip(const QString &path, double seconds, QString *error)
{
    return ClipMaker::make(path, markerOptions(seconds), error);
}

bool ToolClips::makePhoneClip(const QString &path, const ClipMaker::Options &options, QString *error)
{
    ClipMaker::Options stored = options;
    // Appended after any filters the caller gave, so the stored picture is turned a quarter
    // counter-clockwise last; tagging 90 degrees clockwise then shows it upright.
    stored.pictureFilters += QStringLiteral(",transpose=cclock");
    return ClipMaker::make(path, stored, error) && tagRotation(path, 90, error);
}

bool ToolClips::tagRotation(const QString &path, int clockwiseDegrees, QString *error)
{
    // The installed ffmpeg reads the rotate tag as a counter-clockwise turn.
    const QString tag = "rotate=" + QString::number((360 - clockwiseDegrees) % 360);
    // With the tag computed above, 90 clockwise gives rotate=270 and 0 gives 360 % 360 = 0. Every
    // stream is copied, so only the tag changes.
    return rewrite(path, {"-map", "0", "-c", "copy", "-metadata:s:v:0", tag}, error);
}

bool ToolClips::addCover(const QString &path, QString *error)
{
    QTemporaryDir scratch;
    const QString cover = scratch.filePath("cover.jpg");
    // The cover is one blue 1280x720 frame written as JPEG in a scratch folder that lives until
    // this function returns, after the rewrite has read it.
    if (!ClipMaker::runFfmpeg(kQuiet + QStringList{"-f", "lavfi", "-i", "color=c=blue:size=1280x720", "-frames:v",
                                                   "1", cover},
                              error))
        return false;
    // Matroska takes the picture as an attachment with a MIME type rather than as a stream.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("mkv"))
        return rewrite(path, {"-map", "0", "-c", "copy", "-attach", cover, "-metadata:s:t", "mimetype=image/jpeg"},
                       error);
    // The cover is the second input and its stream is mapped after all of the file's streams, so
    // its output index equals their count: a clip with one video and one sound stream gets
    // "-disposition:2 attached_pic".
    const QString coverIndex = QString::number(MediaProbe::probe(path).streams.size());
    return rewrite(path, {"-i", cover, "-map", "0", "-map", "1", "-c", "copy", "-disposition:" + coverIndex,
                          "attached_pic"},
                   error);
}

bool ToolClips::addSecondSound(const QString &path, double seconds, QString *error)
{
    // The later "-c:a:1 aac" overrides the copy for the second output sound stream, so when the
    // file has one sound stream the new tone is encoded while everything else is copied.
    return rewrite(path, {"-f", "lavfi", "-i", "sine=frequency=880:duration=" + QString::number(seconds), "-map", "0",
                          "-map", "1", "-c", "copy", "-c:a:1", "aac"},
                   error);
}

bool ToolClips::runFfmpegQuietly(const QStringList &arguments, QString *error)
{
    return ClipMaker::runFfmpeg(kQuiet + arguments, error);
}

// "-g 250" at 25 fps gives the 10 s keyframe spacing, and "-sc_threshold 0" stops ffmpeg adding
// keyframes at scene changes. Inputs 3 and 4 are the ass and srt files, so subtitled.mp4 takes the
// English sound 0:a:0 and the srt as 0:s:1, converted to mov_text. The font is 2048 filler bytes
// attached with a font MIME type.
bool ToolClips::makeFilm(const QString &folder, QString *error)
{
    const QDir dir(folder);
    // Both tones last as long as the 14-second picture, 440 Hz for the English stream and 880 Hz
    // for the French one, so pitchAt can tell them apart.
    const QString lavfiSound = "sine=frequency=%1:duration=14";
    // A keyframe every 10 s, so that a copy cut at 7 s would start at 0.
    return TestFiles::write(dir.filePath("dialogue.srt"), "1\n00:00:01,000 --> 00:00:03,000\nHello\n\n")
           && TestFiles::write(dir.filePath("dialogue.ass"),
                               "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\n"
                               "Style: Default,Sans,20\n\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
                               "Dialogue: 0,0:00:01.00,0:00:03.00,Default,Bonjour\n")
           && TestFiles::write(dir.filePath("font.ttf"), QByteArray(2048, 'f'))
           && ClipMaker::runFfmpeg(
               kQuiet + QStringList{"-f", "lavfi", "-i", "testsrc=duration=14:size=320x240:rate=25", "-f", "lavfi",
                                    "-i", lavfiSound.arg(440), "-f", "lavfi", "-i", lavfiSound.arg(880), "-i",
                                    dir.filePath("dialogue.ass"), "-i", dir.filePath("dialogue.srt"), "-map", "0",
                                    "-map", "1", "-map", "2", "-map", "3", "-map", "4", "-c:v", "libx264", "-g", "250",
                                    "-sc_threshold", "0", "-c:a", "aac", "-c:s", "copy", "-metadata:s:a:0",
                                    "language=eng", "-metadata:s:a:1", "language=fra", "-attach",
                                    dir.filePath("font.ttf"), "-metadata:s:t", "mimetype=font/ttf",
                                    dir.filePath("film.mkv")},
               error)
           && ClipMaker::runFfmpeg(kQuiet + QStringList{"-i", dir.filePath("film.mkv"), "-map", "0:v", "-map", "0:a:0",
                                                         "-map", "0:s:1", "-t", "4", "-c:v", "copy", "-c:a", "copy",
                                                         "-c:s", "mov_text", dir.filePath("subtitled.mp4")},
                                   error);
}

bool ToolClips::putSoundFirst(const QString &path, QString *error)
{
    // Sound streams come first, then video; capital V leaves out attached pictures such as covers.
    // Streams of other kinds, subtitles among them, are not mapped, so the result does not keep
    // them.
    return rewrite(path, {"-map", "0:a", "-map", "0:V", "-c", "copy"}, error);
}

bool ToolClips::addSubtitles(const QString &path, const QList<SubtitleTrack> &tracks, QString *error)
{
    // New tracks are numbered after the file's own subtitles: with one already there, the first
    // track becomes output subtitle 1 and gets its codec and language through "-c:s:1" and
    // "-metadata:s:s:1".
    const int ownSubtitles = MediaProbe::probe(path).count("subtitle");
    QStringList inputs;
    QStringList maps{"-map", "0"};
    QStringList codecs{"-c", "copy"};
    for (int i = 0; i < tracks.size(); ++i) {
        const QString subtitle = QString::number(ownSubtitles + i);
        inputs << "-i" << tracks.at(i).path;
        // Input i + 1 because input 0 is the file itself; the general "-c copy" comes before the
        // per-subtitle codecs so that they override it.
        maps << "-map" << QString::number(i + 1);
        codecs << "-c:s:" + subtitle << tracks.at(i).codec << "-metadata:s:s:" + subtitle
               << "language=" + tracks.at(i).language;
    }
    return rewrite(path, inputs + maps + codecs, error);
}

ToolClips::Corner ToolClips::markerCorner(const QString &path, QString *error)
{
    QTemporaryDir scratch;
    const QString framePath = scratch.filePath("frame.png");
    // Frame taken at 0.2 s; a failed extraction gives None with the reason in error.
    if (!ClipMaker::extractFrame(path, framePath, 0.2, error))
        return Corner::None;
    const QImage frame(framePath);
    const int right = frame.width() - 10;
    const int bottom = frame.height() - 10;
    // Samples one pixel 10 in from each corner, checked clockwise from the top left; the first red
    // one wins, and no red at all gives None.
    if (isRed(frame.pixelColor(10, 10)))
        return Corner::TopLeft;
    if (isRed(frame.pixelColor(right, 10)))
        return Corner::TopRight;
    if (isRed(frame.pixelColor(right, bottom)))
        return Corner::BottomRight;
    if (isRed(frame.pixelColor(10, bottom)))
        return Corner::BottomLeft;
    return Corner::None;
}

ToolClips::Frame ToolClips::frameAt(const QString &path, double atSeconds)
{
    QTemporaryDir scratch;
    const QString framePath = scratch.filePath("frame.png");
    Frame frame;
    // On failure the Frame stays default: an empty size and null rectangles.
    if (!ClipMaker::extractFrame(path, framePath, atSeconds))
        return frame;
    const QImage image(framePath);
    frame.size = image.size();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Uniting one-pixel rectangles keeps their bounding rectangle, so content and marker
            // are the smallest boxes around every non-black and every red pixel, not exact shapes.
            if (!isBlack(colour))
                frame.content |= QRect(x, y, 1, 1);
            if (isRed(colour))
                frame.marker |= QRect(x, y, 1, 1);
        }
    }
    return frame;
}

QString ToolClips::packetHash(const QString &path, const QString &stream)
{
    // The streamhash line carries the hash after its first '=', and everything after it is kept;
    // an unreadable stream gives an empty string.
    return readText("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-map", "0:" + stream,
                               "-c", "copy", "-f", "streamhash", "-hash", "md5", "-"})
        .section('=', 1);
}

int ToolClips::rotationTag(const QString &path)
{
    // ffprobe prints just the number, or nothing without a display matrix, and toInt of an empty
    // string gives 0.
    return readText("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream_side_data=rotation",
                                "-of", "csv=p=0", "--", path})
        .toInt();
}

double ToolClips::streamSeconds(const QString &path, const QString &stream)
{
    const QString packets = readText("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                                                 "packet=pts_time,duration_time", "-of", "csv=p=0", "--", path});
    double first = std::numeric_limits<double>::max();
    double end = 0;
    // Each line is "pts_time,duration_time". Packets at 0.00 to 1.96, each 0.04 long, give first 0
    // and end 2.00, so 2.00 s; min and max allow packets listed out of presentation order.
    for (const QString &line : packets.split('\n', Qt::SkipEmptyParts)) {
        const double start = line.section(',', 0, 0).toDouble();
        first = std::min(first, start);
        end = std::max(end, start + line.section(',', 1, 1).toDouble());
    }
    // No packets leave end at 0, giving 0.
    return end > 0 ? end - first : 0;
}

double ToolClips::pitchAt(const QString &path, double fromSeconds, double seconds)
{
    const int rate = 48000;
    // Seeking after decoding: a seek in the input may begin with silence.
    const QByteArray pcm = runAndRead("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-ss",
                                                 QString::number(fromSeconds), "-t", QString::number(seconds), "-map",
                                                 "0:a:0", "-ac", "1", "-ar", QString::number(rate), "-f", "s16le",
                                                 "-"});
    // Signed 16-bit mono samples of two bytes each; an odd trailing byte is dropped by the
    // division.
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const int count = pcm.size() / 2;
    int risings = 0;
    // Counts steps from negative to non-negative, one per cycle of a sine.
    for (int i = 1; i < count; ++i)
        risings += samples[i - 1] < 0 && samples[i] >= 0 ? 1 : 0;
    // Cycles per sample times the rate: an 880 Hz tone over 0.5 s gives 24000 samples and about
    // 440 risings, so 440 * 48000 / 24000 = 880. No audio gives 0.
    return count > 0 ? risings * double(rate) / count : 0;
}

QString ToolClips::subtitleText(const QString &path, int subtitleIndex)
{
    // Converts the chosen subtitle stream to SubRip on standard output, trimmed by readText.
    return readText("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-map",
                               "0:s:" + QString::number(subtitleIndex), "-f", "srt", "-"});
}
