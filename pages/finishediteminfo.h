#pragma once

#include <QString>
#include <QStringList>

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
    // The languages of the subtitles that could not be saved beside the file.
    QStringList unsavedSubtitles;
    // The entry's own history row (see DLItemInfo::rowid).
    qint64 rowid = 0;
    // Whether filePath existed when the entry was added.
    bool fileExists = false;
};
