#pragma once

#include <QString>

// The extension a saved video or sound file takes: one of the container
// ffmpeg reads in it, never the one a site's link or type chose for another
// kind of file (".exe", ".desktop", ".vtt").
class SavedExtension
{
public:
    struct Choice
    {
        QString extension;
        // The file is a transport stream to be copied into that container,
        // as the downloader mends an HLS download.
        bool remux = false;
    };

    // demuxer is ffmpeg's name for the container ("mov,mp4,m4a,3gp,3g2,mj2"),
    // nameExtension the file's own; it stays when it names that container.
    // hasVideo chooses between a container's video and sound extension.
    static Choice forFile(const QString &demuxer, const QString &nameExtension, bool hasVideo);

private:
    // The extension a container takes when the file's own names another.
    static QString usualExtension(const QString &demuxer, bool hasVideo);
    static bool isKnownExtension(const QString &extension);
};
