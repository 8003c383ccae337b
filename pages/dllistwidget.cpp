/*
 * Shows the download queue as a list of rows and passes the user's row actions on to the queue
 * this widget owns. Public operations and most slots forward straight to DownloadQueue, while the
 * queue's signals for added, removed, changed and progressed items come back here to add, drop or
 * refresh rows. A fixed pool of DLItemWidget rows is built when the first item arrives, and the
 * table fills a row with an item by emitting loadDataSingal; each row finds its item through
 * dataPtr. currentItem holds the single selected item, and while the queue's closing flag is set,
 * row updates and clicks are ignored.
 */
#include "pages/dllistwidget.h"

#include "download/dlitemdata.h"
#include "download/downloadqueue.h"
#include "pages/dlitemwidget.h"
#include "pages/listframe.h"
#include "pages/pagehost.h"
#include "widgets/skincolormanager.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/pixmapbackground.h"
#include "widgets/uiscale.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

// Number of row widgets built in createRows. Items do not get widgets of their own; the table
// binds items to these rows through dataPtr.
const int poolSize = 30;

} // namespace

// The reference fields bind to the queue's own members, so a write such as loading = true from the
// page changes the queue's state. This only works because queue is declared, and so constructed,
// before them.
DLListWidget::DLListWidget(QWidget *parent)
    : QWidget(parent),
      queue(new DownloadQueue(this)),
      frameWidget(new QWidget(this)),
      tableList(new MyTableListWidget(this)),
      emptyView(new QWidget(this)),
      emptyPicture(new QLabel(emptyView)),
      emptyText(new QLabel(emptyView)),
      totalSpeed(queue->totalSpeed),
      closing(queue->closing),
      checkTimer(queue->checkTimer),
      loading(queue->loading),
      activeCount(queue->activeCount)
{
    // This must match the row height used in createRows and layoutChildren, or the rows would
    // overlap or leave gaps.
    tableList->rowHeight = scaled(90);
    connect(tableList, SIGNAL(loadDataSingal(MyTableItemWidget *)), this,
            SLOT(myTableListWidget_loadDataSingal(MyTableItemWidget *)));
    // The table follows the queue only through these signals. Rows are added, dropped and
    // refreshed here, never by the code that changes the queue.
    connect(queue, &DownloadQueue::itemAdded, this, &DLListWidget::showAddedItem);
    connect(queue, &DownloadQueue::itemRemoved, this, &DLListWidget::forgetRemovedItem);
    connect(queue, &DownloadQueue::allRemoved, this, &DLListWidget::forgetAllItems);
    connect(queue, &DownloadQueue::itemChanged, this, &DLListWidget::DLItemUpdateShow_slots);
    connect(queue, &DownloadQueue::itemProgressed, this, &DLListWidget::DLItemUpdateProgress_slots);
    // The page host is told when every download is done, for example so it can act on its finish
    // setting.
    connect(queue, &DownloadQueue::allFinished, this, [] { PageHost::instance().allDownloadsFinished(); });
    // The list starts empty, so the placeholder shows until showAddedItem hides it.
    emptyView->show();
}

// The queue, a child, frees the items before the rows go.
DLListWidget::~DLListWidget() = default;

QList<DLItemData *> DLListWidget::items() const
{
    return queue->items();
}

int DLListWidget::itemCount() const
{
    return queue->itemCount();
}

void DLListWidget::startQueuedDownloadsIfLoaded()
{
    queue->startQueuedDownloadsIfLoaded();
}

void DLListWidget::startQueuedAnalysesIfLoaded()
{
    queue->startQueuedAnalysesIfLoaded();
}

void DLListWidget::clearClosingAndStartPending()
{
    queue->clearClosingAndStartPending();
}

// ---- adding ----

DLItemData *DLListWidget::addItem(const QString &url, bool, bool isList)
{
    return queue->addItem(url, isList);
}

DLItemData *DLListWidget::addItemFromRecord(DLItemInfo *record)
{
    return queue->addItemFromRecord(*record);
}

void DLListWidget::showAddedItem(DLItemData *item)
{
    // Rows are built once, when the first item is added; rowsCreated keeps later items from
    // building a second pool.
    if (!rowsCreated)
        createRows();
    tableList->appendData(item);
    emptyView->hide();
}

