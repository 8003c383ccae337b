#include "tests/toolkit/toolclips.h"

#include "tests/support/clipmaker.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString runAndRead(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool isRed(const QImage &image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    return colour.red() > 160 && colour.green() < 90 && colour.blue() < 90;
}

} // namespace

bool ToolClips::makeMarkerClip(const QString &path, double seconds, QString *error)
{
    const QString length = QString::number(seconds);
    return ClipMaker::runFfmpeg({"-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                 "-f", "lavfi", "-i",
                                 "color=black:size=320x240:rate=25,drawbox=x=0:y=0:w=80:h=60:color=red:t=fill",
                                 "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                 "-g", "25", "-keyint_min", "25", "-sc_threshold", "0",
                                 "-t", length, path},
                                error);
}

ToolClips::Corner ToolClips::markerCorner(const QString &path, QString *error)
{
    QTemporaryDir scratch;
    const QString framePath = scratch.filePath("frame.png");
    if (!ClipMaker::extractFrame(path, framePath, 0.2, error))
        return Corner::None;
    const QImage frame(framePath);
    const int right = frame.width() - 10;
    const int bottom = frame.height() - 10;
    if (isRed(frame, 10, 10))
        return Corner::TopLeft;
    if (isRed(frame, right, 10))
        return Corner::TopRight;
    if (isRed(frame, right, bottom))
        return Corner::BottomRight;
    if (isRed(frame, 10, bottom))
        return Corner::BottomLeft;
    return Corner::None;
}

QString ToolClips::packetHash(const QString &path, const QString &stream)
{
    return runAndRead("ffmpeg", {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-map",
                                 "0:" + stream, "-c", "copy", "-f", "streamhash", "-hash", "md5", "-"})
        .section('=', 1);
}

int ToolClips::rotationTag(const QString &path)
{
    return runAndRead("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                  "stream_side_data=rotation", "-of", "csv=p=0", "--", path})
        .toInt();
}
