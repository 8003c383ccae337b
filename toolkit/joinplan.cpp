/*
 * Plans joining several files with ffmpeg in one of two ways. The list method links each input
 * into a ToolWorkFolder under a numbered working name, writes a concat list file, and
 * listArguments copies the streams through the concat demuxer. The filter method, filterArguments,
 * opens every input and joins them in a concat filter graph, either directly when the streams are
 * alike or after scaling, padding and resampling each clip to match the first. setClips should
 * supply one ProbedClip per input, in the same order, because the graphs index clips and inputs
 * alike. The clip checks return the index of the first failing clip, or -1.
 */
#include "toolkit/joinplan.h"

#include "download/concatlistfile.h"
#include "download/ffmpegdurationline.h"
#include "download/mediainput.h"
#include "download/outputnames.h"
#include "platform/noreplacemove.h"
#include "toolkit/toolworkfolder.h"

#include <QFileInfo>

#include <algorithm>

JoinPlan::JoinPlan(const QStringList &inputPaths)
    : m_inputs(inputPaths)
{
}

bool JoinPlan::hasMixedSuffixes() const
{
    // Compares every suffix with the first, ignoring case; fewer than two inputs never count as
    // mixed.
    for (int i = 1; i < m_inputs.size(); ++i) {
        if (lowerSuffix(i) != lowerSuffix(0))
            return true;
    }
    return false;
}

QString JoinPlan::outputExtension() const
{
    // Falls back to mp4 when there are no inputs, the suffixes are mixed, or ToolWorkFolder does
    // not accept the shared suffix as plain.
    if (m_inputs.isEmpty() || hasMixedSuffixes() || !ToolWorkFolder::isPlainSuffix(lowerSuffix(0)))
        return QStringLiteral("mp4");
    return lowerSuffix(0);
}

QString JoinPlan::outputName(int number) const
{
    const QString folder = QFileInfo(m_inputs.value(0)).absolutePath() + QLatin1Char('/');
    // A negative number gives the name without a number, Join_file.mp4; number 1 gives
    // Join_file(1).mp4, in the first input's folder.
    const QString numbering = number < 0 ? QString() : "(" + QString::number(number) + ")";
    return folder + QStringLiteral("Join_file") + numbering + QLatin1Char('.') + outputExtension();
}

QString JoinPlan::outputPath() const
{
    // firstFreePath asks outputName for candidate names and pathIsTaken whether each one is in
    // use.
    return firstFreePath([this](int number) { return outputName(number); }, pathIsTaken);
}

QStringList JoinPlan::workingNames() const
{
    QStringList names;
    for (int i = 0; i < m_inputs.size(); ++i)
        names << ToolWorkFolder::workingName(QStringLiteral("segment_%1").arg(i), m_inputs.at(i));
    return names;
}

bool JoinPlan::prepareListMethod(const ToolWorkFolder &folder) const
{
    const QStringList names = workingNames();
    for (int i = 0; i < m_inputs.size(); ++i) {
        // Stops at the first link that fails and writes no list; links made before it stay in the
        // folder.
        if (!folder.linkIn(m_inputs.at(i), names.at(i)))
            return false;
    }
    return ConcatListFile::write(folder.filePath(listFileName()), names);
}

QString JoinPlan::listFileName()
{
    return QStringLiteral("join.txt");
}

QStringList JoinPlan::listArguments(const QString &listPath, const QString &output) const
{
    // The list is the program's own; the files it names open as media only.
    QStringList arguments{"-f", "concat", "-format_whitelist", "concat," + MediaInput::mediaDemuxers(), "-i", listPath};
    // The concat demuxer does not tell a cover from a picture, so the
    // streams go by their places.
    if (!m_clips.isEmpty()) {
        // Maps by the first clip's stream indices, because the demuxer places later files' streams
        // at the same positions.
        const ProbedClip &first = m_clips.first();
        if (first.hasVideo())
            arguments << "-map" << "0:" + QString::number(first.videoStream);
        if (first.hasAudio())
            arguments << "-map" << "0:" + QString::number(first.audioStream);
        // The concat demuxer puts each input's streams into the first
        // one's by their places: another kind there would be written as a
        // subtitle.
        if (subtitlesAlike())
            arguments << "-map" << "0:s?";
    }
    return arguments << "-c" << "copy" << output;
}

