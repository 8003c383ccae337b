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
