#include "pages/dllistwidget.h"

#include "download/dlitemdata.h"
#include "pages/dlitemwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishedlistwidget.h"
#include "pages/pagehost.h"
#include "services/processvalues.h"
#include "widgets/skincolormanager.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/pixmapbackground.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

const int poolSize = 30;
const int checkIntervalMs = 60000;
// Items whose md5 is this short have not been analysed and have no row to save.
const int unanalysedMd5Length = 10;

int scaled(int value)
{
    return static_cast<int>(value * uiScaleFactor);
}

} // namespace

DLListWidget::DLListWidget(DLManagerWidget *page)
    : QWidget(page),
      frameWidget(new QWidget(this)),
      tableList(new MyTableListWidget(this)),
      emptyView(new QWidget(this)),
      emptyPicture(new QLabel(emptyView)),
      emptyText(new QLabel(emptyView)),
      checkTimer(new QTimer),
      m_page(page)
{
    tableList->rowHeight = scaled(90);
    connect(tableList, SIGNAL(loadDataSingal(MyTableItemWidget *)), this,
            SLOT(myTableListWidget_loadDataSingal(MyTableItemWidget *)));
    connect(checkTimer, SIGNAL(timeout()), this, SLOT(m_timer_checkdl_slots()));
    emptyView->show();
}

DLListWidget::~DLListWidget()
{
    delete checkTimer;
    for (DLItemData *item : items())
        delete item;
}

QList<DLItemData *> DLListWidget::items() const
{
    QList<DLItemData *> queue;
    queue.reserve(tableList->dataList.size());
    for (void *data : tableList->dataList)
        queue << static_cast<DLItemData *>(data);
    return queue;
}

int DLListWidget::itemCount() const
{
    return tableList->dataList.size();
}

bool DLListWidget::isUrlQueued(const QString &url) const
{
    for (void *data : tableList->dataList) {
        if (static_cast<DLItemData *>(data)->m_info->url == url)
            return true;
    }
    return false;
}

// ---- scheduler ----

int DLListWidget::countInState(int state) const
{
    int count = 0;
    for (void *data : tableList->dataList) {
        if (static_cast<DLItemData *>(data)->m_state == state)
            ++count;
    }
    return count;
}

void DLListWidget::startQueued(int countState, int startState, void (DLItemData::*start)())
{
    if (tableList->dataList.isEmpty())
        return;
    const int limit = m_page->countAtSameTime;
    const QList<DLItemData *> queue = items();
    int running = countInState(countState);
    for (DLItemData *item : queue) {
        if (running >= limit)
            return;
        if (item->m_state == startState && tableList->dataList.contains(item)) {
            (item->*start)();
            // Counted afresh: a start can run a nested pass through the item's signals.
            running = countInState(countState);
        }
    }
}

void DLListWidget::startQueuedDownloads()
{
    startQueued(DL_Downloading, DL_WaitDownload, &DLItemData::startDownloadAndShow);
}

void DLListWidget::startQueuedAnalyses()
{
    startQueued(DL_Parsing, DL_WaitParse, &DLItemData::startAnalysis);
}

void DLListWidget::startQueuedDownloadsUnlessClosing()
{
    if (!closing)
        startQueuedDownloads();
}

void DLListWidget::startQueuedAnalysesUnlessClosing()
{
    if (!closing)
        startQueuedAnalyses();
}

void DLListWidget::startQueuedDownloadsIfLoaded()
{
    if (!loading)
        startQueuedDownloadsUnlessClosing();
}

void DLListWidget::startQueuedAnalysesIfLoaded()
{
    if (!loading)
        startQueuedAnalysesUnlessClosing();
}

void DLListWidget::clearClosingAndStartPending()
{
    closing = false;
    startQueuedAnalysesIfLoaded();
    startQueuedDownloadsIfLoaded();
}

// ---- adding ----

