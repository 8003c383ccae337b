#pragma once

#include "download/history/dliteminfo.h"
#include "download/removeddownload.h"

#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

class DrovitzObj;
class DLJsonData;
class QTimer;

// Item states, shared with the download pages, which test them directly.
enum DLItemState {
    DL_Reset = -1,
    DL_WaitParse = 0,
    DL_Parsing = 1,
    DL_Parsed = 2,
    DL_Downloading = 3,
    DL_Finished = 4,
    DL_ParseFailed = 5,
    DL_DownloadFailed = 6,
    DL_WaitDownload = 7,
    DL_DownloadPaused = 8,
    DL_ListExpanding = 9,
    DL_ParsePaused = 11
};

// One entry of the downloading list: a link, or a playlist being expanded into
// entries. Drives its DrovitzObj, keeps its history row current through the
// host's DownloadHistory and tells the
// queue (DownloadQueue) about every change through its signals. GUI thread only.
class DLItemData : public QObject
{
    Q_OBJECT

public:
    DLItemData();
    ~DLItemData() override;

    int m_state;
    DrovitzObj *m_dlObj;
    DLItemInfo *m_info;
    bool m_isList;
    QTimer *load_channel_timer;
    QReadWriteLock m_lock;
    QStringList m_channelChosen;
    bool m_channelSubtitle;
    QString m_channelSubLang;
    QString m_channelQuality;
    int m_channelNext;
    QString m_speedText;
    QString m_etaText;
    qint64 m_fileSize;
    QTimer *m_timer_progress;
    QTimer *m_timer_autoredl;
    QTimer *m_timer_autoreparsed;
    int m_autoredlCount;
    int m_autoreparsedCount;
    int m_lastSpeed;
    bool m_ownUrlReadded;

    void setUrl(const QString &url, bool isList);
    void setInfo(const DLItemInfo &info);
    QString md5() const;
    void startAnalysis();
    void startDownloadAndShow();
    void pauseDownload();
    void pauseAnalysis();
    void resumeDownload();
    void resumeQueued();
    void resumeAnalysis();
    void retryNow();
    void stopItem();
    void deleteItem();
    // The user took the item out of the list: deleteItem(), and every tool
    // of it told to end. Returns what its download left in the cache (its
    // working files and its item folder), to go once those tools have ended,
    // unless another item or row of its link still needs it.
    RemovedDownload deleteWithLeftovers();
    DLItemInfo *takeFileInfo();
    // The working files the finished download left in the cache, for the
    // history to remove once the finish is written; what no one takes, the
    // driver removes itself.
    QStringList takeCachedFiles();
    // Writes the current progress and choices into the item's history row.
    void saveProgress();
    int currentSpeed() const;
    int currentProgress();
    // Why the item failed when its tool could not say it; empty otherwise.
    QString errorText() const;
    // A download that failed on a full disk waits, before its countdown,
    // until the disk has more room than it had then.
    bool waitsForSpace() const;
    static int parseSpeed(const QString &speedText);

signals:
    void updateDownload();
    void updateParsed();
    void updateShow(DLItemData *item);
    void updateProgress(DLItemData *item);
    void downloadFinished(DLItemData *item);
    void deleteDataItem(DLItemData *item);
    void dlspeedChange(int value);

public slots:
    void getInfoFinished_slots();
    void getChannelInfoFinished_slots();
    void downloadFinished_slots(void *djson);
    void m_timer_progress_slots();
    void m_timer_autoredl_slots();
    void load_channel_timer_slots();
    void m_timer_autoreparsed_slots();

private:
    void resetItem();
    void createDriver();
    void startDownload();
    void selectFormat(DLJsonData *record);
    void setTargetFolder();
    void applyAnalysis();
    bool askQuality();
    void withdrawSpeed();
    void armAutoRedownload();
    void armAutoReanalysis();
    bool diskStillFull();
    void startCountdown(QTimer *timer, const char *manualMessage);
    bool countdownExpired(QTimer *timer, int &count, int failedState);
    void stopCountdowns();
    void killDriver();
    QStringList workFileStems() const;
    bool chooseEntries();
    void finishExpansion();
    void addChosenEntry();
    void emitQueueChanged();

    QString m_fullDiskFolder;
    qint64 m_freeSpaceAtFailure = 0;
};

Q_DECLARE_METATYPE(DLItemData *)
