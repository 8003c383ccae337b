/*
 * Builds media files and pages on the local server for the format and subtitle tests. One 3-second
 * clip is re-encoded into webm with opus, mkv with vp9 and the clip's own audio, and m4a, and
 * three DASH sets are cut from these files. In the gap set, the third audio fragment is answered
 * with 404 until serveMissingFragment serves the real file. Direct files, WebVTT tracks and media
 * element pages are added last.
 */
#include "tests/download/formatsite.h"

#include "tests/support/clipmaker.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediapages.h"

#include <QDir>
#include <QFileInfo>

const char *const FormatSite::englishCue = "Plain English cue";
const char *const FormatSite::britishCue = "British English cue";
const char *const FormatSite::germanCue = "Deutscher Hinweis";

namespace {

// vp9 with a keyframe every second, so that DASH segments fall on seconds.
const QStringList vp9Arguments{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                               "-b:v", "300k", "-g", "25", "-keyint_min", "25"};

} // namespace

bool FormatSite::build(LocalHttpServer &server, const QString &folder, QString *error)
{
    QDir().mkpath(folder);
    // The clips come first, because every DASH set is cut from one of them.
    if (!makeClips(folder, error))
        return false;
    if (!serveDash(server, "/vp9opus", m_webmPath, folder + "/vp9opus", error)
        || !serveDash(server, "/vp9m4a", m_vp9AacPath, folder + "/vp9m4a", error)
        || !serveDash(server, "/gap", m_clipPath, folder + "/gap", error))
        return false;
    // ffmpeg's dash muxer names the audio representation's segments
    // chunk-stream1-00001 and on.
    const QStringList audioChunks =
        QDir(folder + "/gap").entryList({"chunk-stream1-*"}, QDir::Files, QDir::Name);
    // With fewer than three there is no third fragment to withhold; index 2 is the third in name
    // order, e.g. chunk-stream1-00003.
    if (audioChunks.size() < 3) {
        *error = QStringLiteral("the gap set has fewer than three audio fragments");
        return false;
    }
    // The path is kept so that serveMissingFragment can later serve the same file.
    m_gapFragment = folder + "/gap/" + audioChunks.at(2);
    // Only this fragment answers 404, so a download of the gap set meets a hole in its audio after
    // two fragments.
    server.serveStatus("/gap/" + audioChunks.at(2), 404);
    servePages(server);
    return true;
}

void FormatSite::serveMissingFragment(LocalHttpServer &server) const
{
    const QString name = QFileInfo(m_gapFragment).fileName();
    // Serves the withheld fragment at the same path the 404 was set for, with a content type
    // chosen from its name.
    server.serveFile("/gap/" + name, m_gapFragment, LocalHttpServer::contentTypeFor(name));
}

bool FormatSite::makeClips(const QString &folder, QString *error)
{
    m_clipPath = folder + "/clip.mp4";
    m_webmPath = folder + "/clip.webm";
    m_vp9AacPath = folder + "/vp9aac.mkv";
    m_m4aPath = folder + "/clip.m4a";
    ClipMaker::Options options;
    options.durationSeconds = 3;
    // Each step runs only if the one before it worked, and every re-encode starts from clip.mp4:
    // the mkv copies the audio unchanged and the m4a drops the video.
    return ClipMaker::make(m_clipPath, options, error)
           && MediaPages::reencode(m_clipPath, m_webmPath, vp9Arguments + QStringList{"-c:a", "libopus"}, error)
           && MediaPages::reencode(m_clipPath, m_vp9AacPath, vp9Arguments + QStringList{"-c:a", "copy"}, error)
           && MediaPages::reencode(m_clipPath, m_m4aPath, {"-vn", "-c:a", "copy"}, error);
}

bool FormatSite::serveDash(LocalHttpServer &server, const QString &prefix, const QString &clip,
                           const QString &folder, QString *error)
{
    // makeDash returns the manifest path, or an empty string with error filled in. The folder
    // holding the manifest is served under prefix, so its files appear as e.g.
    // /vp9opus/manifest.mpd.
    const QString manifest = MediaPages::makeDash(clip, folder, error);
    if (manifest.isEmpty())
        return false;
    server.serveFolder(prefix, QFileInfo(manifest).absolutePath());
    return true;
}

void FormatSite::servePages(LocalHttpServer &server)
{
    server.serveFile("/formats/clip.mp4", m_clipPath, "video/mp4");
    server.serveFile("/formats/clip.webm", m_webmPath, "video/webm");
    server.serveFile("/formats/clip.m4a", m_m4aPath, "audio/mp4");
    server.serveData("/formats/en.vtt", MediaPages::webVtt({englishCue}), "text/vtt");
    server.serveData("/formats/en-GB.vtt", MediaPages::webVtt({britishCue}), "text/vtt");
    server.serveData("/formats/de.vtt", MediaPages::webVtt({germanCue}), "text/vtt");

    // The m4a source also names its codec in its type, while mp4 and webm give only the container
    // type.
    const MediaPages::MediaSource mp4{server.url("/formats/clip.mp4"), "video/mp4"};
    const MediaPages::MediaSource webm{server.url("/formats/clip.webm"), "video/webm"};
    const MediaPages::MediaSource m4a{server.url("/formats/clip.m4a"), "audio/mp4; codecs=\"mp4a.40.2\""};
    const MediaPages::MediaTrack english{server.url("/formats/en.vtt"), "en"};
    const MediaPages::MediaTrack british{server.url("/formats/en-GB.vtt"), "en-GB"};
    const MediaPages::MediaTrack german{server.url("/formats/de.vtt"), "de"};
    const auto page = [&](const QString &path, const MediaPages::MediaElementPage &content) {
        server.serveData(path, MediaPages::mediaElementPage(content), "text/html; charset=utf-8");
    };
    // The codecs page names each source's codecs in its type, whereas the other pages use the
    // plain types.
    page("/codecs.html", {"Codecs clip", "video",
                          {{mp4.url, "video/mp4; codecs=\"avc1.42E01E, mp4a.40.2\""},
                           {webm.url, "video/webm; codecs=\"vp9, opus\""}},
                          {}});
    page("/webm.html", {"Webm clip", "video", {webm}, {}});
    page("/websubs.html", {"Websubs clip", "video", {webm}, {english}});
    page("/audio.html", {"Audio clip", "audio", {m4a}, {}});
    page("/audsubs.html", {"Audsubs clip", "audio", {m4a}, {german}});
    // The tracks page lists en-GB before en.
    page("/tracks.html", {"Tracks clip", "video", {mp4}, {british, english}});
}
