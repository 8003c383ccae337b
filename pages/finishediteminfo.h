#pragma once

#include <QString>

// One finished download of the Downloaded tab.
struct FinishedItemInfo
{
    QString url;
    QString filePath;
    QString thumbPath;
    QString title;
    QString duration;
    QString format;
    QString size;
    QString md5;
    // The entry's own history row (see DLItemInfo::rowid).
    qint64 rowid = 0;
    // Whether filePath existed when the entry was added.
    bool fileExists = false;
};
