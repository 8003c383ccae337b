#include "download/mediainput.h"

#include "platform/toolprocess.h"
#include "services/toolpaths.h"

#include <QMutex>
#include <QRegularExpression>

namespace {

// Readers that open more than the named file's own bytes.
const char *const kRefusedReaders[] = {
    // lists, manifests, playlists, scripts and indexes naming other files
    "concat", "hls", "dash", "imf", "vobsub", "avisynth", "vapoursynth", "dvdvideo",
    // numbered or globbed picture names (see arguments())
    "image2",
    // network sessions
    "rtp", "rtsp", "sdp", "sap",
    // capture devices and generated sources
    "alsa", "decklink", "fbdev", "iec61883", "jack", "kmsgrab", "lavfi", "libcdio", "libdc1394", "openal", "oss",
    "pulse", "sndio", "v4l2", "video4linux2", "x11grab",
    // any bytes at all, as a data stream
    "data",
};

// Far past what ffmpeg needs to start on a loaded machine.
constexpr int kListingLimitMs = 30000;

// A reader's name may hold its aliases ("matroska,webm").
bool isRefused(const QString &reader)
{
    for (const QString &name : reader.split(QLatin1Char(','))) {
        for (const char *refused : kRefusedReaders) {
            if (name == QLatin1String(refused))
                return true;
        }
    }
    return false;
}

// The lines " D  name  description" (" DE" when ffmpeg writes it too).
QStringList parseReaders(const QByteArray &listing)
{
    static const QRegularExpression line(QStringLiteral("^ D[ E] +(\\S+)"), QRegularExpression::MultilineOption);
    QStringList readers;
    QRegularExpressionMatchIterator match = line.globalMatch(QString::fromUtf8(listing));
    while (match.hasNext())
        readers.append(match.next().captured(1));
    return readers;
}

QStringList listReaders()
{
    ToolProcess ffmpeg;
    if (!ffmpeg.startTool(getFFmpegPath(), {QStringLiteral("-hide_banner"), QStringLiteral("-demuxers")})
        || !ffmpeg.waitForFinished(kListingLimitMs)) {
        ffmpeg.stopGroup();
        qWarning("ffmpeg did not list its readers (%s): no input is opened", qUtf8Printable(ffmpeg.errorString()));
        return QStringList();
    }
    return parseReaders(ffmpeg.readAllStandardOutput());
}

QStringList withWhitelist(const QString &demuxers, const QString &path)
{
    return {QStringLiteral("-format_whitelist"), demuxers, QStringLiteral("-i"), path};
}

} // namespace

QStringList MediaInput::arguments(const QString &path)
{
    // The picture reader takes a name as a pattern of numbered or globbed
    // files when it holds one of these; any other name is the one file.
    static const QRegularExpression pattern(QStringLiteral("[%*?\\[\\]{}]"));
    QString readers = mediaDemuxers();
    if (!path.contains(pattern))
        readers += QStringLiteral(",image2");
    return withWhitelist(readers, path);
}

QStringList MediaInput::pictureArguments(const QString &path, const QString &reader)
{
    if (reader.isEmpty())
        return withWhitelist(pictureDemuxers(), path);
    return QStringList{QStringLiteral("-f"), reader} + withWhitelist(reader, path);
}

QString MediaInput::mediaDemuxers()
{
    QStringList media;
    for (const QString &reader : installedReaders()) {
        if (!isRefused(reader))
            media.append(reader);
    }
    return media.join(QLatin1Char(','));
}

QStringList MediaInput::installedReaders()
{
    static QMutex mutex;
    static QStringList readers;
    const QMutexLocker lock(&mutex);
    if (readers.isEmpty())
        readers = listReaders();
    return readers;
}

QString MediaInput::pictureDemuxers()
{
    QStringList pictures;
    for (const QString &reader : installedReaders()) {
        if (reader.endsWith(QLatin1String("_pipe")) || reader == QLatin1String("gif"))
            pictures.append(reader);
    }
    return pictures.join(QLatin1Char(','));
}
