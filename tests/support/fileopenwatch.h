#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Counts, through inotify, what is opened in folders while it watches: the
// folders themselves (a listing) and the files directly in them. Another
// program's opens count too, so a test watches folders of its own.
class FileOpenWatch
{
public:
    explicit FileOpenWatch(const QStringList &folders);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch &) = delete;
    FileOpenWatch &operator=(const FileOpenWatch &) = delete;

    bool isWatching() const { return m_fd >= 0 && m_watched == m_folders; }
    // The opens since the last call (or since the watch began); names are
    // "folder" for a listing and "folder/name" for a file.
    QStringList takeOpens();

private:
    int m_fd = -1;
    int m_watched = 0;
    int m_folders = 0;
    QHash<int, QString> m_paths;
};
