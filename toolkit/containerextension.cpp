#include "toolkit/containerextension.h"

#include "download/ffmpegoutputreader.h"
#include "download/savedextension.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

QString ContainerExtension::forInput(const QString &inputPath, const QString &probeOutput)
{
    const QString suffix = QFileInfo(inputPath).suffix();
    if (!suffix.isEmpty())
        return suffix;
    return forContent(formatListOf(probeOutput), FfmpegOutputReader::soundCodec(probeOutput),
                      FfmpegOutputReader::hasVideoStream(probeOutput));
}

QString ContainerExtension::forContent(const QString &formatList, const QString &soundCodec, bool hasVideo)
{
    const QString soundKind = hasVideo ? QString() : SavedExtension::soundKindExtension(formatList, soundCodec);
    if (!soundKind.isEmpty())
        return soundKind;
    static const QHash<QString, QString> extensions{
        {"mov", "mp4"}, {"avi", "avi"}, {"flv", "flv"}, {"mpegts", "ts"}};
    return extensions.value(formatList.section(QLatin1Char(','), 0, 0), QStringLiteral("mkv"));
}

QString ContainerExtension::formatListOf(const QString &probeOutput)
{
    // The list holds no blank; the name after "from" may hold anything, even
    // a line of its own that looks like this one, so the first line counts.
    static const QRegularExpression input("^Input #0, ([^\\s]+), from '", QRegularExpression::MultilineOption);
    return input.match(probeOutput).captured(1);
}
