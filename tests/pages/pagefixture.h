#pragma once

#include "pages/dlmanagerwidget.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediasite.h"

#include <memory>


// The download page on its own, per test function with a fresh download
// cache (and so a fresh data.db) and save folder.
class PageFixture
{
public:
    static const int toolTimeoutMs = 120000;

    bool startSite(QString *error);
    // Settings that must be in the store before the page reads them.
    void beginRound();
    DLManagerWidget *makePage();
    // Runs the history load of an empty history, after which the list schedules.
    bool loadEmptyHistory();
    void endRound();

    QString saveFolder() const { return m_saveFolder; }
    QString cacheFolder() const { return m_cacheFolder; }
    // Serves a page of the harness clip under path, yt-dlp names its video
    // title + " (1)".
    QString servePage(const QString &path, const QString &title);
    // Serves an RSS feed under path whose entries are the given (title,
    // address) pairs, each announced as a video of the harness clip's size.
    QString serveFeed(const QString &path, const QString &title, const QList<QPair<QString, QString>> &entries);

    struct ToolCount
    {
        int analyses = 0;
        int downloads = 0;
    };
    // The downloader processes below this program, from /proc.
    static ToolCount runningTools();

    LocalHttpServer server;
    MediaSite site;
    std::unique_ptr<DLManagerWidget> page;

private:
    QString m_saveFolder;
    QString m_cacheFolder;
};
