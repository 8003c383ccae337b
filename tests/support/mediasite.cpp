/*
 * Builds the whole test site in one pass. It makes a 3-second clip, takes a thumbnail frame from
 * it at 0.5 s and splits the clip into a DASH set. Only once all three files exist does it fix the
 * server URLs and register the routes. The URLs come before the HTML page and the feed because
 * both texts embed them. The accessors return empty strings until build() succeeds.
 */
#include "tests/support/mediasite.h"

#include "tests/support/clipmaker.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediapages.h"

#include <QDir>
#include <QFileInfo>

const char *const MediaSite::pageTitle = "Harness Clip";

bool MediaSite::build(LocalHttpServer &server, const QString &folder, QString *error)
{
    QDir().mkpath(folder);
    m_clipPath = QDir(folder).filePath(QStringLiteral("clip.mp4"));
    const QString thumbPath = QDir(folder).filePath(QStringLiteral("thumb.jpg"));
    ClipMaker::Options options;
    options.durationSeconds = 3;
    // The first helper that fails ends the build with its message in *error, and no route is
    // registered.
    if (!ClipMaker::make(m_clipPath, options, error) || !ClipMaker::extractFrame(m_clipPath, thumbPath, 0.5, error))
        return false;
    const QString manifest = MediaPages::makeDash(m_clipPath, QDir(folder).filePath(QStringLiteral("dash")), error);
    if (manifest.isEmpty())
        return false;

    m_clipUrl = server.url(QStringLiteral("/clip.mp4"));
    m_thumbUrl = server.url(QStringLiteral("/thumb.jpg"));
    m_subtitleUrl = server.url(QStringLiteral("/subs.en.vtt"));
    m_pageUrl = server.url(QStringLiteral("/watch.html"));
    m_manifestUrl = server.url(QStringLiteral("/dash/manifest.mpd"));
    m_feedUrl = server.url(QStringLiteral("/feed.rss"));

    server.serveFile(QStringLiteral("/clip.mp4"), m_clipPath, "video/mp4");
    server.serveFile(QStringLiteral("/thumb.jpg"), thumbPath, "image/jpeg");
    server.serveFolder(QStringLiteral("/dash"), QFileInfo(manifest).absolutePath());
    // Cue i runs from second i to i+1, so these two cues cover 0–1 s and 1–2 s.
    server.serveData(QStringLiteral("/subs.en.vtt"), MediaPages::webVtt({"First cue", "Second cue"}), "text/vtt");

    MediaPages::PageInfo page;
    page.title = QString::fromLatin1(pageTitle);
    page.videoUrl = m_clipUrl;
    page.subtitleUrl = m_subtitleUrl;
    page.imageUrl = m_thumbUrl;
    server.serveData(QStringLiteral("/watch.html"), MediaPages::videoPage(page), "text/html; charset=utf-8");

    // Both feed items point at the same file; the "?e=" queries make their addresses differ, and
    // the length is the clip's byte size.
    const qint64 size = QFileInfo(m_clipPath).size();
    const QList<MediaPages::FeedItem> items{{"Episode 1", m_clipUrl + "?e=1", "video/mp4", size},
                                            {"Episode 2", m_clipUrl + "?e=2", "video/mp4", size}};
    server.serveData(QStringLiteral("/feed.rss"), MediaPages::rssFeed("Harness Feed", m_pageUrl, items),
                     "application/rss+xml");
    return true;
}