DLItemData *DLListWidget::createItem()
{
    if (!rowsCreated)
        createRows();
    auto *item = new DLItemData;
    connect(item, SIGNAL(updateDownload()), this, SLOT(DLItemUpdateDownload_slots()));
    connect(item, SIGNAL(updateParsed()), this, SLOT(DLItemUpdateParsed_slots()));
    connect(item, SIGNAL(updateShow(DLItemData *)), this, SLOT(DLItemUpdateShow_slots(DLItemData *)));
    connect(item, SIGNAL(updateProgress(DLItemData *)), this, SLOT(DLItemUpdateProgress_slots(DLItemData *)));
    connect(item, SIGNAL(dlspeedChange(int)), this, SLOT(DLItemChangeDLSpeed_slots(int)));
    connect(item, SIGNAL(downloadFinished(DLItemData *)), this, SLOT(DLItemDownloadFinished_slots(DLItemData *)));
    connect(item, SIGNAL(deleteDataItem(DLItemData *)), this, SLOT(DLItemDeleteItem_slots(DLItemData *)));
    return item;
}

void DLListWidget::enqueue(DLItemData *item)
{
    tableList->appendData(item);
    ++activeCount;
    if (!checkTimer->isActive())
        checkTimer->start(checkIntervalMs);
    emptyView->hide();
    if (!loading)
        startQueuedAnalysesUnlessClosing();
}

DLItemData *DLListWidget::addItem(const QString &url, bool, bool isList)
{
    DLItemData *item = createItem();
    item->setUrl(url, isList);
    enqueue(item);
    return item;
}

void DLListWidget::addItemFromRecord(DLItemInfo *record)
{
    DLItemData *item = createItem();
    item->setUrl(record->url, false);
    item->setInfo(*record);
    enqueue(item);
}

void DLListWidget::createRows()
{
    rowsCreated = true;
    const int height = scaled(90);
    for (int i = 0; i < poolSize; ++i) {
        auto *row = new DLItemWidget(tableList->contentWidget);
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
        connect(row, &DLItemWidget::progressShown, m_page, &DLManagerWidget::updateStatusInfo);
        tableList->addItemWidget(row);
    }
    tableList->updateLayout();
}

// ---- rows ----

DLItemWidget *DLListWidget::rowOf(DLItemData *item) const
{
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
    if (DLItemWidget *row = rowOf(itemdata))
        row->updateProgressText();
}

void DLListWidget::DLItemClicked_slots(DLItemWidget *row)
{
    if (closing || !row->dataPtr)
        return;
    auto *item = static_cast<DLItemData *>(row->dataPtr);
    if (currentItem && currentItem != item)
        unselect(currentItem);
    currentItem = item;
    row->setItemSelected(true);
}

// ---- item signals ----

void DLListWidget::DLItemUpdateDownload_slots()
{
    if (closing)
        return;
    if (!loading)
        startQueuedDownloads();
    m_page->updateStatusInfo();
}

void DLListWidget::DLItemUpdateParsed_slots()
{
    if (!closing && !loading)
        startQueuedAnalyses();
}

void DLListWidget::DLItemChangeDLSpeed_slots(int value)
{
    if (closing)
        return;
    totalSpeed = qMax<qint64>(0, totalSpeed + value);
}

void DLListWidget::forgetSpeed(DLItemData *item)
{
    totalSpeed = qMax<qint64>(0, totalSpeed - item->m_lastSpeed);
    item->m_lastSpeed = 0;
}

void DLListWidget::releaseItem(DLItemData *item)
{
    if (currentItem == item)
        currentItem = nullptr;
    tableList->removeData(item);
    --activeCount;
    // The item may still be inside one of its own signals.
    item->disconnect(this);
    item->deleteLater();
}

void DLListWidget::showEmptyIfDone()
{
    if (!tableList->dataList.isEmpty())
        return;
    checkTimer->stop();
    emptyView->show();
}

void DLListWidget::DLItemDownloadFinished_slots(DLItemData *itemdata)
{
    if (closing)
        return;
    const DLItemInfo *record = itemdata->takeFileInfo();
    m_page->finishedListWidget->addFinishedItem(record->url, record->finishfilename, record->name, record->thumb,
                                                record->duration, record->extformat, record->size, itemdata->md5(),
                                                record->rowid);
    if (record->rowid > 0) {
        m_page->execSql({"UPDATE dldata set finishfilename=?,name=?,thumb=?,duration=?,size=?,extformat=?,"
                         "isfinished='1' WHERE rowid=?",
                         {record->finishfilename, record->name, record->thumb, record->duration, record->size,
                          record->extformat, record->rowid}});
    }
    if (currentItem == itemdata)
        unselect(itemdata);
    itemdata->stopItem();
    releaseItem(itemdata);
    m_page->updateStatusInfo();
    if (tableList->dataList.isEmpty()) {
        showEmptyIfDone();
        PageHost::instance().allDownloadsFinished();
    }
}

