/*
 * Sets up the sandbox, the local server and the media site that page tests share, and gives each
 * round its own cache and save folders through the settings store. It also builds and tears down
 * the download page, serves pages and feeds of the site's clip, and counts the downloader
 * processes below this program. Calls go in this order: startSite once, then for each round
 * beginRound, makePage, loadEmptyHistory and endRound.
 */
#include "tests/pages/pagefixture.h"

#include "pages/dllistwidget.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "tests/support/mediapages.h"
#include "tests/support/processinspector.h"
#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>

bool PageFixture::startSite(QString *error)
{
    TestSandbox::createDocuments();
    if (!TestSandbox::giveDownloaderRoom()) {
        *error = "the downloader's configuration could not be written";
        return false;
    }
    if (!server.start()) {
        *error = "the local server did not start";
        return false;
    }
    // The site's files go into their own sandbox folder, and build fills error itself when it
    // fails.
    return site.build(server, TestSandbox::makeFolder("site"), error);
}

void PageFixture::beginRound()
{
    // The counter outlives the call, so each round gets new folders (cache1 and save1, then cache2
    // and save2), and with a new cache folder comes a new database.
    static int round = 0;
    ++round;
    m_cacheFolder = TestSandbox::makeFolder(QStringLiteral("cache%1").arg(round));
    m_saveFolder = TestSandbox::makeFolder(QStringLiteral("save%1").arg(round));
    setSettingValue("DownloadTempFolder", m_cacheFolder);
    setSettingValue("SaveDownloadPath", m_saveFolder);
    // Each round writes the speed setting again, so a value left by an earlier round does not
    // carry over.
    setSettingValue("DownloadSpeed", "0");
}

DLManagerWidget *PageFixture::makePage()
{
    // Assigning to the unique_ptr destroys any page left from before.
    page = std::make_unique<DLManagerWidget>(nullptr);
    page->resize(1000, 620);
    page->retranslateAndReload();
    page->applyIcons();
    page->layoutChildren();
    return page.get();
}

bool PageFixture::loadEmptyHistory()
{
    // The spy is made before the load starts, so a thread that finishes at once is still caught.
    QSignalSpy finished(page->managerThread, &QThread::finished);
    page->startLoadingDatabase();
    // True only if the manager thread ended within 30 seconds and the list no longer reports
    // loading.
    return finished.wait(30000) && !page->dlListWidget->loading;
}

void PageFixture::endRound()
{
    // Resetting destroys the page, and page stays null until the next makePage.
    page.reset();
    // Items released with deleteLater go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString PageFixture::servePage(const QString &path, const QString &title)
{
    MediaPages::PageInfo info;
    info.title = title;
    info.videoUrl = site.clipUrl();
    info.imageUrl = site.thumbUrl();
    server.serveData(path, MediaPages::videoPage(info), "text/html; charset=utf-8");
    return server.url(path);
}

QString PageFixture::serveFeed(const QString &path, const QString &title,
                               const QList<QPair<QString, QString>> &entries)
{
    // Every entry announces the clip's size on disk, so all entries of one feed claim the same
    // length.
    const qint64 size = QFileInfo(site.clipPath()).size();
    QList<MediaPages::FeedItem> items;
    for (const auto &entry : entries)
        items.append({entry.first, entry.second, "video/mp4", size});
    server.serveData(path, MediaPages::rssFeed(title, site.pageUrl(), items), "application/rss+xml");
    return server.url(path);
}

PageFixture::ToolCount PageFixture::runningTools()
{
    ToolCount count;
    for (qint64 pid : ProcessInspector::childrenOf(QCoreApplication::applicationPid(), true)) {
        // Children that have ended since the list was taken are skipped.
        if (!ProcessInspector::isAlive(pid))
            continue;
        const QStringList args = ProcessInspector::commandLine(pid);
        // A child counts as the downloader when yt-dlp appears anywhere in its joined command
        // line, including inside a path.
        if (!args.join(' ').contains(QLatin1String("yt-dlp")))
            continue;
        // Runs with --skip-download count as analyses, and every other yt-dlp child counts as a
        // download.
        if (args.contains(QLatin1String("--skip-download")))
            ++count.analyses;
        else
            ++count.downloads;
    }
    return count;
}