void JoinPlan::setClips(const QList<ProbedClip> &clips)
{
    m_clips = clips;
}

bool JoinPlan::isSoundJoin() const
{
    // Needs at least one clip, and no clip may have a picture or a picture that could not be read.
    return !m_clips.isEmpty() && std::none_of(m_clips.cbegin(), m_clips.cend(), [](const ProbedClip &clip) {
               return clip.hasVideo() || clip.pictureUnreadable;
           });
}

int JoinPlan::clipMissingPicture() const
{
    if (isSoundJoin())
        return -1;
    // A sound join has no picture to miss, so it reports -1.
    return firstClipWhere([](const ProbedClip &clip) { return !clip.hasVideo(); });
}

int JoinPlan::unreadableClip() const
{
    return firstClipWhere([](const ProbedClip &clip) { return !clip.readable; });
}

int JoinPlan::clipWithoutReadablePicture() const
{
    int clip = unreadableClip();
    if (clip < 0)
        clip = firstClipWhere([](const ProbedClip &probed) { return probed.pictureUnreadable; });
    // An unreadable file is reported first, then an unreadable picture, and then a missing one.
    return clip < 0 ? clipMissingPicture() : clip;
}

int JoinPlan::clipWithUnreadableSound() const
{
    return firstClipWhere([](const ProbedClip &clip) { return clip.soundUnreadable; });
}

int JoinPlan::clipWithNothingToJoin() const
{
    return firstClipWhere([](const ProbedClip &clip) { return !clip.hasVideo() && !clip.hasAudio(); });
}

int JoinPlan::clipWithoutLength() const
{
    return firstClipWhere([](const ProbedClip &clip) { return !(clip.seconds.toDouble() > 0); });
}

int JoinPlan::firstClipWhere(bool (*holds)(const ProbedClip &)) const
{
    const auto found = std::find_if(m_clips.cbegin(), m_clips.cend(), holds);
    // Returns an index into m_clips, or -1 when no clip matches.
    return found == m_clips.cend() ? -1 : int(found - m_clips.cbegin());
}

bool JoinPlan::streamsAlike() const
{
    // Each clip is compared with the first; with no clips, all_of gives true.
    return std::all_of(m_clips.cbegin(), m_clips.cend(),
                       [this](const ProbedClip &clip) { return m_clips.first().matches(clip); });
}

bool JoinPlan::subtitlesAlike() const
{
    return std::all_of(m_clips.cbegin(), m_clips.cend(),
                       [this](const ProbedClip &clip) { return m_clips.first().subtitlesMatch(clip); });
}

bool JoinPlan::anyAudio() const
{
    return std::any_of(m_clips.cbegin(), m_clips.cend(), [](const ProbedClip &clip) { return clip.hasAudio(); });
}

QString JoinPlan::soundSampleRate() const
{
    for (const ProbedClip &clip : m_clips) {
        if (clip.hasAudio())
            return clip.sampleRate;
    }
    return QString();
}

QString JoinPlan::soundChannelLayout() const
{
    const ProbedClip *widest = nullptr;
    for (const ProbedClip &clip : m_clips) {
        // The comparison is strict, so on equal channel counts the earlier clip is kept.
        if (clip.hasAudio() && (!widest || clip.channelCount() > widest->channelCount()))
            widest = &clip;
    }
    if (!widest)
        return QString();
    // A layout without a name ("3 channels") goes by its count ("3c").
    if (widest->channelLayout.endsWith(QLatin1String(" channels")))
        return QString::number(widest->channelCount()) + QLatin1Char('c');
    return widest->channelLayout;
}

QString JoinPlan::alikeGraph(bool video, bool audio) const
{
    QString graph;
    for (int i = 0; i < m_inputs.size(); ++i) {
        // V with a capital letter picks the first real video stream and skips attached pictures.
        if (video)
            graph += QStringLiteral("[%1:V:0] ").arg(i);
        if (audio)
            graph += QStringLiteral("[%1:a:0] ").arg(i);
    }
    return graph + concatOutputs(video, audio);
}

