#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QFileInfo;
class QSettings;
struct DLItemInfo;

// The item folder's own record of a download's finish (the "completed" keys
// of its config.ini, each under the working file's path): the one authority
// on whether a download finished, which the history follows. Beside it, an
// "unlisted" key per format (its md5) keeps what the finished entry shows
// while the history has not taken the finish: it goes once the history holds
// the row, so that a row any version removed never comes back.
class ItemFinishRecord
{
public:
    // What the rest of a finish does once the file is in place (its
    // subtitles follow it), for a move into the save folder that a stop cut
    // short before its record; workPath's record of the move stands meanwhile.
    using PlacementFinisher =
        std::function<void(QSettings &config, const QString &workPath, const QString &placedFile)>;

    // The final file recorded for workPath in config, while it is in place
    // and whole; empty otherwise.
    static QString placedFile(const QSettings &config, const QString &workPath);
    // The final file that the item folder of url in cacheFolder records for
    // the download in the format whose md5 is given (the name of its working
    // file), while it is in place; empty otherwise. A move into the save
    // folder that a stop cut short before its record counts once the moved
    // file is whole, and is recorded as the finish it is once finishPlacement
    // did the rest of that finish.
    static QString recordedFile(const QString &cacheFolder, const QString &url, const QString &md5,
                                const PlacementFinisher &finishPlacement = {});
    // A downloader still writes path, or a stop cut its download short.
    static bool hasPartialMarker(const QString &path);

    // The key of a record value of the download whose working file is workPath.
    static QString recordKey(const char *value, const QString &workPath);
    // A move of source into the save folder as target is about to begin.
    static void recordPlacement(QSettings &config, const QString &workPath, const QString &source,
                                const QString &target);
    // The file a move recorded for workPath put in the save folder, while the
    // record of the move stands: a stop came before its finish was recorded.
    static QString placingTarget(const QSettings &config, const QString &workPath);
    static QString placingSource(const QSettings &config, const QString &workPath);
    // A rename took the source to file: it keeps the size and time the
    // source had before the move.
    static bool hasPlacedSizeAndTime(const QSettings &config, const QString &workPath, const QFileInfo &file);
    // outputPath is the finish of workPath, in place of the record of its move.
    static void recordFinish(QSettings &config, const QString &workPath, const QString &outputPath);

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
    // The history could not take the finish of url's download in the format
    // md5 now: its item folder keeps texts (those of a finish statement) until
    // it does. False when the folder has no record to keep them in.
    static bool markUnlisted(const QString &cacheFolder, const QString &url, const QString &md5,
                             const QStringList &texts);
    // The history holds that finish: the mark goes.
    static void clearUnlisted(const QString &cacheFolder, const QString &url, const QString &md5);
    // The user removed the finished entry of url's file: the "listed" key an
    // earlier version keeps beside each listed file goes too, or that version
    // would list the entry again.
    static void forgetEarlierListing(const QString &cacheFolder, const QString &url, const QString &file);
    // The finishes itemFolder keeps for the history whose file is in place,
    // their texts by md5.
    static QHash<QString, QStringList> unlistedFinishes(const QString &itemFolder);
    // itemFolder keeps a finish for the history, its file in place or not.
    static bool keepsUnlisted(const QString &itemFolder);
    // The history's finished row of the download in the format md5 whose
    // file is in place, as the folder knows it; name may be empty.
    static DLItemInfo finishedDownload(const QString &itemFolder, const QString &url, const QString &md5,
                                       const QString &name, const QString &file);
};
