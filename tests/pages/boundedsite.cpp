/*
 * Helpers around PageFixture fx that serve pages and media from a local HTTP server. They add one
 * page's URL to the download list and wait for it to finish, watching that the cache folder never
 * grows past overflowBytes. The endless, slow and stalled resources give downloads that would not
 * end on their own. Each round runs beginRound, optionally askSubtitles, then addPage or
 * downloadPage, the waits, verifySaved and endRound. addPage sets item, which waitForState reads,
 * so it must come first.
 */
#include "tests/pages/boundedsite.h"

#include "download/dlitemdata.h"
#include "pages/dllistwidget.h"
#include "pages/finishediteminfo.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "tests/support/mediapages.h"
#include "tests/support/testclock.h"
#include "widgets/mytablelistwidget.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QtTest>

namespace {

// Faster than a real site, slow enough to leave the machine to the others.
constexpr qint64 fastBytesPerSecond = 40 * 1024 * 1024;
// 4 KiB per second.
constexpr qint64 slowBytesPerSecond = 4 * 1024;

// Sums the sizes of every file in all subfolders, hidden files included.
qint64 bytesUnder(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        bytes += files.fileInfo().size();
    }
    return bytes;
}

// Returns bare file names that contain part anywhere; for example "thumb." matches
// "clip.thumb.jpg".
QStringList namesUnder(const QString &folder, const QString &part)
{
    QStringList names;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = QFileInfo(files.next()).fileName();
        if (name.contains(part))
            names << name;
    }
    return names;
}

// What follows the video's name in the names of the files beside it, but
// the video's extension.
QStringList subtitlesBeside(const QString &videoPath)
{
    // completeBaseName of "clip.mp4" is "clip", so a file "clip.en.srt" beside it yields "en.srt".
    // Entries are sorted by name, so the list compares in a fixed order.
    const QFileInfo video(videoPath);
    const QString stem = video.completeBaseName() + ".";
    QStringList suffixes;
    for (const QString &name : video.dir().entryList(QDir::Files, QDir::Name)) {
        if (name.startsWith(stem) && name != video.fileName())
            suffixes << name.mid(stem.size());
    }
    return suffixes;
}

} // namespace

bool BoundedSite::start(QString *error)
{
    initPomarelResources();
    if (!fx.startSite(error))
        return false;
    LocalHttpServer &server = fx.server;
    // Valid WebVTT followed by 64 KiB of filler, served without end at a fast or a slow rate. A
    // download of it stops only if the code under test limits it.
    const QByteArray endless = MediaPages::webVtt({"never ends"}) + QByteArray(64 * 1024, 'x');
    server.serveEndless("/endless.jpg", endless, "image/jpeg", fastBytesPerSecond);
    server.serveEndless("/slow.jpg", endless, "image/jpeg", slowBytesPerSecond);
    server.serveEndless("/endless.vtt", endless, "text/vtt", fastBytesPerSecond);
    server.serveEndless("/slow.vtt", endless, "text/vtt", slowBytesPerSecond);
    server.serveData("/stalled.vtt", MediaPages::webVtt({"first", "second", "third"}), "text/vtt");
    server.stall("/stalled.vtt", 16);
    server.serveFile("/stalled.mp4", fx.site.clipPath(), "video/mp4");
    server.stall("/stalled.mp4", QFileInfo(fx.site.clipPath()).size() / 2);
    return true;
}

bool BoundedSite::beginRound()
{
    fx.beginRound();
    // Every analysed item takes the tool's own format without a question.
    setSettingValue("AutoDL_Enabled", "TRUE");
    fx.makePage();
    // Cleared so that no item pointer from the previous round is used. The round starts only if
    // the empty history loads.
    item = nullptr;
    return fx.loadEmptyHistory();
}

void BoundedSite::askSubtitles(const QString &subtitleLang)
{
    // An empty language turns automatic subtitle download off.
    fx.page->autoDLSubtitle = !subtitleLang.isEmpty();
    fx.page->autoDLSubtitleLang = subtitleLang;
}

void BoundedSite::endRound()
{
    item = nullptr;
    fx.endRound();
}

