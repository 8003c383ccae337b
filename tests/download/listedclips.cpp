/*
 * Makes test clips with an optional metadata tag, and runs ffmpeg to capture its text. A clip
 * without a tag goes to m_copies. A clip with a tag is built from ClipMaker's arguments: the
 * output path is taken off, the tag options are added, and the path is put back.
 */
#include "tests/download/listedclips.h"

#include <QProcess>

namespace {

ClipMaker::Options optionsFor(const QString &title, double seconds)
{
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    options.title = title;
    return options;
}

bool makeClip(const QString &path, const QString &title, const QString &tagKey, double seconds)
{
    QStringList arguments = ClipMaker::arguments(path, optionsFor(title, seconds));
    // The last argument is the output path; ffmpeg applies options to the file that follows them,
    // so tags must come before it.
    arguments.removeLast();
    static const QString streamTag = QStringLiteral("stream:");
    // "stream:title" sets title=x on the first video stream; any other key, e.g. "comment", sets
    // comment=x on the container, and use_metadata_tags lets the mp4 muxer keep keys it does not
    // know.
    if (tagKey.startsWith(streamTag))
        arguments << "-metadata:s:v:0" << tagKey.mid(streamTag.size()) + "=x";
    else if (!tagKey.isEmpty())
        arguments << "-metadata" << tagKey + "=x" << "-movflags" << "use_metadata_tags";
    return ClipMaker::runFfmpeg(arguments << path);
}

} // namespace

bool ListedClips::make(const QString &path, const QString &title, const QString &tagKey, double seconds)
{
    if (!tagKey.isEmpty())
        return makeClip(path, title, tagKey, seconds);
    return m_copies.make(path, optionsFor(title, seconds));
}

QString ListedClips::ffmpegText(const QStringList &arguments)
{
    QProcess ffmpeg;
    // Merging the channels captures ffmpeg's log on stderr, and a null stdin keeps it from waiting
    // for input.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner"} + arguments);
    ffmpeg.waitForFinished(60000);
    return QString::fromUtf8(ffmpeg.readAll());
}
