#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Counts, through inotify, how often folders are listed and the files in
// them opened, by any code of the process: work a test can count where time
// would say nothing on a busy machine.
class FolderReads
{
public:
    explicit FolderReads(const QStringList &folders);
    ~FolderReads();

    FolderReads(const FolderReads &) = delete;
    FolderReads &operator=(const FolderReads &) = delete;

    // Listings of the folders themselves since the start or the last reset().
    int listings();
    // Files opened directly in the folders (not the folders themselves).
    int fileOpens();
    void reset();

private:
    void readEvents();

    int m_inotify = -1;
    QHash<int, QString> m_folders;
    int m_listings = 0;
    int m_fileOpens = 0;
};
