#include "download/outputnames.h"

#include "platform/noreplacemove.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isSubtitleOf(const QString &entry, const QString &stem)
{
    return entry.startsWith(stem) && (entry.endsWith(QLatin1String(".vtt"), Qt::CaseInsensitive)
                                      || entry.endsWith(QLatin1String(".srt"), Qt::CaseInsensitive));
}

} // namespace

bool outputNameTaken(const QString &videoPath)
{
    if (pathIsTaken(videoPath))
        return true;
    const QFileInfo video(videoPath);
    const QString stem = video.completeBaseName() + QLatin1Char('.');
    const QStringList entries =
        video.dir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (isSubtitleOf(entry, stem))
            return true;
    return false;
}

QString firstFreePath(const std::function<QString(int number)> &candidate, const NameTakenRule &isTaken)
{
    int number = -1;
    QString path = candidate(number);
    while (isTaken(path))
        path = candidate(++number);
    return path;
}

QString freeNumberedPath(const QString &stem, const QString &extension, const NameTakenRule &isTaken)
{
    return firstFreePath(
        [&](int number) {
            // Put together piece by piece: the stem is the user's text.
            const QString numbering = number < 0 ? QString() : " (" + QString::number(number) + ")";
            return stem + numbering + "." + extension;
        },
        isTaken);
}
