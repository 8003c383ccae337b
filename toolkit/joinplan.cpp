#include "toolkit/joinplan.h"

#include "download/concatlistfile.h"
#include "download/ffmpegcommandline.h"
#include "download/ffmpegoutputreader.h"
#include "download/outputnames.h"
#include "platform/noreplacemove.h"
#include "toolkit/toolworkfolder.h"

#include <QFileInfo>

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

QStringList JoinPlan::filterArguments(const QString &output) const
{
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
