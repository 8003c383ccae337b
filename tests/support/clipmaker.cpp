/*
 * Builds ffmpeg command lines for generated test clips and runs ffmpeg with them. arguments
 * combines lavfi video and audio sources, an encoder picked by the container and output options
 * taken from Options. make runs those arguments and also requires a non-empty output file.
 * extractFrame reuses runFfmpeg to write a single picture.
 */
#include "tests/support/clipmaker.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

QString number(double value)
{
    // Three fixed decimals give one spelling per value (2.0 becomes 2.000), so equal options
    // always produce equal argument lists.
    return QString::number(value, 'f', 3);
}

// Default options give testsrc=size=320x240:rate=25:duration=2.000; a colour switches to
// color=c=red:size=..., and any filters follow after a comma in the same chain.
QString videoSource(const ClipMaker::Options &options)
{
    const QString size = QStringLiteral("%1x%2").arg(options.size.width()).arg(options.size.height());
    const QString common = QStringLiteral("size=%1:rate=%2:duration=%3")
                               .arg(size).arg(options.frameRate).arg(number(options.durationSeconds));
    const QString filters = options.pictureFilters.isEmpty() ? QString() : "," + options.pictureFilters;
    if (!options.colour.isEmpty())
        return QStringLiteral("color=c=%1:%2").arg(options.colour, common) + filters;
    return QStringLiteral("testsrc=%1").arg(common) + filters;
}

QString audioSource(const ClipMaker::Options &options)
{
    return QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
        .arg(options.audioFrequency).arg(options.sampleRate).arg(number(options.durationSeconds));
}

// Fast encoders where the container's default one is slow.
QStringList videoCodecFor(const QString &suffix)
{
    if (suffix == QLatin1String("webm"))
        return {"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "500k"};
    if (QStringList{"mp4", "m4v", "mov", "mkv"}.contains(suffix))
        return {"-c:v", "libx264", "-preset", "ultrafast"};
    // Other containers keep ffmpeg's default encoder for that format.
    return {};
}

} // namespace

QStringList ClipMaker::arguments(const QString &path, const Options &options)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    // An audio-only clip gets no video input, and -vn then keeps any video stream out of the
    // output.
    if (!options.audioOnly)
        args << "-f" << "lavfi" << "-i" << videoSource(options);
    if (options.withAudio || options.audioOnly)
        args << "-f" << "lavfi" << "-i" << audioSource(options);
    if (options.audioOnly) {
        args << "-vn";
    } else {
        // A keyframe every second, so that cuts and DASH segments fall on seconds.
        const QString gop = QString::number(options.frameRate);
        // -g and -keyint_min equal to the frame rate place a keyframe every 25 frames at 25 fps,
        // and -sc_threshold 0 keeps ffmpeg from adding extra keyframes at scene changes.
        args << videoCodecFor(suffix) << "-pix_fmt" << "yuv420p" << "-g" << gop << "-keyint_min" << gop
             << "-sc_threshold" << "0";
    }
    if (options.channels != 1)
        args << "-ac" << QString::number(options.channels);
    if (!options.title.isEmpty())
        args << "-metadata" << "title=" + options.title;
    // -t limits the output to the duration, and the path comes last so that ffmpeg takes it as the
    // output file.
    args << "-t" << number(options.durationSeconds) << path;
    return args;
}

bool ClipMaker::make(const QString &path, const Options &options, QString *error)
{
    // A zero exit code alone is not enough: an empty output file also counts as failure, in which
    // case *error is left untouched.
    return runFfmpeg(arguments(path, options), error) && QFileInfo(path).size() > 0;
}

bool ClipMaker::make(const QString &path, QString *error)
{
    return make(path, Options(), error);
}

bool ClipMaker::extractFrame(const QString &clipPath, const QString &imagePath, double atSeconds, QString *error)
{
    return runFfmpeg({"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-ss", number(atSeconds), "-i",
                      clipPath, "-frames:v", "1", imagePath},
                     error);
}

bool ClipMaker::runFfmpeg(const QStringList &arguments, QString *error)
{
    QProcess ffmpeg;
    // Merged channels put ffmpeg's error log into the buffer that becomes the error text.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // A program that cannot start also makes this false, and the error text then comes from
    // errorString.
    const bool finished = ffmpeg.waitForFinished(60000);
    const bool ok = finished && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    if (!ok && error) {
        *error = finished ? QString::fromLocal8Bit(ffmpeg.readAll())
                          : QStringLiteral("ffmpeg did not finish: ") + ffmpeg.errorString();
    }
    // Stops an ffmpeg that is still running after the 60-second wait, before the QProcess goes out
    // of scope.
    if (!finished)
        ffmpeg.kill();
    return ok;
}
