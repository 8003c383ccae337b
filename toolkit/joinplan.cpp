#include "toolkit/joinplan.h"

#include "download/concatlistfile.h"
#include "download/ffmpegcommandline.h"
#include "download/ffmpegoutputreader.h"
#include "download/outputnames.h"
#include "platform/noreplacemove.h"
#include "toolkit/toolworkfolder.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

JoinPlan::JoinPlan(const QStringList &inputPaths)
    : m_inputs(inputPaths)
{
}

bool JoinPlan::hasMixedSuffixes() const
{
    for (int i = 1; i < m_inputs.size(); ++i) {
        if (lowerSuffix(i) != lowerSuffix(0))
            return true;
    }
    return false;
}

QString JoinPlan::outputExtension() const
{
    if (m_inputs.isEmpty() || hasMixedSuffixes() || !ToolWorkFolder::isPlainSuffix(lowerSuffix(0)))
        return QStringLiteral("mp4");
    return lowerSuffix(0);
}

QString JoinPlan::outputPath() const
{
    const QString folder = QFileInfo(m_inputs.value(0)).absolutePath() + QLatin1Char('/');
    const QString extension = QLatin1Char('.') + outputExtension();
    return firstFreePath(
        [&](int k) {
            const QString numbering = k < 0 ? QString() : "(" + QString::number(k) + ")";
            return folder + QStringLiteral("Join_file") + numbering + extension;
        },
        pathIsTaken);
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
        if (!folder.linkIn(m_inputs.at(i), names.at(i)))
            return false;
    }
    return ConcatListFile::write(folder.filePath(listFileName()), names);
}

QString JoinPlan::listFileName()
{
    return QStringLiteral("join.txt");
}

QStringList JoinPlan::listArguments(const QString &listPath, const QString &output)
{
    return FfmpegCommandLine::join(listPath, output);
}

QList<JoinPlan::Clip> JoinPlan::readClips(const QString &probeOutput, int count)
{
    QList<Clip> clips;
    for (int i = 0; i < count; ++i)
        clips.append(Clip());
    static const QRegularExpression input("^Input #(\\d+),");
    static const QRegularExpression duration("^Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?),");
    static const QRegularExpression stream("^Stream #(\\d+):\\d+.*?: (Video|Audio): ");
    static const QRegularExpression size(", (\\d{1,5})x(\\d{1,5})[ ,]");
    int current = -1;
    for (const QString &rawLine : probeOutput.split(QRegularExpression("[\\r\\n]"))) {
        const QString line = rawLine.trimmed();
        QRegularExpressionMatch match = input.match(line);
        if (match.hasMatch()) {
            current = match.captured(1).toInt();
            continue;
        }
        match = duration.match(line);
        if (match.hasMatch() && current >= 0 && current < count) {
            const double seconds = match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60
                                   + match.captured(3).toDouble();
            clips[current].seconds = QString::number(seconds, 'f', 3);
            continue;
        }
        match = stream.match(line);
        const int index = match.hasMatch() ? match.captured(1).toInt() : -1;
        if (index < 0 || index >= count || line.contains(QLatin1String("(attached pic)")))
            continue;
        Clip &clip = clips[index];
        if (match.captured(2) == QLatin1String("Audio")) {
            clip.hasAudio = true;
        } else if (!clip.hasVideo) {
            const QRegularExpressionMatch dimensions = size.match(line);
            clip.hasVideo = dimensions.hasMatch();
            clip.size = QSize(dimensions.captured(1).toInt(), dimensions.captured(2).toInt());
        }
    }
    return clips;
}

void JoinPlan::setClips(const QList<Clip> &clips)
{
    m_clips = clips;
}

int JoinPlan::firstClipWithoutVideo() const
{
    for (int i = 0; i < m_clips.size(); ++i) {
        if (!m_clips.at(i).hasVideo)
            return i;
    }
    return -1;
}

bool JoinPlan::streamsAlike() const
{
    return std::all_of(m_clips.cbegin(), m_clips.cend(), [this](const Clip &clip) {
        return clip.size == m_clips.first().size && clip.hasAudio == m_clips.first().hasAudio;
    });
}

bool JoinPlan::anyAudio() const
{
    return std::any_of(m_clips.cbegin(), m_clips.cend(), [](const Clip &clip) { return clip.hasAudio; });
}

bool JoinPlan::needsNormalising() const
{
    return !m_clips.isEmpty() && !(streamsAlike() && m_clips.first().hasAudio);
}

QString JoinPlan::normalisingGraph() const
{
    const QSize size = m_clips.first().size;
    const QString box = QString::number(size.width()) + ":" + QString::number(size.height());
    const bool audio = anyAudio();
    QString graph;
    QString segments;
    for (int i = 0; i < m_clips.size(); ++i) {
        const QString n = QString::number(i);
        graph += "[" + n + ":v:0]scale=" + box + ":force_original_aspect_ratio=decrease,pad=" + box
                 + ":(ow-iw)/2:(oh-ih)/2,setsar=1[v" + n + "];";
        segments += "[v" + n + "]";
        if (!audio)
            continue;
        if (m_clips.at(i).hasAudio)
            graph += "[" + n + ":a:0]aformat=sample_rates=48000:channel_layouts=stereo[a" + n + "];";
        else
            graph += "anullsrc=r=48000:cl=stereo,atrim=duration=" + m_clips.at(i).seconds + "[a" + n + "];";
        segments += "[a" + n + "]";
    }
    return graph + segments + "concat=n=" + QString::number(m_clips.size()) + ":v=1:a=" + (audio ? "1" : "0")
           + (audio ? "[v][a]" : "[v]");
}

QStringList JoinPlan::filterArguments(const QString &output) const
{
    if (needsNormalising()) {
        QStringList arguments;
        for (const QString &input : m_inputs)
            arguments << QStringLiteral("-i") << input;
        arguments << "-filter_complex" << normalisingGraph() << "-map" << "[v]";
        if (anyAudio())
            arguments << "-map" << "[a]";
        return arguments << output;
    }
    QStringList arguments;
    QString graph;
    for (int i = 0; i < m_inputs.size(); ++i) {
        arguments << QStringLiteral("-i") << m_inputs.at(i);
        graph += QStringLiteral("[%1:0] [%1:1] ").arg(i);
    }
    graph += QStringLiteral("concat=n=%1:v=1:a=1 [v] [a]").arg(m_inputs.size());
    arguments << "-filter_complex" << graph << "-map" << "[v]" << "-map" << "[a]" << output;
    return arguments;
}

qint64 JoinPlan::summedDurations(const QString &text)
{
    qint64 total = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        total += FfmpegOutputReader::durationSeconds(line);
    return total;
}

QString JoinPlan::lowerSuffix(int index) const
{
    return QFileInfo(m_inputs.at(index)).suffix().toLower();
}
