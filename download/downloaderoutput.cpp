#include "download/downloaderoutput.h"

#include <QFileInfo>

DownloaderOutput::DownloaderOutput(const QString &folder, const QString &nameTemplate)
    : m_folder(folder)
    // Only a leading "~" is expanded: one step down keeps it a name.
    , m_nameTemplate(nameTemplate.startsWith(QLatin1Char('~')) ? QLatin1String("./") + nameTemplate : nameTemplate)
{
}

DownloaderOutput DownloaderOutput::file(const QString &path)
{
    const QFileInfo info(path);
    return DownloaderOutput(info.path(), literal(info.fileName()));
}

QString DownloaderOutput::literal(const QString &text)
{
    return QString(text).replace(QLatin1Char('%'), QLatin1String("%%"));
}
