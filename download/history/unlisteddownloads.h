#pragma once

#include "download/history/dliteminfo.h"

#include <QList>
#include <QSet>
#include <QString>

// Downloads that their item folder records as saved and listed while the
// history holds no row of their link (the history never took it): found at
// the load from the folder's own files, to be listed and written again.
class UnlistedDownloads
{
public:
    // The item folders of cacheFolder but those named in linkedFolders (the
    // folders of the links the history holds). A folder whose link cannot be
    // read is logged and left as it is.
    static QList<DLItemInfo> find(const QString &cacheFolder, const QSet<QString> &linkedFolders);

private:
    static QList<DLItemInfo> inFolder(const QString &folder);
};
