#pragma once

#include <QString>

class LocalHttpServer;

// A whole test site on a LocalHttpServer, made from one clip:
//   /clip.mp4             the clip (video and audio)
//   /thumb.jpg            a frame of it
//   /subs.en.vtt          two cues
//   /watch.html           page with <video poster>, <source>, <track>, og: tags
//   /dash/manifest.mpd    DASH set (video-only and audio-only representations)
//   /feed.rss             RSS list with the clip twice ("Episode 1", "Episode 2")
// Blocks while ffmpeg works (a few seconds).
class MediaSite
{
public:
    // og:title of the page; yt-dlp reports the page's video as pageTitle + " (1)".
    static const char *const pageTitle;

    // Makes the files under folder and registers the routes.
    bool build(LocalHttpServer &server, const QString &folder, QString *error = nullptr);

    QString clipPath() const { return m_clipPath; }
    QString pageUrl() const { return m_pageUrl; }
    QString clipUrl() const { return m_clipUrl; }
    QString subtitleUrl() const { return m_subtitleUrl; }
    QString thumbUrl() const { return m_thumbUrl; }
    QString manifestUrl() const { return m_manifestUrl; }
    QString feedUrl() const { return m_feedUrl; }

private:
    QString m_clipPath;
    QString m_pageUrl;
    QString m_clipUrl;
    QString m_subtitleUrl;
    QString m_thumbUrl;
    QString m_manifestUrl;
    QString m_feedUrl;
};
