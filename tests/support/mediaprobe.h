#pragma once

#include <QList>
#include <QSize>
#include <QString>

// Reads a media file with ffprobe: its streams (kind, codec, language and
// what a picture or sound stream is like), picture size and duration.
class MediaProbe
{
public:
    struct Stream
    {
        QString kind;   // "video", "audio", "subtitle", "data"
        QString codec;  // ffprobe codec_name, e.g. "h264", "aac"
        QString language;       // "eng"; empty when not tagged
        QString sampleAspect;   // of a picture, "4:3"
        QString displayAspect;  // of a picture, "16:9"
        QString frameRate;      // of a picture, exact: "24000/1001"
        int channels = 0;       // of a sound
    };

    bool ok = false;
    QString error;
    double durationSeconds = 0;
    QString formatName;     // ffprobe format_name, e.g. "mpegts", "mov,mp4,m4a,3gp,3g2,mj2"
    QSize videoSize;
    QList<Stream> streams;

    static MediaProbe probe(const QString &path);
    // Seconds that the packets of the file's first stream of kind ("audio",
    // "video") cover, summed: a stretch the stream skips does not count.
    // -1 when ffprobe fails.
    static double packetSeconds(const QString &path, const QString &kind);

    int count(const QString &kind) const;
    QString codecOf(const QString &kind) const;   // first stream of that kind
    QList<Stream> streamsOf(const QString &kind) const;
};
