/*
 * Keeps the finished downloads as heap FinishedItemInfo entries, stored as void pointers in
 * MyTableListWidget's dataList. They are drawn through a pool of 30 FinishedItemWidget rows, made
 * on the first add. The table signals which row must show which entry, and the row is given a
 * copy. The list owns the entries: one removal or remove-all deletes their history rows through
 * DLItemHost's DownloadHistory, drops them from the table and frees them, and the destructor frees
 * the rest. finishedCount decides when the empty view shows, and currentItem tracks the selected
 * entry.
 */
#include "pages/finishedlistwidget.h"

#include "download/dlitemhost.h"
#include "download/history/dliteminfo.h"
#include "download/history/downloadhistory.h"
#include "pages/finisheditemwidget.h"
#include "pages/listframe.h"
#include "pages/rowlook.h"
#include "services/formatting.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/pixmapbackground.h"
#include "widgets/skincolormanager.h"
#include "widgets/uiscale.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace {

// The number of row widgets made once and reused for every entry.
const int rowPoolSize = 30;

} // namespace

FinishedListWidget::FinishedListWidget(QWidget *parent)
    : QWidget(parent)
    , frameWidget(new QWidget(this))
    , tableList(new MyTableListWidget(this))
    , emptyView(new QWidget(this))
    , emptyPicture(new QLabel(emptyView))
    , emptyText(new QLabel(emptyView))
{
    // Matches the row height given in createRows and layoutChildren.
    tableList->rowHeight = scaled(60);
    emptyText->setWordWrap(true);
    connect(tableList, SIGNAL(loadDataSingal(MyTableItemWidget *)), this,
            SLOT(myTableListWidget_loadDataSingal(MyTableItemWidget *)));
    // The empty view stays up until the first entry is added.
    emptyView->show();
}

FinishedListWidget::~FinishedListWidget()
{
    // Removed entries were already deleted, so only those still in the table are freed here.
    qDeleteAll(entries());
}

QList<FinishedItemInfo *> FinishedListWidget::entries() const
{
    QList<FinishedItemInfo *> list;
    // Only FinishedItemInfo pointers are appended to dataList by this class, so each is cast back.
    for (void *data : qAsConst(tableList->dataList))
        list.append(static_cast<FinishedItemInfo *>(data));
    return list;
}

void FinishedListWidget::addFinishedItem(const QString &url, const QString &filePath, const QString &title,
                                         const QString &thumbPath, const QString &duration, const QString &format,
                                         const QString &size, const QString &md5, qint64 rowid,
                                         const QStringList &unsavedSubtitles)
{
    // Rows are made on the first add rather than in the constructor.
    if (!rowsCreated)
        createRows();
    const QFileInfo file(filePath);
    FinishedItemInfo *entry = new FinishedItemInfo;
    entry->url = url;
    entry->filePath = filePath;
    entry->thumbPath = thumbPath;
    entry->title = title;
    entry->duration = duration;
    entry->format = format;
    // A given size string wins; otherwise the file's size on disk is formatted, or 0 when the file
    // is missing.
    entry->size = size.isEmpty() ? formatSize(file.exists() ? file.size() : 0) : size;
    entry->md5 = md5;
    entry->rowid = rowid;
    entry->unsavedSubtitles = unsavedSubtitles;
    // An empty path counts as a missing file.
    entry->fileExists = !filePath.isEmpty() && file.exists();
    tableList->appendData(entry);
    ++finishedCount;
    emptyView->hide();
}

void FinishedListWidget::addFinishedDownload(const DLItemInfo &record)
{
    addFinishedItem(record.url, record.finishfilename, record.name, record.thumb, record.duration, record.extformat,
                    record.size, record.md5, record.rowid, record.unsavedSubtitles);
}

void FinishedListWidget::createRows()
{
    rowsCreated = true;
    for (int k = 0; k < rowPoolSize; ++k) {
        FinishedItemWidget *row = new FinishedItemWidget(tableList->contentWidget);
        // Rows start above the visible area, at y = -180 at scale 1, until the table places them.
        row->setGeometry(scaled(10), -2 * scaled(90), tableList->width() - scaled(20), scaled(60));
        connect(row, SIGNAL(deleteitem(FinishedItemWidget *)), this, SLOT(ItemDeleted_slots(FinishedItemWidget *)));
        connect(row, SIGNAL(clickeditem(FinishedItemWidget *)), this, SLOT(Clickeditem_slots(FinishedItemWidget *)));
        connect(row, SIGNAL(signal_removeAllAction()), this, SLOT(ItemRemoveAllItem_slots()));
        connect(row, SIGNAL(redownloaditem(FinishedItemWidget *)), this,
                SLOT(ItemRedownload_slots(FinishedItemWidget *)));
        tableList->addItemWidget(row);
    }
    tableList->updateLayout();
}

