#include "download/history/cachestatefiles.h"

#include "platform/privatefolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString CacheStateFiles::path(const QString &cacheFolder, const QString &kind)
{
    if (cacheFolder.isEmpty() || !ensurePrivateFolder(folder()))
        return QString();
    // One name however the setting spells the folder.
    const QString cache = QDir::cleanPath(QDir(cacheFolder).absolutePath());
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(cache), QCryptographicHash::Md5).toHex();
    return folder() + QLatin1Char('/') + QString::fromLatin1(key) + QLatin1Char('.') + kind;
}

QString CacheStateFiles::folder()
{
    // QSettings keeps the user's native settings in this very location.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/Tovanix/cachefolders");
}
