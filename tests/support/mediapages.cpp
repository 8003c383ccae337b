#include "tests/support/mediapages.h"

#include "tests/support/clipmaker.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString meta(const QString &property, const QString &content)
{
    return QStringLiteral("<meta property=\"%1\" content=\"%2\">\n").arg(property, escaped(content));
}

QString sourceTag(const QString &url, const QString &type)
{
    return QStringLiteral("<source src=\"%1\" type=\"%2\">\n").arg(escaped(url), escaped(type));
}

QString trackTag(const QString &url, const QString &lang)
{
    return QStringLiteral("<track kind=\"subtitles\" src=\"%1\" srclang=\"%2\" label=\"%2\">\n")
        .arg(escaped(url), lang);
}

QString htmlPage(const QString &head, const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n%1</head>\n"
                          "<body>\n<h1>%2</h1>\n%3</body>\n</html>\n")
        .arg(head, escaped(title), body);
}

} // namespace

// yt-dlp's generic extractor builds its formats from the HTML5 <video>
// element: each <source src type> is a format, each <track kind="subtitles"
// srclang> a subtitle of that language, the poster the thumbnail. It numbers
// every <video> entry, so the title it reports is og:title + " (1)". og:video
// is only a fallback for pages without <video>; the page names the same file.
// A page with og:video alone gives a record without a format list: its one
// format is the record itself (top-level "url", "ext", "format_id" "0"), its
// id the video file's base name, its title og:title as it stands.
QByteArray MediaPages::videoPage(const PageInfo &info)
{
    QString head = QStringLiteral("<title>%1</title>\n").arg(escaped(info.title));
    head += meta(QStringLiteral("og:title"), info.title);
    head += meta(QStringLiteral("og:type"), QStringLiteral("video.other"));
    head += meta(QStringLiteral("og:video"), info.videoUrl);
    head += meta(QStringLiteral("og:video:type"), info.videoType);
    if (!info.imageUrl.isEmpty())
        head += meta(QStringLiteral("og:image"), info.imageUrl);
    QString video = sourceTag(info.videoUrl, info.videoType);
    if (!info.subtitleUrl.isEmpty())
        video += trackTag(info.subtitleUrl, info.subtitleLang);
    const QString poster =
        info.imageUrl.isEmpty() ? QString() : QStringLiteral(" poster=\"%1\"").arg(escaped(info.imageUrl));
    const QString element =
        info.videoElement ? QStringLiteral("<video controls%1>\n%2</video>\n").arg(poster, video) : QString();
    return htmlPage(head, info.title, element).toUtf8();
}

// yt-dlp takes each <source> as a format with the extension its type names.
// Of the codecs a type names, it keeps the audio codec and drops the video
// codec of a <video> element; an <audio> element's formats have no video.
QByteArray MediaPages::mediaElementPage(const MediaElementPage &page)
{
    QString head = QStringLiteral("<title>%1</title>\n").arg(escaped(page.title));
    head += meta(QStringLiteral("og:title"), page.title);
    QString content;
    for (const MediaSource &source : page.sources)
        content += sourceTag(source.url, source.type);
    for (const MediaTrack &track : page.tracks)
        content += trackTag(track.url, track.lang);
    const QString element = QStringLiteral("<%1 controls>\n%2</%1>\n").arg(page.element, content);
    return htmlPage(head, page.title, element).toUtf8();
}

QByteArray MediaPages::webVtt(const QStringList &cues)
{
    QString text = QStringLiteral("WEBVTT\n\n");
    for (int i = 0; i < cues.size(); ++i) {
        text += QStringLiteral("00:00:%1.000 --> 00:00:%2.000\n%3\n\n")
                    .arg(i, 2, 10, QLatin1Char('0')).arg(i + 1, 2, 10, QLatin1Char('0')).arg(cues.at(i));
    }
    return text.toUtf8();
}

// yt-dlp reads an RSS 2.0 document as a playlist named after the channel
// <title>; each <item> becomes an entry whose address is the <enclosure url>
// (or the <link>), with "#__youtubedl_smuggle=..." appended in flat listings.
QByteArray MediaPages::rssFeed(const QString &title, const QString &link, const QList<FeedItem> &items)
{
    QString body;
    for (const FeedItem &item : items) {
        body += QStringLiteral("<item>\n<title>%1</title>\n<link>%2</link>\n<guid>%2</guid>\n"
                               "<enclosure url=\"%2\" type=\"%3\" length=\"%4\"/>\n</item>\n")
                    .arg(escaped(item.title), escaped(item.url), item.type).arg(item.length);
    }
    const QString feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n"
                                        "<channel>\n<title>%1</title>\n<link>%2</link>\n"
                                        "<description>%1</description>\n%3</channel>\n</rss>\n")
                             .arg(escaped(title), escaped(link), body);
    return feed.toUtf8();
}

// ffmpeg's dash muxer writes one adaptation set per stream kind; yt-dlp lists
// each representation as its own format ("video only" / "audio only") and,
// for a bare .mpd address, names the entry after the file ("manifest").
QString MediaPages::makeDash(const QString &clipPath, const QString &folder, QString *error)
{
    QDir().mkpath(folder);
    const QString manifest = QDir(folder).filePath(QStringLiteral("manifest.mpd"));
    const QStringList arguments{"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", clipPath,
                                "-map", "0:v:0", "-map", "0:a:0", "-c", "copy", "-f", "dash",
                                "-seg_duration", "1", "-use_template", "1", "-use_timeline", "1",
                                "-adaptation_sets", "id=0,streams=v id=1,streams=a", manifest};
    if (!ClipMaker::runFfmpeg(arguments, error) || !QFileInfo::exists(manifest))
        return QString();
    return manifest;
}

bool MediaPages::reencode(const QString &clipPath, const QString &path, const QStringList &codecArguments,
                          QString *error)
{
    const QStringList arguments = QStringList{"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", clipPath}
                                  + codecArguments + QStringList{path};
    return ClipMaker::runFfmpeg(arguments, error) && QFileInfo(path).size() > 0;
}