QString JoinPlan::normalisingGraph(bool video, bool audio) const
{
    const QString sampleRate = soundSampleRate();
    const QString layout = soundChannelLayout();
    QString chains;
    QString segments;
    for (int i = 0; i < m_clips.size(); ++i) {
        const QString n = QString::number(i);
        if (video) {
            // Each picture is fitted to the first clip's frame and labelled v0, v1 and so on for
            // the concat segments.
            chains += "[" + n + ":V:0]" + pictureFitting(m_clips.at(i)) + "[v" + n + "];";
            segments += "[v" + n + "] ";
        }
        if (!audio)
            continue;
        if (m_clips.at(i).hasAudio())
            chains += "[" + n + ":a:0]aresample=" + sampleRate + ",aformat=channel_layouts=" + layout + "[a" + n + "];";
        else
            chains += "anullsrc=r=" + sampleRate + ":cl=" + layout + ",atrim=duration=" + m_clips.at(i).seconds + "[a"
                      + n + "];";
        segments += "[a" + n + "] ";
    }
    return chains + segments + concatOutputs(video, audio);
}

QString JoinPlan::pictureFitting(const ProbedClip &clip) const
{
    const ProbedClip &first = m_clips.first();
    const QSize frame = first.shownSize();
    // The clip's shape as shown, measured in the first clip's pixels.
    const qint64 across = qint64(clip.shownSize().width()) * clip.shownSampleAspectWidth()
                          * first.shownSampleAspectHeight();
    const qint64 down = qint64(clip.shownSize().height()) * clip.shownSampleAspectHeight()
                        * first.shownSampleAspectWidth();
    QSize fitted = frame;
    // Example with a first clip of 1920x1080 and a second of 1080x1920, both with square pixels:
    // 1080*1080 is less than 1920*1920, so the width becomes round(1080*1080/1920) = 608, the
    // height stays 1080, and pad centres it in 1920.
    if (across * frame.height() >= down * frame.width())
        fitted.setHeight(qMax(1, int(qRound64(double(frame.width()) * down / across))));
    else
        fitted.setWidth(qMax(1, int(qRound64(double(frame.height()) * across / down))));
    // fps is added only when the first clip's rate is known exactly, and it sets every segment to
    // that rate.
    const QString rate = first.exactFrameRate();
    return QStringLiteral("scale=%1:%2,pad=%3:%4:(ow-iw)/2:(oh-ih)/2,setsar=%5/%6")
               .arg(fitted.width()).arg(fitted.height()).arg(frame.width()).arg(frame.height())
               .arg(first.shownSampleAspectWidth()).arg(first.shownSampleAspectHeight())
           + (rate.isEmpty() ? QString() : ",fps=" + rate);
}

QString JoinPlan::concatOutputs(bool video, bool audio) const
{
    // n counts inputs, not clips, so the graph's segment count matches only when setClips got one
    // clip per input.
    return QStringLiteral("concat=n=%1:v=%2:a=%3").arg(m_inputs.size()).arg(video ? 1 : 0).arg(audio ? 1 : 0)
           + (video ? " [v]" : "") + (audio ? " [a]" : "");
}

QStringList JoinPlan::filterArguments(const QString &output) const
{
    QStringList arguments;
    for (const QString &input : m_inputs)
        arguments << MediaInput::arguments(input);
    // With no clips, the join is taken as video plus sound, and the alike graph is used.
    const bool video = !isSoundJoin();
    const bool audio = m_clips.isEmpty() || anyAudio();
    const bool alike = m_clips.isEmpty() || streamsAlike();
    arguments << "-filter_complex" << (alike ? alikeGraph(video, audio) : normalisingGraph(video, audio));
    if (video)
        arguments << "-map" << "[v]";
    if (audio)
        arguments << "-map" << "[a]";
    return arguments << output;
}

qint64 JoinPlan::summedDurations(const QString &text, const QStringList &inputs)
{
    qint64 total = 0;
    for (const QString &input : inputs)
        total += FfmpegDurationLine::ofInput(text, input).wholeSeconds();
    return total;
}

QString JoinPlan::lowerSuffix(int index) const
{
    return QFileInfo(m_inputs.at(index)).suffix().toLower();
}
