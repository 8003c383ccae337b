#pragma once

#include <QString>

// Where the program keeps its own files about a download cache folder. That
// folder is the person's choice and may hold anything of theirs (it may be
// the save folder too), so these lie in a private folder of the program's
// beside the settings, named by the cache folder's path: nothing of the
// person's is written, replaced or removed for them, and no link of theirs
// is followed.
class CacheStateFiles
{
public:
    // The file of kind (its extension) about cacheFolder, in a folder made
    // private first; empty when it cannot be.
    static QString path(const QString &cacheFolder, const QString &kind);
    // "Tovanix/cachefolders" beside the settings.
    static QString folder();
};