void DLListWidget::forgetRemovedItem(DLItemData *item)
{
    if (currentItem == item) {
        // The selection is dropped before the item leaves the table, so currentItem never points
        // at an item the queue has removed.
        unselect(item);
        currentItem = nullptr;
    }
    tableList->removeData(item);
    // The placeholder comes back only when the last item is gone.
    if (tableList->dataList.isEmpty())
        emptyView->show();
}

void DLListWidget::forgetAllItems()
{
    tableList->clearData();
    currentItem = nullptr;
    emptyView->show();
}

void DLListWidget::createRows()
{
    // This is set first, so createRows runs once even though it is called from the add path.
    rowsCreated = true;
    const int height = scaled(90);
    for (int i = 0; i < poolSize; ++i) {
        auto *row = new DLItemWidget(tableList->contentWidget);
        // Each row starts above the visible area, for example at y = -180 when the height is 90,
        // until updateLayout places it. Width leaves a 10-unit margin on each side.
        row->setGeometry(scaled(10), -2 * height, tableList->width() - scaled(20), height);
        row->layoutItem();
        row->createButtons();
        row->updateStyle();
        connect(row, SIGNAL(deleteitem(DLItemWidget *)), this, SLOT(DLItemDeleted_slots(DLItemWidget *)));
        connect(row, SIGNAL(clickeditem(DLItemWidget *)), this, SLOT(DLItemClicked_slots(DLItemWidget *)));
        connect(row, SIGNAL(signal_removeAllAction()), this, SLOT(DLItemRemoveAllItem_slots()));
        connect(row, SIGNAL(signal_pauseAllAction()), this, SLOT(DLItempauseAllItem_slots()));
        connect(row, SIGNAL(signal_resumeAllAction()), this, SLOT(DLItemresumeAllItem_slots()));
        connect(row, SIGNAL(pauseditem(DLItemWidget *)), this, SLOT(DLItemPaused_slots()));
        connect(row, SIGNAL(resumeditem(DLItemWidget *)), this, SLOT(DLItemResumed_slots()));
        connect(row, &DLItemWidget::progressShown, this, &DLListWidget::progressShown);
        tableList->addItemWidget(row);
    }
    tableList->updateLayout();
}

// ---- rows ----

DLItemWidget *DLListWidget::rowOf(DLItemData *item) const
{
    // A null item gives a null row. Callers check the result, so an item with no bound row is
    // skipped.
    return item ? static_cast<DLItemWidget *>(tableList->getItemWidget(item)) : nullptr;
}

void DLListWidget::unselect(DLItemData *item)
{
    if (DLItemWidget *row = rowOf(item))
        row->setItemSelected(false);
}

void DLListWidget::refreshRow(DLItemWidget *row)
{
    row->refreshFromItem();
    row->loadItemData();
    row->updateProgressText();
}

void DLListWidget::myTableListWidget_loadDataSingal(MyTableItemWidget *titem)
{
    // The table asks for a row to be filled with new data. A row with no item, or any row while
    // the queue is closing, is left as it is.
    if (closing || !titem->dataPtr)
        return;
    auto *row = static_cast<DLItemWidget *>(titem);
    row->updateStyle();
    refreshRow(row);
}

void DLListWidget::DLItemUpdateShow_slots(DLItemData *itemdata)
{
    if (closing)
        return;
    if (DLItemWidget *row = rowOf(itemdata))
        refreshRow(row);
}

void DLListWidget::DLItemUpdateProgress_slots(DLItemData *itemdata)
{
    if (closing)
        return;
    // Progress only redraws the progress text, which costs less than the full refreshRow used for
    // other changes.
    if (DLItemWidget *row = rowOf(itemdata))
        row->updateProgressText();
}

void DLListWidget::DLItemClicked_slots(DLItemWidget *row)
{
    if (closing || !row->dataPtr)
        return;
    auto *item = static_cast<DLItemData *>(row->dataPtr);
    // Only one row is selected at a time: the previous item's row is cleared before the clicked
    // row is marked.
    if (currentItem && currentItem != item)
        unselect(currentItem);
    currentItem = item;
    row->setItemSelected(true);
}

