#include "download/downloadqueue.h"

#include "download/dlitemdata.h"
#include "download/dlitemhost.h"
#include "download/downloadleftovers.h"
#include "download/downloadoptions.h"
#include "download/history/downloadhistory.h"
#include "download/leftoverremoval.h"
#include "services/folders.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const int checkIntervalMs = 60000;
// Items whose md5 is this short have not been analysed and have no row to save.
const int unanalysedMd5Length = 10;

} // namespace

DownloadQueue::DownloadQueue(QObject *parent)
    : QObject(parent),
      checkTimer(new QTimer(this)),
      m_leftoverRemoval(new LeftoverRemoval(this))
{
    connect(checkTimer, &QTimer::timeout, this, &DownloadQueue::checkNow);
    connect(m_leftoverRemoval, &LeftoverRemoval::removed, this, &DownloadQueue::leftoversGone);
}

DownloadQueue::~DownloadQueue()
{
    qDeleteAll(m_items);
}

bool DownloadQueue::holdsLink(const QString &url) const
{
    // The count answers at once for the many links no item holds.
    if (!m_queuedUrls.contains(url))
        return false;
    return std::any_of(m_items.cbegin(), m_items.cend(), [&url](const DLItemData *item) {
        return item->m_info->url == url && item->m_state != DL_ListExpanding;
    });
}

void DownloadQueue::forgetUrl(const DLItemData *item)
{
    const auto queued = m_queuedUrls.find(item->m_info->url);
    if (queued != m_queuedUrls.end() && --*queued == 0)
        m_queuedUrls.erase(queued);
}

// ---- scheduler ----

int DownloadQueue::countInState(int state) const
{
    int count = 0;
    for (const DLItemData *item : m_items)
        count += item->m_state == state;
    return count;
}

void DownloadQueue::startQueued(int countState, int startState, void (DLItemData::*start)())
{
    if (closing || loading || m_items.isEmpty())
        return;
    const int limit = downloadOptions().countAtSameTime;
    const QList<DLItemData *> queue = m_items;
    int running = countInState(countState);
    for (DLItemData *item : queue) {
        if (running >= limit)
            return;
        if (item->m_state != startState || !m_items.contains(item))
            continue;
        // What a removed download of its link left is going: the item
        // starts once it is gone, so that no tool writes meanwhile.
        if (m_leftoverRemoval->isClearing(item->m_info->url)) {
            m_startsHeldBack = true;
            continue;
        }
        (item->*start)();
        // Counted afresh: a start can run a nested pass through the item's signals.
        running = countInState(countState);
    }
}

void DownloadQueue::startQueuedDownloadsIfLoaded()
{
    startQueued(DL_Downloading, DL_WaitDownload, &DLItemData::startDownloadAndShow);
}

void DownloadQueue::startQueuedAnalysesIfLoaded()
{
    startQueued(DL_Parsing, DL_WaitParse, &DLItemData::startAnalysis);
}

void DownloadQueue::startPending()
{
    startQueuedAnalysesIfLoaded();
    startQueuedDownloadsIfLoaded();
}

void DownloadQueue::clearClosingAndStartPending()
{
    closing = false;
    startPending();
}

void DownloadQueue::historyListed()
{
    loading = false;
    startPending();
}

void DownloadQueue::finishLoading()
{
    // A stop between a finish's record and the removal of its working files
    // left them in the cache; the record says which they are.
    DownloadLeftovers::removeFinishedWorkFilesInBackground(getDownloadTempFolder());
    if (loading)
        historyListed();
}

void DownloadQueue::checkNow()
{
    startQueuedDownloadsIfLoaded();
    startQueuedAnalysesIfLoaded();
}

// ---- adding ----

DLItemData *DownloadQueue::createItem()
{
    auto *item = new DLItemData;
    connect(item, &DLItemData::updateDownload, this, &DownloadQueue::itemUpdateDownload);
    connect(item, &DLItemData::updateParsed, this, &DownloadQueue::itemUpdateParsed);
    connect(item, &DLItemData::updateShow, this, &DownloadQueue::itemUpdateShow);
    connect(item, &DLItemData::updateProgress, this, &DownloadQueue::itemUpdateProgress);
    connect(item, &DLItemData::dlspeedChange, this, &DownloadQueue::itemChangeSpeed);
    connect(item, &DLItemData::downloadFinished, this, &DownloadQueue::itemDownloadFinished);
    connect(item, &DLItemData::deleteDataItem, this, &DownloadQueue::itemDeleteItem);
    return item;
}