void DLListWidget::DLItemDeleteItem_slots(DLItemData *itemdata)
{
    if (closing)
        return;
    if (currentItem == itemdata)
        unselect(itemdata);
    itemdata->deleteItem();
    forgetSpeed(itemdata);
    releaseItem(itemdata);
    m_page->updateStatusInfo();
    showEmptyIfDone();
    if (!loading)
        startQueuedDownloadsUnlessClosing();
}

void DLListWidget::DLItemDeleted_slots(DLItemWidget *row)
{
    if (closing || !row->dataPtr)
        return;
    auto *item = static_cast<DLItemData *>(row->dataPtr);
    if (currentItem && currentItem != item)
        unselect(currentItem);
    item->deleteItem();
    forgetSpeed(item);
    row->setItemSelected(false);
    releaseItem(item);
    currentItem = nullptr;
    m_page->updateStatusInfo();
    showEmptyIfDone();
}

void DLListWidget::m_timer_checkdl_slots()
{
    if (closing || loading)
        return;
    startQueuedDownloads();
    if (!closing && !loading)
        startQueuedAnalyses();
}

// ---- all items ----

void DLListWidget::pauseAll()
{
    for (DLItemData *item : items()) {
        item->pauseDownload();
        item->pauseAnalysis();
    }
    activeCount = 0;
    m_page->updateStatusInfo();
}

void DLListWidget::resumeAll()
{
    for (DLItemData *item : items()) {
        item->resumeDownload();
        item->resumeAnalysis();
        item->retryNow();
    }
    activeCount = itemCount();
    m_page->updateStatusInfo();
}

void DLListWidget::removeAll()
{
    const QList<DLItemData *> queue = items();
    for (DLItemData *item : queue) {
        item->deleteItem();
        forgetSpeed(item);
        item->disconnect(this);
        item->deleteLater();
    }
    tableList->clearData();
    currentItem = nullptr;
    showEmptyIfDone();
    activeCount = 0;
    m_page->updateStatusInfo();
}

void DLListWidget::DLItemPaused_slots()
{
    --activeCount;
    m_page->updateStatusInfo();
}

void DLListWidget::DLItemResumed_slots()
{
    ++activeCount;
    m_page->updateStatusInfo();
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

// Every unfinished item stops, also one still analysing; only analysed ones
// have a row to save their progress into.
int DLListWidget::stopAllForExit()
{
    closing = true;
    for (DLItemData *item : items()) {
        if (item->m_state == DL_Finished)
            continue;
        if (item->md5().size() > unanalysedMd5Length)
            m_page->execSql(item->refreshSaveSql());
        item->stopItem();
    }
    return 0;
}

// ---- speed ----

QString DLListWidget::speedText(qint64 bytesPerSecond)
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

QString DLListWidget::totalSpeedText() const
{
    return speedText(totalSpeed);
}

// ---- look ----

void DLListWidget::layoutChildren()
{
    const int w = width();
    const int h = height();
    frameWidget->setGeometry(0, 0, w, h);
    tableList->setGeometry(1, 1, w - 2, h - 2);
    tableList->resizeList();
    for (MyTableItemWidget *row : qAsConst(tableList->itemWidgets)) {
        row->setGeometry(scaled(10), row->y(), tableList->width() - scaled(20), scaled(90));
        row->layoutItem();
    }
    tableList->updateLayout();
    emptyView->setGeometry(scaled(5), scaled(5), w - scaled(10), h - scaled(10));
    const int pw = scaled(174);
    const int ph = scaled(135);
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
    for (MyTableItemWidget *row : qAsConst(tableList->itemWidgets))
        static_cast<DLItemWidget *>(row)->updateStyle();
}

void DLListWidget::setEmptyPicture()
{
    setPixmapBackground(emptyPicture, QPixmap(QStringLiteral(":/images/pc.png")), this);
    emptyPicture->setAutoFillBackground(true);
}
