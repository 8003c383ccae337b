#pragma once

#include <QReadWriteLock>
#include <QWidget>

class DLItemData;
class DLItemWidget;
class DownloadQueue;
class MyTableItemWidget;
class MyTableListWidget;
class QLabel;
class QTimer;
struct DLItemInfo;

// The Downloading tab: shows the download queue (DownloadQueue, which it
// owns) in recycled rows, keeps the selection and hands the user's wishes to
// the queue. Its operations and slots are the queue's, under the tab's names.
class DLListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DLListWidget(QWidget *parent);
    ~DLListWidget() override;

    DownloadQueue *const queue;
    QWidget *frameWidget;
    MyTableListWidget *tableList;
    bool rowsCreated = false;
    QWidget *emptyView;
    QLabel *emptyPicture;
    QLabel *emptyText;
    QReadWriteLock lock;
    DLItemData *currentItem = nullptr;
    // The queue's state under the tab's names.
    qint64 &totalSpeed;
    bool &closing;
    QTimer *const checkTimer;
    bool &loading;
    int &activeCount;

    // nullptr when the queue refused the link (DownloadQueue::addItem).
    DLItemData *addItem(const QString &url, bool flag, bool isList);
    DLItemData *addItemFromRecord(DLItemInfo *record);
    int itemCount() const;
    QList<DLItemData *> items() const;
    void startQueuedDownloadsIfLoaded();
    void startQueuedAnalysesIfLoaded();
    void clearClosingAndStartPending();
    void pauseAll();
    void resumeAll();
    void removeAll();
    int stopAllForExit();
    QString totalSpeedText() const;
    void layoutChildren();
    void applySkin();
    void setEmptyPicture();

signals:
    // A row showed new progress: the page redraws its status line.
    void progressShown();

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
    void showAddedItem(DLItemData *item);
    void forgetRemovedItem(DLItemData *item);
    void forgetAllItems();
    void createRows();
    DLItemWidget *rowOf(DLItemData *item) const;
    void unselect(DLItemData *item);
    void refreshRow(DLItemWidget *row);
};