void DownloadQueue::enqueue(DLItemData *item)
{
    m_items.append(item);
    ++m_queuedUrls[item->m_info->url];
    stopWaiting(item->m_info->url, item->m_info->rowid);
    ++activeCount;
    if (!checkTimer->isActive())
        checkTimer->start(checkIntervalMs);
    emit itemAdded(item);
    startQueuedAnalysesIfLoaded();
}

bool DownloadQueue::refuses(const QString &url)
{
    if (!holdsLink(url))
        return false;
    emit linkRefused(url);
    return true;
}

// The rows of url that queued items hold: only an item of that link holds
// one, so the count answers at once for the many links of no item. A list
// that handed its own link on as an entry has given that entry its row.
QSet<qint64> DownloadQueue::heldRowsOf(const QString &url) const
{
    QSet<qint64> rows;
    if (!m_queuedUrls.contains(url))
        return rows;
    for (const DLItemData *item : m_items) {
        if (item->m_info->url == url && !item->m_ownUrlReadded)
            rows.insert(item->m_info->rowid);
    }
    return rows;
}

// False without a history to write; a row still waiting for the history is
// the item's own all the same.
bool DownloadQueue::giveOwnRow(DLItemData *item)
{
    const QString &url = item->m_info->url;
    item->m_info->rowid = DLItemHost::instance().history().addUrl(url, heldRowsOf(url));
    return item->m_info->rowid != 0;
}

DLItemData *DownloadQueue::addItem(const QString &url, bool isList)
{
    if (refuses(url.trimmed()))
        return nullptr;
    DLItemData *item = createItem();
    item->setUrl(url, isList);
    giveOwnRow(item);
    enqueue(item);
    return item;
}

DLItemData *DownloadQueue::addItemFromRecord(const DLItemInfo &record)
{
    if (refuses(record.url)) {
        // A row that a queued item took up meanwhile is that item's own.
        if (record.rowid != 0 && !heldRowsOf(record.url).contains(record.rowid))
            m_waitingRows[record.url].insert(record.rowid);
        return nullptr;
    }
    DLItemData *item = createItem();
    item->setUrl(record.url, false);
    item->setInfo(record);
    // A playlist entry comes without a row: its choices go into the one it gets.
    if (item->m_info->rowid == 0 && giveOwnRow(item))
        item->saveProgress();
    enqueue(item);
    return item;
}

// ---- item signals ----

void DownloadQueue::itemUpdateDownload()
{
    if (closing)
        return;
    startQueuedDownloadsIfLoaded();
    emit countsChanged();
}

void DownloadQueue::itemUpdateParsed()
{
    startQueuedAnalysesIfLoaded();
}

void DownloadQueue::itemUpdateShow(DLItemData *item)
{
    if (!closing)
        emit itemChanged(item);
}

void DownloadQueue::itemUpdateProgress(DLItemData *item)
{
    if (!closing)
        emit itemProgressed(item);
}

void DownloadQueue::itemChangeSpeed(int value)
{
    if (closing)
        return;
    totalSpeed = qMax<qint64>(0, totalSpeed + value);
}

void DownloadQueue::forgetSpeed(DLItemData *item)
{
    totalSpeed = qMax<qint64>(0, totalSpeed - item->m_lastSpeed);
    item->m_lastSpeed = 0;
}

void DownloadQueue::releaseItem(DLItemData *item)
{
    if (m_items.removeOne(item)) {
        forgetUrl(item);
        removeLeftoversUnlessNeeded({item->m_info->url});
    }
    --activeCount;
    emit itemRemoved(item);
    // The item may still be inside one of its own signals.
    item->disconnect(this);
    item->deleteLater();
}

void DownloadQueue::stopCheckIfEmpty()
{
    if (m_items.isEmpty())
        checkTimer->stop();
}

void DownloadQueue::itemDownloadFinished(DLItemData *item)
{
    if (closing)
        return;
    const DLItemInfo *record = item->takeFileInfo();
    emit itemFinished(*record);
    DLItemHost::instance().history().markFinished(*record, item->takeCachedFiles());
    item->stopItem();
    releaseItem(item);
    emit countsChanged();
    if (m_items.isEmpty()) {
        stopCheckIfEmpty();
        emit allFinished();
    }
}

void DownloadQueue::itemDeleteItem(DLItemData *item)
{
    if (closing)
        return;
    item->deleteItem();
    forgetSpeed(item);
    releaseItem(item);
    emit countsChanged();
    stopCheckIfEmpty();
    startQueuedDownloadsIfLoaded();
}

