#include "toolkit/cutplan.h"

#include "services/formatting.h"
#include "toolkit/probedclip.h"

#include <QFileInfo>

#include <cmath>

namespace {
struct PictureEncoder
{
    const char *codec;
    QStringList options;   // encoder and quality, for the one picture track
};

// Encoders that write a picture close to its source at a fair speed.
const QList<PictureEncoder> &pictureEncoders()
{
    static const QList<PictureEncoder> encoders{
        {"h264", {"-c:v", "libx264", "-crf:v", "18"}},
        {"hevc", {"-c:v", "libx265", "-crf:v", "20"}},
        {"vp8", {"-c:v", "libvpx", "-crf:v", "10", "-b:v", "0", "-deadline:v", "good", "-cpu-used:v", "4"}},
        {"vp9", {"-c:v", "libvpx-vp9", "-crf:v", "24", "-b:v", "0", "-row-mt:v", "1", "-deadline:v", "good",
                 "-cpu-used:v", "4"}},
        {"mpeg4", {"-c:v", "mpeg4", "-q:v", "2"}},
        {"mpeg2video", {"-c:v", "mpeg2video", "-q:v", "2"}},
        {"mpeg1video", {"-c:v", "mpeg1video", "-q:v", "2"}},
    };
    return encoders;
}
} // namespace

CutPlan::CutPlan(const QString &inputPath, const QString &probeOutput)
    : m_inputPath(inputPath)
    , m_seconds(ProbedClip::readAll(probeOutput, 1).constFirst().seconds.toDouble())
    , m_tracks(MediaTracks::read(probeOutput))
{
}

double CutPlan::seconds() const
{
    return m_seconds;
}

qint64 CutPlan::wholeSeconds() const
{
    return qint64(std::floor(m_seconds));
}

bool CutPlan::copyStartsExactly() const
{
    static const QStringList editLists{"mp4", "m4v", "m4a", "mov", "3gp", "3g2"};
    return editLists.contains(QFileInfo(m_inputPath).suffix().toLower());
}

bool CutPlan::seeksByIndex() const
{
    static const QStringList mpegStreams{"ts", "m2ts", "mts", "trp", "tod", "mod", "mpg", "mpeg", "vob"};
    return !mpegStreams.contains(QFileInfo(m_inputPath).suffix().toLower());
}

QStringList CutPlan::pictureEncoder() const
{
    const QString codec = m_tracks.first(MediaTracks::Kind::Video).codec;
    if (codec.isEmpty() || copyStartsExactly())
        return {};
    for (const PictureEncoder &encoder : pictureEncoders()) {
        if (codec == QLatin1String(encoder.codec))
            return encoder.options;
    }
    return {};
}

QStringList CutPlan::arguments(qint64 startSeconds, int durationSeconds, const QString &outputPath) const
{
    using Kind = MediaTracks::Kind;
    QList<MediaTracks::Choice> choices;
    const MediaTracks::Track picture = m_tracks.first(Kind::Video);
    if (picture.index >= 0)
        choices.append({picture, QString()});
    for (const MediaTracks::Track &sound : m_tracks.all(Kind::Audio))
        choices.append({sound, sound.codec == QLatin1String("flac") ? QStringLiteral("flac") : QString()});
    for (Kind kind : {Kind::Subtitle, Kind::Attachment}) {
        for (const MediaTracks::Track &track : m_tracks.all(kind))
            choices.append({track, QString()});
    }

    const QStringList start{"-ss", formatSeconds(startSeconds)};
    const QStringList input{"-i", m_inputPath};
    // Without an index of keyframes ffmpeg seeks in the input to a packet
    // near the start and the picture begins at the next keyframe: it reads
    // from the beginning instead.
    QStringList arguments = seeksByIndex() ? start + input : input + start;
    arguments += MediaTracks::mapArguments(choices, QStringLiteral("copy"));
    const QStringList encoder = pictureEncoder();
    arguments += encoder;
    // Copied packets that begin before the start would move the cut ahead;
    // a subtitle shown before it is left out.
    if (!copyStartsExactly() && (!encoder.isEmpty() || picture.index < 0))
        arguments << "-copypriorss" << "0";
    else if (!m_tracks.all(Kind::Subtitle).isEmpty())
        arguments << "-copypriorss:s" << "0";
    if (startSeconds + durationSeconds < wholeSeconds())
        arguments << "-t" << QString::number(durationSeconds);
    return arguments << outputPath;
}
