#pragma once

#include "download/removeddownload.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class DLItemData;
class LeftoverRemoval;
class QTimer;
struct DLItemInfo;

// The queue of unfinished downloads in order of adding, and its scheduler: at
// most downloadOptions().countAtSameTime items analyse and as many download
// at once. It keeps the total speed, writes finishes into the history and
// announces every change by signals; the downloading tab only shows it.
// GUI thread only.
class DownloadQueue : public QObject
{
    Q_OBJECT
public:
    explicit DownloadQueue(QObject *parent = nullptr);
    ~DownloadQueue() override;

    // While set (by stopAllForExit), nothing starts and item signals are ignored.
    bool closing = false;
    // While the history loads, nothing starts.
    bool loading = true;
    // Items counted as running or queued, for the pause-all / resume-all choice.
    int activeCount = 0;
    qint64 totalSpeed = 0;
    // The 60-second check, running while the queue holds items.
    QTimer *checkTimer;

    const QList<DLItemData *> &items() const { return m_items; }
    int itemCount() const { return m_items.size(); }
    // True when an item that will download has this link; a list handing out
    // its entries downloads nothing.
    bool holdsLink(const QString &url) const;

    // Every road into the queue (a paste, a playlist entry, a restored row,
    // download again) passes one of these two. Two items of one link would
    // share their item folder and working files: a link the queue holds is
    // refused (linkRefused, nullptr). An item without a history row gets one
    // of its own before anything can start it.
    DLItemData *addItem(const QString &url, bool isList);
    DLItemData *addItemFromRecord(const DLItemInfo &record);
    // The user removes one item: its history row goes too, and what its
    // download left in the cache once no other item or row of its link
    // needs it, away from the window's thread.
    void removeItem(DLItemData *item);
    void pauseAll();
    void resumeAll();
    void removeAll();
    int stopAllForExit();
    // A row paused or resumed its own item.
    void itemPaused();
    void itemResumed();

    // A scheduler pass unless the queue is loading or closing.
    void startQueuedDownloadsIfLoaded();
    void startQueuedAnalysesIfLoaded();
    void clearClosingAndStartPending();
    // The history's own rows are listed: the queue starts what waits, while
    // the load gives rows back from item folders.
    void historyListed();
    // The history load has ended: the working files of finishes recorded
    // before a stop leave the cache, and the queue starts what waits if it
    // did not yet.
    void finishLoading();
    void checkNow();

    QString totalSpeedText() const;
    static QString speedText(qint64 bytesPerSecond);

signals:
    // A link was not added: an item of the queue holds it.
    void linkRefused(const QString &url);
    void itemAdded(DLItemData *item);
    // Taken out of the queue; freed once control is back in the event loop.
    void itemRemoved(DLItemData *item);
    // removeAll() emptied the queue.
    void allRemoved();
    void itemChanged(DLItemData *item);
    void itemProgressed(DLItemData *item);
    // A download finished; record holds its file, texts and history row.
    void itemFinished(const DLItemInfo &record);
    // The number of items, the active count or the speed changed.
    void countsChanged();
    // The last item finished.
    void allFinished();

public slots:
    void itemUpdateDownload();
    void itemUpdateParsed();
    void itemUpdateShow(DLItemData *item);
    void itemUpdateProgress(DLItemData *item);
    void itemChangeSpeed(int value);
    void itemDownloadFinished(DLItemData *item);
    void itemDeleteItem(DLItemData *item);

private:
    bool refuses(const QString &url);
    DLItemData *createItem();
    QSet<qint64> heldRowsOf(const QString &url) const;
    bool giveOwnRow(DLItemData *item);
    void enqueue(DLItemData *item);
    void startPending();
    // One scheduler pass, unless the queue is loading or closing: items in
    // startState start until countState holds the quota.
    void startQueued(int countState, int startState, void (DLItemData::*start)());
    int countInState(int state) const;
    void forEachQueuedItem(const std::function<void(DLItemData *)> &action);
    void forgetSpeed(DLItemData *item);
    void releaseItem(DLItemData *item);
    void stopCheckIfEmpty();
    void forgetUrl(const DLItemData *item);
    void stopWaiting(const QString &url, qint64 rowid);
    bool isLinkNeeded(const QString &url) const;
    void holdLeftovers(const RemovedDownload &removed);
    void removeLeftoversUnlessNeeded(const QStringList &urls);
    void leftoversGone();

    QList<DLItemData *> m_items;
    // How many queued items hold each link: a long list answers at once.
    QHash<QString, int> m_queuedUrls;
    // History rows refused in this run that no queued item holds, by link:
    // they wait in the history for a later start, with what their downloads
    // left in the cache.
    QHash<QString, QSet<qint64>> m_waitingRows;
    // What removed downloads left, by link, while the link is still needed.
    QHash<QString, QList<RemovedDownload>> m_heldLeftovers;
    LeftoverRemoval *m_leftoverRemoval;
    // An item waits to start while its link's files are being removed.
    bool m_startsHeldBack = false;
};
