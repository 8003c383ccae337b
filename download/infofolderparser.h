#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class DLJsonData;

// One info JSON file of an item folder: its path names the record.
struct InfoFile
{
    QString path;
    QByteArray bytes;
};

// The records of an item folder.
struct InfoFolderReading
{
    // The item's own record first; on a multi-part item every part's record,
    // the first carrying the summed size.
    std::vector<std::unique_ptr<DLJsonData>> records;
    // A record pointing at another page: the item follows it. The records
    // read before it stay.
    QString redirectUrl;
};

// Reads the info JSON files the downloader writes into an item folder.
namespace InfoFolderParser {

// Links whose folder holds one info file per part (all are read); of other
// links only the first file counts.
bool isMultiPart(const QString &url);
// files: the folder's JSON files, largest first. url: the item's link.
InfoFolderReading read(const QList<InfoFile> &files, const QString &url);

} // namespace InfoFolderParser
