#pragma once

#include <QList>
#include <QString>

// A folder held open by descriptor. Its entries are listed and removed
// relative to that descriptor, so that whatever replaces the folder's name
// or its entries' names meanwhile (a symbolic link to elsewhere, above all)
// reaches nothing outside it.
class FolderHandle
{
public:
    struct Entry
    {
        QString name;
        bool isFolder = false;
    };

    // Opens the folder at path; links on the way to it are followed, as the
    // user chose that path.
    explicit FolderHandle(const QString &path);
    // Opens the folder called name inside parent; a link at name is refused.
    FolderHandle(const FolderHandle &parent, const QString &name);
    ~FolderHandle();

    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    bool isOpen() const;

    // Its plain files and folders, never a link or any other kind of entry.
    QList<Entry> entries() const;

    // Removes name when it is a plain file; false otherwise or when that fails.
    bool removeFile(const QString &name) const;
    // Removes name when it is an empty folder; false otherwise or when that fails.
    bool removeEmptyFolder(const QString &name) const;

private:
    int m_fd = -1;
};
