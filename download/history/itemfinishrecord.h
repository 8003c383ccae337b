#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QSettings;
struct DLItemInfo;

// The item folder's own record of a download's finish (the "completed" keys
// of its config.ini, each under the working file's path): the one authority
// on whether a download finished, which the history follows. Beside it, a
// "listed" key per format (its md5) names the file while its download is
// listed as finished: a load that finds no row of it gives the row back,
// while a download whose entry the user removed stays out.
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

    // The files a finish of workPath leaves in the cache, existing or not:
    // the working file, its sound (empty when not known to be its own) and
    // the output of their merge, named for the placed file's container.
    static QStringList workFiles(const QString &workPath, const QString &sound, const QString &placedFile);
    // The sound recorded in config when it is the one workPath was merged
    // with; empty otherwise.
    static QString mergedSound(const QSettings &config, const QString &workPath);
    // The files that every finish recorded in config leaves in the cache,
    // existing or not, of those whose placed file is in place and whole.
    static QStringList finishedWorkFiles(const QSettings &config);
    // config records a finish, or a move into the save folder under way.
    static bool recordsAFinish(const QSettings &config);
    // The finished download info went to the history; kept only where its
    // item folder in cacheFolder has a record.
    static void noteListed(const QString &cacheFolder, const DLItemInfo &info);
    // The user removed the finished entry of url's file from the list.
    static void noteUnlisted(const QString &cacheFolder, const QString &url, const QString &file);
    // The listed downloads of itemFolder whose file is in place, by md5.
    static QHash<QString, QString> listedFiles(const QString &itemFolder);
    // The history's finished row of the download in the format md5 whose
    // file is in place, as the folder knows it; name may be empty.
    static DLItemInfo finishedDownload(const QString &itemFolder, const QString &url, const QString &md5,
                                       const QString &name, const QString &file);
};
