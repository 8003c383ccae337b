#include "download/leftoverremoval.h"

#include "download/downloadleftovers.h"
#include "platform/processgroup.h"
#include "services/formatting.h"

#include <QMap>
#include <QRunnable>
#include <QSet>

namespace {

// How long a removal waits for killed tools to be gone before it leaves their files.
const int toolEndWaitMs = 2000;

} // namespace

LeftoverRemoval::LeftoverRemoval(QObject *parent)
    : QObject(parent)
{
    // One removal after the other, in the order they were handed over.
    m_worker.setMaxThreadCount(1);
}

LeftoverRemoval::~LeftoverRemoval()
{
    m_worker.waitForDone();
}

void LeftoverRemoval::remove(const QList<RemovedDownload> &downloads)
{
    if (downloads.isEmpty())
        return;
    for (const RemovedDownload &download : downloads)
        ++m_clearing[download.url];
    {
        QMutexLocker locker(&m_handOver);
        m_handedOver += downloads;
    }
    m_worker.start(QRunnable::create([this] { removeHandedOver(); }));
}

bool LeftoverRemoval::isClearing(const QString &url) const
{
    return m_clearing.contains(url);
}

// Everything handed over until now goes at once; a later run finds nothing.
void LeftoverRemoval::removeHandedOver()
{
    QList<RemovedDownload> downloads;
    {
        QMutexLocker locker(&m_handOver);
        downloads.swap(m_handedOver);
    }
    if (downloads.isEmpty())
        return;
    removeAll(downloads);
    QStringList urls;
    for (const RemovedDownload &download : qAsConst(downloads))
        urls << download.url;
    QMetaObject::invokeMethod(this, [this, urls] { noteRemoved(urls); }, Qt::QueuedConnection);
}

void LeftoverRemoval::removeAll(const QList<RemovedDownload> &downloads)
{
    QList<qint64> groups;
    for (const RemovedDownload &download : downloads)
        groups += download.toolGroups;
    // No tool may write a file again once its files are gone.
    QSet<qint64> running;
    if (!waitUntilProcessGroupsEnd(groups, toolEndWaitMs))
        running = runningProcessGroups(groups);
    QSet<QString> linksStaying;
    for (const RemovedDownload &download : downloads) {
        for (qint64 group : download.toolGroups) {
            if (running.contains(group) && !linksStaying.contains(download.url)) {
                qWarning("the tools of %s did not end: its files stay in the cache", qUtf8Printable(download.url));
                linksStaying.insert(download.url);
            }
        }
    }
    // The item folder is the link's: it goes with all of the link's downloads or none.
    QHash<QString, QMap<QString, QStringList>> stemsByCache;
    for (const RemovedDownload &download : downloads) {
        if (!linksStaying.contains(download.url))
            stemsByCache[download.cacheFolder][getStringMd5(download.url)] += download.stems;
    }
    for (auto cache = stemsByCache.cbegin(); cache != stemsByCache.cend(); ++cache)
        DownloadLeftovers(cache.key()).removeDownloads(cache.value());
}

void LeftoverRemoval::noteRemoved(const QStringList &urls)
{
    for (const QString &url : urls) {
        const auto clearing = m_clearing.find(url);
        if (clearing != m_clearing.end() && --*clearing <= 0)
            m_clearing.erase(clearing);
    }
    emit removed();
}
