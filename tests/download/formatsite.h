#pragma once

#include <QString>

class LocalHttpServer;

// Pages and DASH sets of the formats a download meets beyond MediaSite's, all
// made from one 3-second 320x240 clip with sound:
//   /vp9opus/manifest.mpd  vp9 video only and opus audio only (yt-dlp: ext "webm")
//   /vp9m4a/manifest.mpd   vp9 video only and aac audio only (ext "m4a")
//   /gap/manifest.mpd      h264 and aac; the third audio fragment answers 404
//   /codecs.html           "Codecs clip": mp4 and webm sources whose types name their codecs
//   /webm.html             "Webm clip": one webm source
//   /websubs.html          "Websubs clip": one webm source, English subtitles
//   /audio.html            "Audio clip": an <audio> element with an m4a source
//   /audsubs.html          "Audsubs clip": the same with German subtitles
//   /tracks.html           "Tracks clip": one mp4 source, subtitles en-GB, then en
// Blocks while ffmpeg works (some seconds).
class FormatSite
{
public:
    // The cue of each subtitle file, told apart by its text.
    static const char *const englishCue;
    static const char *const britishCue;
    static const char *const germanCue;

    bool build(LocalHttpServer &server, const QString &folder, QString *error);

    // The clip every page and set was made from.
    QString clipPath() const { return m_clipPath; }
    // From now on /gap's missing fragment is served.
    void serveMissingFragment(LocalHttpServer &server) const;

private:
    bool makeClips(const QString &folder, QString *error);
    bool serveDash(LocalHttpServer &server, const QString &prefix, const QString &clip, const QString &folder,
                   QString *error);
    void servePages(LocalHttpServer &server);

    QString m_clipPath;
    QString m_webmPath;
    QString m_vp9AacPath;
    QString m_m4aPath;
    QString m_gapFragment;      // the missing fragment's file
};
