#pragma once

#include <QString>
#include <QStringList>

// The extension a saved video or sound file takes: one its container's
// reader goes by, never the one a site's link or type chose for another kind
// of file (".exe", ".desktop", ".vtt").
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
    // soundCodec its name for the codec of the first sound ("mp2"),
    // nameExtension the file's own; it stays when the container's reader goes
    // by it (ReaderExtensions, once read, and the usual names). hasVideo
    // chooses between a container's video and sound extension. A codec's
    // bare sound stream (MPEG audio, ADTS, FLAC) keeps its name only where
    // ffmpeg's writer of that codec goes by it, and otherwise takes the
    // codec's kind: MPEG layer II sound is never saved as ".mp3".
    static Choice forFile(const QString &demuxer, const QString &soundCodec, const QString &nameExtension,
                          bool hasVideo);

    // The extension of the sound's own kind where the container goes by the
    // codec's name ("mp2" for MPEG layer II sound, "opus" in Ogg); empty
    // where it names no kind of sound by its codec.
    static QString soundKindExtension(const QString &demuxer, const QString &soundCodec);

private:
    static QString bareSoundExtension(const QString &demuxer, const QString &soundCodec, const QString &own);
    static QStringList ownExtensions(const QString &demuxer);
    // The extension a container takes when the file's own names another.
    static QString usualExtension(const QString &demuxer, const QString &soundCodec, bool hasVideo);
    static bool isKnownExtension(const QString &extension);
};