void DownloadQueue::removeItem(DLItemData *item)
{
    if (closing || !m_items.contains(item))
        return;
    holdLeftovers(item->deleteWithLeftovers());
    forgetSpeed(item);
    releaseItem(item);
    emit countsChanged();
    stopCheckIfEmpty();
}

// ---- what removed downloads left ----

// A row the queue refused stops waiting once an item takes it up; the row
// is then the item's, and goes with it.
void DownloadQueue::stopWaiting(const QString &url, qint64 rowid)
{
    const auto rows = m_waitingRows.find(url);
    if (rows != m_waitingRows.end() && rows->remove(rowid) && rows->isEmpty())
        m_waitingRows.erase(rows);
}

bool DownloadQueue::isLinkNeeded(const QString &url) const
{
    return m_queuedUrls.contains(url) || m_waitingRows.contains(url);
}

void DownloadQueue::holdLeftovers(const RemovedDownload &removed)
{
    m_heldLeftovers[removed.url].append(removed);
}

// Every download of a link that nothing needs any more leaves the cache
// together, once all its tools have ended: its formats' working files and
// the link's item folder. All of them go in one removal.
void DownloadQueue::removeLeftoversUnlessNeeded(const QStringList &urls)
{
    QList<RemovedDownload> released;
    for (const QString &url : urls) {
        if (!isLinkNeeded(url))
            released += m_heldLeftovers.take(url);
    }
    m_leftoverRemoval->remove(released);
}

void DownloadQueue::leftoversGone()
{
    if (std::exchange(m_startsHeldBack, false))
        startPending();
}

// ---- all items ----

// An item's signal can add or remove items while the queue is walked: the
// walk goes over the items there at its start that are still queued.
void DownloadQueue::forEachQueuedItem(const std::function<void(DLItemData *)> &action)
{
    const QList<DLItemData *> queue = m_items;
    for (DLItemData *item : queue) {
        if (m_items.contains(item))
            action(item);
    }
}

void DownloadQueue::pauseAll()
{
    forEachQueuedItem([](DLItemData *item) {
        item->pauseDownload();
        item->pauseAnalysis();
    });
    activeCount = 0;
    emit countsChanged();
}

void DownloadQueue::resumeAll()
{
    forEachQueuedItem([](DLItemData *item) {
        item->resumeDownload();
        item->resumeAnalysis();
        item->retryNow();
    });
    activeCount = itemCount();
    emit countsChanged();
}

void DownloadQueue::removeAll()
{
    const QList<DLItemData *> queue = m_items;
    m_items.clear();
    QStringList links;
    // Their rows leave the history in one transaction.
    DLItemHost::instance().history().runTogether([&] {
        for (DLItemData *item : queue) {
            holdLeftovers(item->deleteWithLeftovers());
            forgetUrl(item);
            forgetSpeed(item);
            links << item->m_info->url;
            item->disconnect(this);
            item->deleteLater();
        }
    });
    stopCheckIfEmpty();
    activeCount = 0;
    emit allRemoved();
    emit countsChanged();
    // The rows are gone; the files follow, all in one removal.
    links.removeDuplicates();
    removeLeftoversUnlessNeeded(links);
}

void DownloadQueue::itemPaused()
{
    --activeCount;
    emit countsChanged();
}

void DownloadQueue::itemResumed()
{
    ++activeCount;
    emit countsChanged();
}

// Every unfinished item stops, also one still analysing; only analysed ones
// have a row to save their progress into.
int DownloadQueue::stopAllForExit()
{
    closing = true;
    forEachQueuedItem([](DLItemData *item) {
        if (item->m_state == DL_Finished)
            return;
        if (item->md5().size() > unanalysedMd5Length)
            item->saveProgress();
        item->stopItem();
    });
    return 0;
}

// ---- speed ----

QString DownloadQueue::speedText(qint64 bytesPerSecond)
{
    const double v = static_cast<double>(bytesPerSecond);
    if (v <= 0)
        return QStringLiteral("--");
    if (v / (1 << 30) > 1)
        return QString::number(v / (1 << 30), 'f', 2) + "GB/s";
    if (v / (1 << 20) > 1)
        return QString::number(v / (1 << 20), 'f', 2) + "MB/s";
    return QString::number(v / 1024, 'f', 2) + "KB/s";
}

QString DownloadQueue::totalSpeedText() const
{
    return speedText(totalSpeed);
}
