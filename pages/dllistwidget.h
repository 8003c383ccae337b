#pragma once

#include <QReadWriteLock>
#include <QWidget>

class DLItemData;
class DLItemWidget;
class DLManagerWidget;
class MyTableItemWidget;
class MyTableListWidget;
class QLabel;
class QTimer;
struct DLItemInfo;

// The Downloading tab: the queue of unfinished items in order of adding. It
// decides when items analyse and download (at most the page's
// countAtSameTime of each at once), shows them in recycled rows, keeps the
// total speed and hands finished items to the Downloaded tab.
class DLListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DLListWidget(DLManagerWidget *page);
    ~DLListWidget() override;

    QWidget *frameWidget;
    MyTableListWidget *tableList;
    bool rowsCreated = false;
    QWidget *emptyView;
    QLabel *emptyPicture;
    QLabel *emptyText;
    QReadWriteLock lock;
    DLItemData *currentItem = nullptr;
    qint64 totalSpeed = 0;
    bool closing = false;
    QTimer *checkTimer;
    bool loading = true;
    int activeCount = 0;

    DLItemData *addItem(const QString &url, bool flag, bool isList);
    void addItemFromRecord(DLItemInfo *record);
    int itemCount() const;
    QList<DLItemData *> items() const;
    // True when an item of the queue (all of them unfinished) has this link.
    bool isUrlQueued(const QString &url) const;
    void startQueuedDownloadsIfLoaded();
    void startQueuedAnalysesIfLoaded();
    void clearClosingAndStartPending();
    void pauseAll();
    void resumeAll();
    void removeAll();
    int stopAllForExit();
    QString totalSpeedText() const;
    static QString speedText(qint64 bytesPerSecond);
    void layoutChildren();
    void applySkin();
    void setEmptyPicture();

public slots:
    void DLItemUpdateDownload_slots();
    void DLItemUpdateParsed_slots();
    void DLItemUpdateShow_slots(DLItemData *itemdata);
    void DLItemUpdateProgress_slots(DLItemData *itemdata);
    void DLItemChangeDLSpeed_slots(int value);
    void DLItemDownloadFinished_slots(DLItemData *itemdata);
    void DLItemDeleteItem_slots(DLItemData *itemdata);
    void m_timer_checkdl_slots();
    void DLItemDeleted_slots(DLItemWidget *row);
    void DLItemClicked_slots(DLItemWidget *row);
    void DLItemRemoveAllItem_slots();
    void DLItempauseAllItem_slots();
    void DLItemresumeAllItem_slots();
    void myTableListWidget_loadDataSingal(MyTableItemWidget *titem);
    // A row paused or resumed its own item.
    void DLItemPaused_slots();
    void DLItemResumed_slots();

private:
    void startQueuedDownloads();
    void startQueuedAnalyses();
    void startQueuedDownloadsUnlessClosing();
    void startQueuedAnalysesUnlessClosing();
    // Runs one scheduler pass: items in startState start until countState
    // holds the page's number of items.
    void startQueued(int countState, int startState, void (DLItemData::*start)());
    int countInState(int state) const;
    DLItemData *createItem();
    void enqueue(DLItemData *item);
    void createRows();
    DLItemWidget *rowOf(DLItemData *item) const;
    void unselect(DLItemData *item);
    void refreshRow(DLItemWidget *row);
    // Takes the item out of the queue and frees it once its signal returns.
    void releaseItem(DLItemData *item);
    void showEmptyIfDone();
    void forgetSpeed(DLItemData *item);

    DLManagerWidget *m_page;
};
