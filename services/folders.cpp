/*
 * Works out the program's folders. The private folder lies under the platform's generic cache
 * location, and a "temp" folder lies inside it. User-visible folders lie under Documents/Tovanix.
 * Folder settings are read from the settings store, with a folder under Documents used when a
 * value is missing or unusable. isVideoFile matches file names against a fixed list of video
 * extensions.
 */
#include "services/folders.h"

#include "platform/privatefolder.h"
#include "services/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegExp>
#include <QStandardPaths>

namespace {
const QString kMaker = QStringLiteral("Tovanix");

// The home folder's "Documents/" (or "My Documents/"), with the trailing "/".
QString documentsBase()
{
    // Tries "Documents" and then "My Documents". If neither exists, it tries to create "Documents"
    // and returns that path, whatever the result of the creation.
    const QString home = QDir::homePath();
    for (const QString &name : {QStringLiteral("/Documents/"), QStringLiteral("/My Documents/")}) {
        if (QFileInfo(home + name).isDir())
            return home + name;
    }
    QDir(home).mkdir(QStringLiteral("Documents"));
    return home + QStringLiteral("/Documents/");
}

// Documents base + "Tovanix/" + name, created when missing.
QString makerDocumentsFolder(const QString &name)
{
    const QString folder = documentsBase() + kMaker + QLatin1Char('/') + name;
    // The result of mkpath is ignored, so the path is returned even when the folder could not be
    // made.
    QDir().mkpath(folder);
    return folder;
}

const QStringList &videoPatterns()
{
    static const QStringList patterns{
        QStringLiteral("*.webm"), QStringLiteral("*.asf"), QStringLiteral("*.wmv"), QStringLiteral("*.vob"),
        QStringLiteral("*.ts"),   QStringLiteral("*.trp"), QStringLiteral("*.tod"), QStringLiteral("*.td"),
        QStringLiteral("*.rmvb"), QStringLiteral("*.rm"),  QStringLiteral("*.ra"),  QStringLiteral("*.mts"),
        QStringLiteral("*.mpg"),  QStringLiteral("*.mpeg"), QStringLiteral("*.mp4"), QStringLiteral("*.mov"),
        QStringLiteral("*.mod"),  QStringLiteral("*.mkv"), QStringLiteral("*.m4v"), QStringLiteral("*.m2ts"),
        QStringLiteral("*.flv"),  QStringLiteral("*.dv"),  QStringLiteral("*.avi"), QStringLiteral("*.3gp"),
        QStringLiteral("*.3g2")};
    return patterns;
}
}

QString privateFolderLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + kMaker;
}

QString getPrivateFolder()
{
    const QString folder = privateFolderLocation();
    // Returns an empty string when ensurePrivateFolder fails. Callers test for that, as
    // getWorkTempFolder does.
    return ensurePrivateFolder(folder) ? folder : QString();
}

QString getWorkTempFolder()
{
    const QString base = getPrivateFolder();
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/temp");
    return ensurePrivateFolder(folder) ? folder : QString();
}

QString makeDownloadTempFolder()
{
    const QString folder = getDownloadTempFolder();
    // The result of createPrivateFolderIfMissing is ignored, so the path is returned even if the
    // folder is still missing.
    createPrivateFolderIfMissing(folder);
    return folder;
}

QString makeItemFolder(const QString &name)
{
    const QString folder = makeDownloadTempFolder() + QLatin1Char('/') + name;
    ensurePrivateFolder(folder);
    return folder;
}

QString getFolderSetting(const QString &key)
{
    const QString stored = getSettingValue(key);
    // A stored value is used only when it names an existing folder. Otherwise every key falls back
    // to Documents/Tovanix/Pomarel.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return makerDocumentsFolder(QStringLiteral("Pomarel"));
}

QString getDownloadTempFolder()
{
    const QString stored = getSettingValue(QStringLiteral("DownloadTempFolder"));
    // A stored value of two characters or fewer counts as unset. A longer value is used without
    // checking that it exists, with backslashes turned into slashes, so "D:\dl" becomes "D:/dl".
    if (stored.length() > 2)
        return QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return makerDocumentsFolder(QStringLiteral("Temp_Download"));
}

int isVideoFile(const QString &fileName)
{
    // The name is lowered before a case-sensitive wildcard match, so "Clip.MP4" becomes "clip.mp4"
    // and matches "*.mp4". The result is 1 on a match and -1 otherwise, never 0.
    const QString lowered = fileName.toLower();
    for (const QString &pattern : videoPatterns()) {
        if (QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(lowered))
            return 1;
    }
    return -1;
}
