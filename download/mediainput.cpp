#include "download/mediainput.h"

#include "platform/toolprocess.h"
#include "services/toolpaths.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QThreadPool>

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

QStringList listReaders(const QString &ffmpegPath)
{
    ToolProcess ffmpeg;
    if (!ffmpeg.startTool(ffmpegPath, {QStringLiteral("-hide_banner"), QStringLiteral("-demuxers")})
        || !ffmpeg.waitForFinished(kListingLimitMs)) {
        ffmpeg.stopGroup();
        qWarning("ffmpeg did not list its readers (%s): no input is opened", qUtf8Printable(ffmpeg.errorString()));
        return QStringList();
    }
    return parseReaders(ffmpeg.readAllStandardOutput());
}

QMutex g_readersMutex;
QStringList g_readers;

// What "ffmpeg -demuxers" lists, asked once; asked again while ffmpeg cannot tell.
QStringList installedReaders(const QString &ffmpegPath)
{
    const QMutexLocker lock(&g_readersMutex);
    if (g_readers.isEmpty())
        g_readers = listReaders(ffmpegPath);
    return g_readers;
}

// ffmpeg takes a moment to start: its readers are asked for as the program
// starts, away from the window, so that the first input finds them known.
void listReadersAhead()
{
    const QString ffmpegPath = getFFmpegPath();
    QThreadPool::globalInstance()->start([ffmpegPath] { installedReaders(ffmpegPath); });
}

QStringList withWhitelist(const QString &demuxers, const QString &path)
{
    return {QStringLiteral("-format_whitelist"), demuxers, QStringLiteral("-i"), path};
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(listReadersAhead)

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
    for (const QString &reader : installedReaders(getFFmpegPath())) {
        if (!isRefused(reader))
            media.append(reader);
    }
    return media.join(QLatin1Char(','));
}

QString MediaInput::pictureDemuxers()
{
    QStringList pictures;
    for (const QString &reader : installedReaders(getFFmpegPath())) {
        if (reader.endsWith(QLatin1String("_pipe")) || reader == QLatin1String("gif"))
            pictures.append(reader);
    }
    return pictures.join(QLatin1Char(','));
}