// ---- item signals, handled by the queue ----

void DLListWidget::DLItemUpdateDownload_slots()
{
    queue->itemUpdateDownload();
}

void DLListWidget::DLItemUpdateParsed_slots()
{
    queue->itemUpdateParsed();
}

void DLListWidget::DLItemChangeDLSpeed_slots(int value)
{
    queue->itemChangeSpeed(value);
}

void DLListWidget::DLItemDownloadFinished_slots(DLItemData *itemdata)
{
    queue->itemDownloadFinished(itemdata);
}

void DLListWidget::DLItemDeleteItem_slots(DLItemData *itemdata)
{
    queue->itemDeleteItem(itemdata);
}

void DLListWidget::m_timer_checkdl_slots()
{
    queue->checkNow();
}

void DLListWidget::DLItemDeleted_slots(DLItemWidget *row)
{
    if (closing || !row->dataPtr)
        return;
    auto *item = static_cast<DLItemData *>(row->dataPtr);
    // The selection is cleared before the queue removes the item. currentItem is then reset
    // whichever item was selected, so nothing stays selected after a delete.
    if (currentItem && currentItem != item)
        unselect(currentItem);
    row->setItemSelected(false);
    queue->removeItem(item);
    currentItem = nullptr;
}

// ---- all items ----

void DLListWidget::pauseAll()
{
    queue->pauseAll();
}

void DLListWidget::resumeAll()
{
    queue->resumeAll();
}

void DLListWidget::removeAll()
{
    queue->removeAll();
}

void DLListWidget::DLItemPaused_slots()
{
    queue->itemPaused();
}

void DLListWidget::DLItemResumed_slots()
{
    queue->itemResumed();
}

void DLListWidget::DLItemRemoveAllItem_slots()
{
    removeAll();
}

void DLListWidget::DLItempauseAllItem_slots()
{
    pauseAll();
}

void DLListWidget::DLItemresumeAllItem_slots()
{
    resumeAll();
}

int DLListWidget::stopAllForExit()
{
    return queue->stopAllForExit();
}

// ---- speed ----

QString DLListWidget::totalSpeedText() const
{
    return queue->totalSpeedText();
}

// ---- look ----

void DLListWidget::layoutChildren()
{
    layoutListFrame(size(), frameWidget, tableList, emptyView);
    // Rows keep their current y, which the table manages. Only x, width and height follow the new
    // size before updateLayout places them again.
    for (MyTableItemWidget *row : qAsConst(tableList->itemWidgets)) {
        row->setGeometry(scaled(10), row->y(), tableList->width() - scaled(20), scaled(90));
        row->layoutItem();
    }
    tableList->updateLayout();
    const int pw = scaled(174);
    const int ph = scaled(135);
    // The picture is centred in the placeholder and the text sits 10 units below it. For example,
    // a 400 by 300 view puts the picture at (113, 82) and the text at y = 227, before scaling.
    emptyPicture->setGeometry((emptyView->width() - pw) / 2, (emptyView->height() - ph) / 2, pw, ph);
    emptyText->setGeometry(scaled(10), emptyPicture->y() + ph + scaled(10), emptyView->width() - scaled(20),
                           scaled(40));
}

void DLListWidget::applySkin()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    frameWidget->setStyleSheet("QWidget{border: 1px solid " + skin->getColor("linecolor")
                               + ";border-left:none;border-right:none; border-radius: 0px;background-color:"
                               + skin->getColor("rightbgcolor") + ";}");
    emptyText->setText(tr("No item is downloading, Please paste a link to start downloading."));
    emptyText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    emptyText->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;}")
                                 .arg(scaled(14))
                                 .arg(skin->getColor("txtcolor_main2")));
    tableList->reLoadSkin();
    // Every pooled row is restyled, not only the ones holding items.
    for (MyTableItemWidget *row : qAsConst(tableList->itemWidgets))
        static_cast<DLItemWidget *>(row)->updateStyle();
}

void DLListWidget::setEmptyPicture()
{
    setPixmapBackground(emptyPicture, QPixmap(QStringLiteral(":/images/pc.png")), this);
    emptyPicture->setAutoFillBackground(true);
}
