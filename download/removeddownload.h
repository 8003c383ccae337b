#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a download taken out of the list left in the download cache, and the
// process groups of its tools, which may write there until they have ended.
struct RemovedDownload
{
    QString url;
    QString cacheFolder;
    // The MD5 hex names that start its working files.
    QStringList stems;
    QList<qint64> toolGroups;
};
