/*
 * Builds ffmpeg argument lists for three jobs: merge, remux and join. merge and remux both return
 * a MergePlan whose temporary output sits beside the video and is the last argument. merge asks
 * finalExtension for a new extension. When there is none, the output keeps the video's own
 * extension and gets codec-copy arguments from copyCodecArguments. join reads its parts through
 * the concat demuxer and copies every stream.
 */
#include "download/ffmpegcommandline.h"

#include "download/mediainput.h"

#include <QFileInfo>

FfmpegCommandLine::MergePlan FfmpegCommandLine::merge(const MergeRequest &request)
{
    MergePlan plan;
    // The video is always the first input and the audio, when present, the second.
    plan.arguments << MediaInput::arguments(request.videoPath);
    if (!request.audioPath.isEmpty())
        plan.arguments << MediaInput::arguments(request.audioPath);

    // A new extension takes no codec arguments: ffmpeg re-encodes to the
    // container's defaults.
    plan.finalExtension = finalExtension(request);
    QString outputExtension = plan.finalExtension;
    // For example, "clip.webm" with no conversion gives "clip_tmp.webm" plus "-vcodec copy".
    if (outputExtension.isEmpty()) {
        outputExtension = extensionAfterLastDot(request.videoPath);
        plan.arguments << copyCodecArguments(request, outputExtension);
    }

    plan.tempOutput = tempOutputPath(request.videoPath, outputExtension);
    plan.arguments << plan.tempOutput;
    return plan;
}

FfmpegCommandLine::MergePlan FfmpegCommandLine::remux(const QString &videoPath, const QString &extension)
{
    MergePlan plan;
    plan.tempOutput = tempOutputPath(videoPath, extension);
    // Maps every stream of input 0, drops data streams and lets unknown streams pass. Each stream
    // is copied, not re-encoded.
    plan.arguments = MediaInput::arguments(videoPath)
                     + QStringList{"-map", "0", "-dn", "-ignore_unknown", "-c", "copy", plan.tempOutput};
    return plan;
}

QString FfmpegCommandLine::tempOutputPath(const QString &videoPath, const QString &extension)
{
    const int lastDot = videoPath.lastIndexOf('.');
    // For example, "clip.mp4" with "mkv" gives "clip_tmp.mkv", and a path without a dot, "clip",
    // gives "clip_tmp.mkv".
    return (lastDot < 0 ? videoPath : videoPath.left(lastDot)) + "_tmp." + extension;
}

QString FfmpegCommandLine::finalExtension(const MergeRequest &request)
{
    // 360 video keeps its projection metadata only in Matroska.
    if (!request.convertFormat.contains("mp3") && request.support360VR && request.fromInfoJson)
        return QStringLiteral("mkv");
    // The 360 rule is checked first, and any convertFormat containing "mp3" skips it. The
    // comparison is case-sensitive: "mp4" for "a.mp4" returns empty, while "mp4" for "a.webm"
    // returns "mp4".
    if (!request.convertFormat.isEmpty() && request.convertFormat != extensionAfterLastDot(request.videoPath))
        return request.convertFormat;
    return QString();
}

QStringList FfmpegCommandLine::join(const QString &listFile, const QString &output)
{
    // The list's reader hands its whitelist on to every part it opens.
    return {"-f", "concat", "-format_whitelist", "concat," + MediaInput::mediaDemuxers(), "-i", listFile,
            "-c", "copy", output};
}

QString FfmpegCommandLine::extensionAfterLastDot(const QString &path)
{
    const int lastDot = path.lastIndexOf('.');
    // "a.tar.gz" gives "gz", and a path with no dot gives an empty string.
    return lastDot < 0 ? QString() : path.mid(lastDot + 1);
}

QStringList FfmpegCommandLine::copyCodecArguments(const MergeRequest &request, const QString &outputExtension)
{
    QStringList arguments{"-vcodec", "copy"};
    const QString videoSuffix = QFileInfo(request.videoPath).suffix().toLower();
    const QString audioSuffix = QFileInfo(request.audioPath).suffix().toLower();
    // An mp4 output with optimizingAudio re-encodes the audio to mp3, and the output extension is
    // compared case-insensitively. Otherwise audio is copied only for an mp4 video with m4a or aac
    // audio. In every other case no audio codec is named, so ffmpeg picks its default.
    if (request.optimizingAudio && outputExtension.toLower() == "mp4")
        arguments << "-acodec" << "mp3";
    else if (videoSuffix == "mp4" && !request.audioPath.isEmpty()
             && (audioSuffix == "m4a" || audioSuffix == "aac"))
        arguments << "-acodec" << "copy";
    return arguments;
}
