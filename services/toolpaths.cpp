/*
 * Finds the outside programs by checking the program folder, a stored setting and the PATH search
 * of QStandardPaths, in that order where more than one applies, and returns an absolute path or an
 * empty string.
 */
#include "services/toolpaths.h"

#include "services/processvalues.h"
#include "services/settingsstore.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Only an existing regular file that may be executed counts, so a folder or a non-executable
// leftover path yields empty and lets the caller try the next place.
QString executableOrEmpty(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

QString programFolderTool(const QString &name)
{
    // With no program folder known, the joined path would point at the file-system root, such as
    // "/youtubedl".
    if (appDirPath.isEmpty())
        return QString();
    return executableOrEmpty(appDirPath + QLatin1Char('/') + name);
}
}

QString getYoutubedlPath()
{
    QString path = programFolderTool(QStringLiteral("youtubedl"));
    if (path.isEmpty()) {
        const QString installed = getSettingValue(QStringLiteral("LastYoutubeDL"));
        if (!installed.isEmpty())
            path = executableOrEmpty(installed);
    }
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    return path;
}

QString getFFmpegPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QString getFFprobePath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

QString getAria2cPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("aria2c"));
}

QString getYougetPath()
{
    return programFolderTool(QStringLiteral("youget"));
}
