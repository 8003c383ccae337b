#include "tests/download/listedclips.h"

#include "tests/support/clipmaker.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

bool makeClip(const QString &path, const QString &title, const QString &tagKey, double seconds)
{
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    options.title = title;
    QStringList arguments = ClipMaker::arguments(path, options);
    arguments.removeLast();
    static const QString streamTag = QStringLiteral("stream:");
    if (tagKey.startsWith(streamTag))
        arguments << "-metadata:s:v:0" << tagKey.mid(streamTag.size()) + "=x";
    else if (!tagKey.isEmpty())
        arguments << "-metadata" << tagKey + "=x" << "-movflags" << "use_metadata_tags";
    return ClipMaker::runFfmpeg(arguments << path);
}

} // namespace

bool ListedClips::make(const QString &path, const QString &title, const QString &tagKey, double seconds)
{
    if (!title.isEmpty() || !tagKey.isEmpty())
        return makeClip(path, title, tagKey, seconds);
    const QString original =
        m_originals.filePath(QStringLiteral("%1s.%2").arg(seconds).arg(QFileInfo(path).suffix()));
    return (QFileInfo::exists(original) || makeClip(original, title, tagKey, seconds)) && QFile::copy(original, path);
}

QString ListedClips::ffmpegText(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner"} + arguments);
    ffmpeg.waitForFinished(60000);
    return QString::fromUtf8(ffmpeg.readAll());
}