bool BoundedSite::addPage(const QString &path, const QString &imagePath, const QStringList &tracks,
                          const QString &videoPath)
{
    // With an image, a video page carries the image URL. Otherwise a media-element page gets one
    // mp4 source and one track per "label=path" entry, split at the first '='. For example
    // "en=/slow.vtt" gives the URL of /slow.vtt with label "en".
    QByteArray html;
    if (!imagePath.isEmpty()) {
        MediaPages::PageInfo info;
        info.title = QStringLiteral("Bounded Clip");
        info.videoUrl = fx.server.url(videoPath);
        info.imageUrl = fx.server.url(imagePath);
        html = MediaPages::videoPage(info);
    } else {
        MediaPages::MediaElementPage page;
        page.title = QStringLiteral("Bounded Clip");
        page.sources = {{fx.server.url(videoPath), "video/mp4"}};
        for (const QString &track : tracks)
            page.tracks.append({fx.server.url(track.section('=', 1)), track.section('=', 0, 0)});
        html = MediaPages::mediaElementPage(page);
    }
    fx.server.serveData(path, html, "text/html; charset=utf-8");
    // Succeeds only if the URL is accepted and the list then holds exactly one item, which becomes
    // item.
    if (!fx.page->addURL(fx.server.url(path), true) || fx.page->dlListWidget->items().size() != 1)
        return false;
    item = fx.page->dlListWidget->items().first();
    return true;
}

bool BoundedSite::waitForState(int state)
{
    // Ends early once the cache overflows, and then returns false even though the wait ended.
    return QTest::qWaitFor([&] { return item->m_state == state || overflowed(); }, PageFixture::toolTimeoutMs)
           && !overflowed();
}

bool BoundedSite::waitForRequest(const QString &path)
{
    return QTest::qWaitFor([&] { return fx.server.hits(path) >= 1; }, PageFixture::toolTimeoutMs);
}

bool BoundedSite::downloadPage(const QString &path, const QString &imagePath, const QStringList &tracks,
                               double scale, const QString &scaledFrom)
{
    // The clock is scaled only after the first request to scaledFrom, or to the page itself, has
    // arrived. The scale holds until the finish wait returns.
    if (!addPage(path, imagePath, tracks) || !waitForRequest(scaledFrom.isEmpty() ? path : scaledFrom))
        return false;
    TestClock clock;
    clock.setIntervalScale(scale);
    return waitForFinish();
}

bool BoundedSite::waitForFinish()
{
    FinishedListWidget *finished = fx.page->finishedListWidget;
    // Allows twice the tool timeout, and fails as soon as the cache overflows.
    return QTest::qWaitFor([&] { return finished->finishedCount == 1 || overflowed(); },
                           2 * PageFixture::toolTimeoutMs)
           && !overflowed();
}

bool BoundedSite::overflowed() const
{
    return bytesUnder(fx.cacheFolder()) > overflowBytes;
}

QString BoundedSite::cacheSize() const
{
    return formatSize(bytesUnder(fx.cacheFolder()));
}

// Checks the single finished entry: a non-empty file, the expected unsaved subtitles, and no
// thumbnail or .vtt left in the cache. It also checks the saved subtitle suffixes beside the video
// and a note that is shown only when some subtitles were not saved.
void BoundedSite::verifySaved(const QStringList &unsaved, const QStringList &saved)
{
    FinishedListWidget *finished = fx.page->finishedListWidget;
    QCOMPARE(finished->finishedCount, 1);
    auto *entry = static_cast<FinishedItemInfo *>(finished->tableList->dataList.first());
    QVERIFY(QFileInfo(entry->filePath).size() > 0);
    QCOMPARE(entry->unsavedSubtitles, unsaved);
    QCOMPARE(namesUnder(fx.cacheFolder(), QStringLiteral("thumb.")), QStringList());
    QCOMPARE(namesUnder(fx.cacheFolder(), QStringLiteral(".vtt")), QStringList());
    // The srt copy is made after the finish.
    QTRY_COMPARE_WITH_TIMEOUT(subtitlesBeside(entry->filePath), saved, 10000);
    auto *row = static_cast<FinishedItemWidget *>(finished->tableList->getItemWidget(entry));
    QVERIFY(row);
    QCOMPARE(row->subtitleNote->isVisibleTo(row), !unsaved.isEmpty());
    if (!unsaved.isEmpty())
        QCOMPARE(row->subtitleNote->text(), "Subtitles not saved: " + unsaved.join(", "));
}
