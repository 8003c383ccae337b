#include "toolkit/containerextension.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

QString ContainerExtension::forInput(const QString &inputPath, const QString &probeOutput)
{
    const QString suffix = QFileInfo(inputPath).suffix();
    return suffix.isEmpty() ? forFormats(formatListOf(probeOutput)) : suffix;
}

QString ContainerExtension::forFormats(const QString &formatList)
{
    static const QHash<QString, QString> extensions{
        {"mov", "mp4"}, {"avi", "avi"}, {"flv", "flv"}, {"mpegts", "ts"}, {"mp3", "mp3"}};
    return extensions.value(formatList.section(QLatin1Char(','), 0, 0), QStringLiteral("mkv"));
}

QString ContainerExtension::formatListOf(const QString &probeOutput)
{
    // The list holds no blank; the name after "from" may hold anything, even
    // a line of its own that looks like this one, so the first line counts.
    static const QRegularExpression input("^Input #0, ([^\\s]+), from '", QRegularExpression::MultilineOption);
    return input.match(probeOutput).captured(1);
}
