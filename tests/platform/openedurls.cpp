/*
 * Sends "file" URLs opened through QDesktopServices to this object, recorded in urls, until
 * destroyed.
 */
#include "openedurls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls()
{
    // QDesktopServices::openUrl on any file URL now calls open() instead of starting a desktop
    // application.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    // Removed on destruction so later openUrl calls no longer reach a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void OpenedUrls::open(const QUrl &url)
{
    urls << url;
}
