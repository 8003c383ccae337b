#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class LocalHttpServer;

// Texts of the generated pages that the local server hands to yt-dlp, and the
// DASH set made by ffmpeg. MediaSite puts them together on a server.
class MediaPages
{
public:
    struct PageInfo
    {
        QString title = QStringLiteral("Harness Clip");
        QString videoUrl;       // absolute
        QString videoType = QStringLiteral("video/mp4");
        QString subtitleUrl;    // absolute .vtt; empty: no <track>
        QString subtitleLang = QStringLiteral("en");
        QString imageUrl;       // absolute; og:image and the <video> poster
        bool videoElement = true; // false: the video is named by og:video alone
    };

    struct MediaSource
    {
        QString url;            // absolute
        QString type;           // the <source type>, codecs and all
    };
    struct MediaTrack
    {
        QString url;            // absolute .vtt
        QString lang;           // srclang
    };
    // A page whose one <video> or <audio> element offers several sources and
    // subtitle tracks, in the order given.
    struct MediaElementPage
    {
        QString title;
        QString element = QStringLiteral("video"); // or "audio"
        QList<MediaSource> sources;
        QList<MediaTrack> tracks;
    };

    struct FeedItem
    {
        QString title;
        QString url;            // absolute media address
        QString type = QStringLiteral("video/mp4");
        qint64 length = 0;
    };

    static QByteArray videoPage(const PageInfo &info);
    static QByteArray mediaElementPage(const MediaElementPage &page);
    static QByteArray webVtt(const QStringList &cues);
    static QByteArray rssFeed(const QString &title, const QString &link, const QList<FeedItem> &items);

    // Splits a clip with video and audio into a DASH set in folder: one
    // video-only and one audio-only representation, "manifest.mpd" and its
    // segment files. Returns the manifest path or an empty string, with
    // ffmpeg's output in *error.
    static QString makeDash(const QString &clipPath, const QString &folder, QString *error = nullptr);
    // The clip in another container, its streams encoded by codecArguments
    // ("-c:v", "libvpx-vp9", ...); false with ffmpeg's output in *error.
    static bool reencode(const QString &clipPath, const QString &path, const QStringList &codecArguments,
                         QString *error = nullptr);
};
