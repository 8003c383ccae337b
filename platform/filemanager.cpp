/*
 * Opens paths through the desktop's URL handler. To show a file it first calls the freedesktop
 * file manager service over the session bus, and falls back to opening the file's parent folder
 * when that call fails.
 */
#include "platform/filemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
constexpr int kCallTimeoutMs = 3000;

bool askFileManagerToShow(const QString &filePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage showItems = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of encoded file URIs and a startup id, which is left empty here.
    showItems << QStringList{QString::fromLatin1(QUrl::fromLocalFile(filePath).toEncoded())} << QString();
    // Blocks up to three seconds; only a real reply counts, so an error reply or a timeout leads
    // to the fallback.
    return bus.call(showItems, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
}

bool openLocalPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool showInFolder(const QString &filePath)
{
    if (filePath.isEmpty())
        return false;
    return askFileManagerToShow(filePath) || openLocalPath(QFileInfo(filePath).absolutePath());
}
