#pragma once

#include <QString>

// Where a downloader run writes, in the form the downloader takes literally.
// yt-dlp reads its "-o" value as a template ("%" starts a field) and expands
// "$NAME" and a leading "~" in it first, with no escape for "$". So the run
// starts in the folder it writes to and is handed a name relative to it. A
// "$NAME" in the name itself has no escape: the download cache's names are
// digests and extensions.
class DownloaderOutput
{
public:
    // The run writes the file at path.
    static DownloaderOutput file(const QString &path);

    // text as a part of a template that stands for itself.
    static QString literal(const QString &text);

    // The run's working directory.
    QString folder() const { return m_folder; }
    // The "-o" value.
    QString nameTemplate() const { return m_nameTemplate; }

private:
    DownloaderOutput(const QString &folder, const QString &nameTemplate);

    QString m_folder;
    QString m_nameTemplate;
};
