#pragma once

#include <QString>
#include <QStringList>

// One row of the download history plus the texts of a finished download.
// The first thirteen fields are the persisted columns an item copies with setInfo.
struct DLItemInfo
{
    bool isenabled = false;
    QString url;
    QString formatid;
    QString frame;
    QString dlfolder;
    QString name;
    bool issubtitle = false;
    QString subtitlelang;
    QString convertformat;
    QString savepath;
    QString md5;
    int progress = 0;
    // SQLite's own number of the row in data.db; 0 while the item has none.
    // Two downloads of one link in one quality share their md5, never this.
    qint64 rowid = 0;

    QString finishfilename;
    QString thumb;
    QString duration;
    QString extformat;
    QString size;
    // The languages of the subtitles that could not be saved beside the file;
    // not kept in the history.
    QStringList unsavedSubtitles;

    void clear();
};