void FinishedListWidget::myTableListWidget_loadDataSingal(MyTableItemWidget *titem)
{
    // Pool rows with no entry are left as they are.
    if (titem->dataPtr)
        static_cast<FinishedItemWidget *>(titem)->setItemData(*static_cast<FinishedItemInfo *>(titem->dataPtr));
}

void FinishedListWidget::unselectCurrent(const FinishedItemInfo *except)
{
    // Passing the entry about to be selected skips deselecting it when it is clicked again.
    if (!currentItem || currentItem == except)
        return;
    if (MyTableItemWidget *row = tableList->getItemWidget(currentItem))
        row->setItemSelected(false);
}

void FinishedListWidget::Clickeditem_slots(FinishedItemWidget *item)
{
    FinishedItemInfo *entry = static_cast<FinishedItemInfo *>(item->dataPtr);
    if (!entry)
        return;
    unselectCurrent(entry);
    currentItem = entry;
    item->setItemSelected(true);
}

void FinishedListWidget::ItemDeleted_slots(FinishedItemWidget *item)
{
    if (FinishedItemInfo *entry = static_cast<FinishedItemInfo *>(item->dataPtr))
        removeEntry(entry);
}

void FinishedListWidget::deleteHistoryRow(const FinishedItemInfo &entry)
{
    DLItemHost::instance().history().removeFinished(entry.rowid, entry.url, entry.filePath);
}

void FinishedListWidget::removeEntry(FinishedItemInfo *entry)
{
    // A pointer not in the list, such as one already removed, is ignored.
    if (!tableList->dataList.contains(entry))
        return;
    // The history row is deleted by rowid, URL and path before the entry is freed; the file on
    // disk stays.
    deleteHistoryRow(*entry);
    --finishedCount;
    unselectCurrent(entry);
    // The row showing the entry is deselected before the data goes, so a recycled row carries no
    // highlight.
    if (MyTableItemWidget *row = tableList->getItemWidget(entry))
        row->setItemSelected(false);
    tableList->removeData(entry);
    // Selection is cleared even when the removed entry was not the current one.
    currentItem = nullptr;
    // After this the caller's pointer is dangling, as redownloadRequested warns.
    delete entry;
    if (finishedCount <= 0)
        emptyView->show();
    emit countChanged();
}

void FinishedListWidget::ItemRemoveAllItem_slots()
{
    // Taken before clearData, because entries() reads dataList.
    const QList<FinishedItemInfo *> all = entries();
    QList<DownloadHistory::FinishedEntry> rows;
    for (const FinishedItemInfo *entry : all)
        rows.append({entry->rowid, entry->url, entry->filePath});
    // All history rows go in one call.
    DLItemHost::instance().history().removeFinished(rows);
    tableList->clearData();
    // The entries are freed only after the table has dropped them.
    qDeleteAll(all);
    currentItem = nullptr;
    finishedCount = 0;
    emit countChanged();
    emptyView->show();
}

void FinishedListWidget::ItemRedownload_slots(FinishedItemWidget *item)
{
    if (FinishedItemInfo *entry = static_cast<FinishedItemInfo *>(item->dataPtr))
        emit redownloadRequested(entry);
}

void FinishedListWidget::layoutChildren()
{
    layoutListFrame(size(), frameWidget, tableList, emptyView);
    // Rows are resized and laid out before the table's own layout pass.
    for (MyTableItemWidget *row : qAsConst(tableList->itemWidgets)) {
        row->resize(tableList->width() - scaled(20), scaled(60));
        row->layoutItem();
    }
    tableList->updateLayout();
    const int pictureW = scaled(99);
    const int pictureH = scaled(134);
    // Centers the picture in the empty view.
    emptyPicture->setGeometry((emptyView->width() - pictureW) / 2, (emptyView->height() - pictureH) / 2, pictureW,
                              pictureH);
    emptyText->setGeometry(scaled(10), emptyPicture->y() + emptyPicture->height() + scaled(10),
                           emptyView->width() - scaled(20), scaled(40));
}

void FinishedListWidget::applySkin()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    frameWidget->setStyleSheet(
        QStringLiteral("QWidget{border: 1px solid %1; border-left:none;border-right:none; border-radius: 0px;}")
            .arg(skin->getColor("linecolor")));
    tableList->reLoadSkin();
    for (MyTableItemWidget *row : qAsConst(tableList->itemWidgets))
        static_cast<FinishedItemWidget *>(row)->initItemUI();
    emptyText->setText(tr("No item had downloaded, Please paste a link to start downloading."));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setStyleSheet(rowLabelStyle(scaled(14), QStringLiteral("txtcolor_main2")));
}

void FinishedListWidget::setEmptyPicture()
{
    setPixmapBackground(emptyPicture, QPixmap(QStringLiteral(":/images/file1.png")), this);
    emptyPicture->setAutoFillBackground(true);
}
