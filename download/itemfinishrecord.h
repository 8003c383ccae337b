#pragma once

#include <QString>

class QSettings;

// The item folder's own record of a download's finish (the "completed" keys
// of its config.ini, each under the working file's path): the one authority
// on whether a download finished, which the history follows.
class ItemFinishRecord
{
public:
    // The final file recorded for workPath in config, while it is in place
    // and whole; empty otherwise.
    static QString placedFile(const QSettings &config, const QString &workPath);
    // The final file that the item folder of url in cacheFolder records for
    // the download in the format whose md5 is given (the name of its working
    // file), while it is in place; empty otherwise. The folder is only read.
    static QString recordedFile(const QString &cacheFolder, const QString &url, const QString &md5);
    // A downloader still writes path, or a stop cut its download short.
    static bool hasPartialMarker(const QString &path);
};
