/*
 * Builds the ffmpeg arguments for converting one input. MediaTracks read from the probe text
 * supply the streams, subtitleCodec settles which subtitles the target takes and in what form, and
 * copyKeepsOrientation settles whether the picture may be copied. arguments maps the chosen
 * streams after the input options. It then either ends with a two-channel sound mix, when the
 * container changes and the codec is not kept, or copies the picture where rotation allows.
 */
#include "toolkit/convertplan.h"

#include "download/mediainput.h"
#include "toolkit/mediatracks.h"
#include "toolkit/probedclip.h"

#include <QFileInfo>

QString ConvertPlan::subtitleCodec(const QString &extension, const QString &codec)
{
    // MKV copies what Matroska can hold, turns other text subtitles into SRT and drops everything
    // else.
    if (extension == QLatin1String("mkv")) {
        if (MediaTracks::matroskaHolds(codec))
            return QStringLiteral("copy");
        return MediaTracks::isTextSubtitle(codec) ? QStringLiteral("srt") : QString();
    }
    // The installed ffmpeg may fail on a copied DVD picture subtitle in MP4
    // for want of its duration: MP4 and MOV take text only.
    const bool quickTime = extension == QLatin1String("mp4") || extension == QLatin1String("mov");
    // An empty result means the subtitle is left out of the output.
    return quickTime && MediaTracks::isTextSubtitle(codec) ? QStringLiteral("mov_text") : QString();
}

bool ConvertPlan::copyKeepsOrientation(int rotation, const QString &extension)
{
    // Of the targets, only MP4 and MOV carry the rotation tag.
    return rotation == 0 || extension == QLatin1String("mp4") || extension == QLatin1String("mov");
}

QStringList ConvertPlan::arguments(const QString &inputPath, const QString &probeOutput, const QString &extension,
                                   bool keepCodec, const QString &outputPath)
{
    using Kind = MediaTracks::Kind;
    const MediaTracks tracks = MediaTracks::read(probeOutput);
    QList<MediaTracks::Choice> choices;
    const MediaTracks::Track picture = tracks.first(Kind::Video);
    // Only the first picture track is mapped; index is negative when there is none.
    if (picture.index >= 0)
        choices.append({picture, QString()});
    for (const MediaTracks::Track &sound : tracks.all(Kind::Audio))
        choices.append({sound, QString()});
    for (const MediaTracks::Track &subtitle : tracks.all(Kind::Subtitle)) {
        const QString codec = subtitleCodec(extension, subtitle.codec);
        if (!codec.isEmpty())
            choices.append({subtitle, codec});
    }
    if (extension == QLatin1String("mkv")) {
        for (const MediaTracks::Track &attachment : tracks.all(Kind::Attachment))
            choices.append({attachment, QString()});
    }

    QStringList arguments = MediaInput::arguments(inputPath);
    arguments += MediaTracks::mapArguments(choices);
    // Compared in lower case, so an input named IN.MKV counts as staying in mkv.
    const bool sameContainer = QFileInfo(inputPath).suffix().toLower() == extension;
    if (!sameContainer && !keepCodec)
        return arguments << "-ac" << "2" << outputPath;
    // There is one input, so only the first probed clip is read.
    const int rotation = ProbedClip::readAll(probeOutput, {inputPath}).constFirst().rotation;
    // ffmpeg turns a re-encoded picture upright by its rotation tag.
    if (copyKeepsOrientation(rotation, extension))
        arguments << "-vcodec" << "copy";
    return arguments << outputPath;
}
