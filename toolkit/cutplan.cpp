/*
 * Implements CutPlan. The constructor reads the input format, the tracks and the duration line
 * from the probe text once, and arguments turns a start second and a length into the ffmpeg
 * command. seekAndLength chooses the seek and the length, and choices gives each track its codec.
 * The later steps add the GIF palette filter, the cover dispositions, one copypriorss option, and
 * a closing -t only when the stretch stops before the last whole second. keyframeSeek is used only
 * where needsKeyframeSearch is true.
 */
#include "toolkit/cutplan.h"

#include "download/ffmpegdurationline.h"
#include "download/ffmpegoutputreader.h"
#include "download/mediainput.h"
#include "services/formatting.h"

#include <QFileInfo>

#include <cmath>

namespace {
// A GIF holds 256 colours a picture: each written picture takes its own
// best palette, without holding the others in memory.
const char kGifPalettes[] = "split[pictures][counted];[counted]palettegen=stats_mode=single[palette];"
                            "[pictures][palette]paletteuse=new=1";

QString fixed(double seconds)
{
    // Fixed notation with six decimals, so small values never come out in exponent form.
    return QString::number(seconds, 'f', 6);
}
} // namespace

CutPlan::CutPlan(const QString &inputPath, const QString &probeOutput)
    : m_inputPath(inputPath)
    , m_reader(FfmpegOutputReader::inputFormat(probeOutput))
    , m_tracks(MediaTracks::read(probeOutput))
{
    const FfmpegDurationLine duration = FfmpegDurationLine::ofInput(probeOutput, inputPath);
    m_seconds = duration.seconds();
    m_fileStart = duration.start();
}

double CutPlan::seconds() const
{
    return m_seconds;
}

qint64 CutPlan::wholeSeconds() const
{
    // Floors the length, so 59.9 seconds counts as 59.
    return qint64(std::floor(m_seconds));
}

QString CutPlan::inputPath() const
{
    return m_inputPath;
}

double CutPlan::fileStart() const
{
    return m_fileStart;
}

bool CutPlan::copyStartsExactly() const
{
    static const QStringList editLists{"mp4", "m4v", "m4a", "mov", "3gp", "3g2"};
    // Goes by the file name, unlike seeksToAKeyframe, which goes by the reader ffmpeg chose.
    return editLists.contains(QFileInfo(m_inputPath).suffix().toLower());
}

bool CutPlan::hasPicture() const
{
    return m_tracks.first(MediaTracks::Kind::Video).index >= 0;
}

bool CutPlan::seeksToAKeyframe() const
{
    static const QStringList impreciseSeeks{"mpegts", "mpeg", "ogg"};
    return hasPicture() && impreciseSeeks.contains(m_reader);
}

bool CutPlan::rewritesPicture() const
{
    return m_tracks.first(MediaTracks::Kind::Video).codec == QLatin1String("gif");
}

QList<MediaTracks::Choice> CutPlan::choices() const
{
    using Kind = MediaTracks::Kind;
    QList<MediaTracks::Choice> choices;
    if (hasPicture())
        choices.append({m_tracks.first(Kind::Video), rewritesPicture() ? QStringLiteral("gif") : QString()});
    for (const MediaTracks::Track &sound : m_tracks.all(Kind::Audio))
        choices.append({sound, sound.codec == QLatin1String("flac") ? QStringLiteral("flac") : QString()});
    for (Kind kind : {Kind::Subtitle, Kind::Attachment}) {
        for (const MediaTracks::Track &track : m_tracks.all(kind))
            choices.append({track, QString()});
    }
    // Covers come last, so each cover's position in this list is its output stream number, which
    // arguments uses for -disposition.
    for (const MediaTracks::Track &cover : m_tracks.covers())
        choices.append({cover, QString()});
    return choices;
}

bool CutPlan::needsKeyframeSearch(qint64 startSeconds) const
{
    return startSeconds != 0 && seeksToAKeyframe();
}

QPair<QString, QString> CutPlan::seekAndLength(qint64 startSeconds, int durationSeconds, double keyframeSeek) const
{
    // A start at 0 adds no seek and keeps the asked length.
    if (startSeconds == 0)
        return {QString(), QString::number(durationSeconds)};
    if (!needsKeyframeSearch(startSeconds))
        return {formatSeconds(startSeconds), QString::number(durationSeconds)};
    // Seeks to the found keyframe and lengthens the copy by the lead-in. For start 30, 10 seconds
    // and a keyframe at 27.5, this gives -ss 27.500000 and a length of 12.500000, so the copy
    // still ends at 40.
    return {fixed(keyframeSeek), fixed(startSeconds + durationSeconds - keyframeSeek)};
}

QStringList CutPlan::arguments(qint64 startSeconds, int durationSeconds, const QString &outputPath,
                               double keyframeSeek) const
{
    const QPair<QString, QString> stretch = seekAndLength(startSeconds, durationSeconds, keyframeSeek);
    QStringList arguments;
    // -ss is placed before the input options, which makes it an input seek.
    if (!stretch.first.isEmpty())
        arguments << "-ss" << stretch.first;
    arguments += MediaInput::arguments(m_inputPath);
    const QList<MediaTracks::Choice> chosen = choices();
    arguments += MediaTracks::mapArguments(chosen, QStringLiteral("copy"));
    // The picture is the first stream written.
    if (rewritesPicture())
        arguments << "-filter:0" << kGifPalettes;
    // Covers keep their place as covers.
    for (int output = 0; output < chosen.size(); ++output) {
        if (chosen.at(output).track.cover)
            arguments << "-disposition:" + QString::number(output) << "attached_pic";
    }
    // Where the copy starts exactly, a subtitle shown before the start is
    // left out. Sound alone starts at the asked second, and where the seek
    // goes to the keyframe, at it, not with the sound stored beside it from
    // before.
    if (copyStartsExactly() && !m_tracks.all(MediaTracks::Kind::Subtitle).isEmpty())
        arguments << "-copypriorss:s" << "0";
    else if (!hasPicture() || seeksToAKeyframe())
        arguments << "-copypriorss:a" << "0";
    // For a 120.4-second file wholeSeconds is 120. From 100 for 20 seconds no -t is written, so
    // the copy runs to the true end; from 100 for 19 seconds it stops with -t 19.
    if (startSeconds + durationSeconds < wholeSeconds())
        arguments << "-t" << stretch.second;
    return arguments << outputPath;
}
