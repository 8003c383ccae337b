/*
 * Shows a long list of opaque data pointers through a small pool of row widgets that are reused as
 * the list scrolls. A content widget inside a viewport is made as tall as all rows together and
 * moved up by the scroll position. Each row sits at its item's place in it. When scrolling passes
 * a margin, the top row moves to the bottom, or the bottom row to the top, and is rebound;
 * loadDataSingal asks the owner to fill a row. A read-write lock guards dataList and the pool
 * order. A scroll-bar value change that the list causes while it holds the lock is dropped.
 * appendData lays the list out again unless holdLayout is in force, until releaseLayout.
 */
#include "widgets/mytablelistwidget.h"

#include "services/processvalues.h"
#include "widgets/skincolormanager.h"
#include "widgets/mytableitemwidget.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Rows kept above the visible area while scrolling.
const int kRowsAbove = 3;

// reLoadSkin joins these rules into the bar's style sheet: a thin bar with no arrows and a
// transparent track.
const char *const kScrollBarRules[] = {
    "QScrollBar:vertical {border:0px;background:transparent;width: 10px;margin-top:0px; "
    "margin-bottom:0px;margin-left:0px;margin-right:0px;}",
    "QScrollBar::handle:vertical {background: #b6ced6; min-height: 50px;}",
    "QScrollBar::add-line:vertical {border: 0px;background:transparent;height: 10px;"
    "subcontrol-position: bottom;subcontrol-origin: margin;}",
    "QScrollBar::sub-line:vertical {border: 0px;background:transparent;height: 10px;"
    "subcontrol-position: top;subcontrol-origin: margin;}",
    "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical {border: 0px;width: 0px;"
    "height: 0px;background: transparent;}",
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {background: transparent;}",
};

} // namespace

MyTableListWidget::MyTableListWidget(QWidget *parent)
    : QWidget(parent)
    , viewport(new QWidget(this))
    , contentWidget(new QWidget(viewport))
    , scrollBar(new QScrollBar(viewport))
{
    // A 1 by 1 rect at (-10,-10), out of view until the first layout.
    contentWidget->setGeometry(QRect(QPoint(-10, -10), QPoint(-10, -10)));
    // Rows sit at fixed places from the top: growing the list repaints only what comes into view.
    contentWidget->setAttribute(Qt::WA_StaticContents);
    scrollBar->setOrientation(Qt::Vertical);
    scrollBar->setPageStep(1);
    scrollBar->setMaximum(1);
    scrollBar->setMinimum(0);
    scrollBar->setValue(0);
    scrollBar->hide();
    connect(scrollBar, SIGNAL(sliderReleased()), this, SLOT(scrollBar_verticalReleased()));
    connect(scrollBar, SIGNAL(actionTriggered(int)), this, SLOT(scrollBar_actionTriggered(int)));
    // Dragging or clicking the bar reaches the content only through valueChanged.
    connect(scrollBar, SIGNAL(valueChanged(int)), this, SLOT(scrollBar_valueChange(int)));
}

void MyTableListWidget::addItemWidget(MyTableItemWidget *row)
{
    // New rows start unbound, so the next layout binds them to items.
    row->dataPtr = nullptr;
    row->dataIndex = -1;
    itemWidgets.append(row);
}

void MyTableListWidget::appendData(void *data)
{
    lock.lockForWrite();
    dataList.append(data);
    lock.unlock();
    // While the layout is held, appends only grow the list; releaseLayout then lays it out once
    // for all of them.
    if (!m_layoutHeld)
        layoutItems();
}

void MyTableListWidget::holdLayout()
{
    m_layoutHeld = true;
}

void MyTableListWidget::releaseLayout()
{
    m_layoutHeld = false;
    layoutItems();
}

void MyTableListWidget::removeData(void *data)
{
    lock.lockForWrite();
    // Rows from the removed item's row to the end of the pool are unbound and hidden, and
    // layoutItems then rebinds them to the items that now fill those places. When the item has no
    // row, from stays 0 and every row is rebound.
    int from = 0;
    for (int k = 0; k < itemWidgets.size(); ++k) {
        if (itemWidgets.at(k)->dataPtr == data) {
            from = k;
            break;
        }
    }
    // removeOne drops only the first matching pointer.
    dataList.removeOne(data);
    for (int k = from; k < itemWidgets.size(); ++k) {
        unbindRow(itemWidgets.at(k));
        itemWidgets.at(k)->hide();
    }
    lock.unlock();

    // Layout moves the view to the first pool row's place; the earlier position is set back
    // afterwards.
    const int position = scrollBar->value();
    layoutItems();
    // While the bar is shown its value-changed signal scrolls back there.
    scrollBar->setValue(qAbs(position));
}

void MyTableListWidget::clearData()
{
    lock.lockForWrite();
    // Rows are unbound and hidden but stay in the pool for new data.
    dataList.clear();
    for (MyTableItemWidget *row : qAsConst(itemWidgets)) {
        row->hide();
        unbindRow(row);
        row->setItemSelected(false);
    }
    lock.unlock();
    scrollBar->hide();
}

MyTableItemWidget *MyTableListWidget::getItemWidget(void *data)
{
    // Gives the pool row bound to data, or null when no row shows it.
    QWriteLocker locker(&lock);
    for (MyTableItemWidget *row : qAsConst(itemWidgets)) {
        if (row->dataPtr == data)
            return row;
    }
    return nullptr;
}

void MyTableListWidget::updateLayout()
{
    layoutItems();
}

void MyTableListWidget::placeViewportAndScrollBar()
{
    viewport->setGeometry(0, 1, width() - 1, height() - 2);
    // The width is truncated: at a factor of 1.5 the bar is 7 pixels wide.
    const int barWidth = static_cast<int>(5 * uiScaleFactor);
    scrollBar->setGeometry(viewport->width() - barWidth, 0, barWidth, viewport->height());
}

void MyTableListWidget::updateScrollBar(int contentHeight, int viewportHeight, int position)
{
    // The top of the range is the scroll distance. With a row height of 30, 20 items and a
    // 200-high viewport, it is 600 - 200 = 400.
    scrollBar->setRange(0, contentHeight - viewportHeight);
    scrollBar->setPageStep(viewportHeight);
    // setValue emits valueChanged. That reaches scrollContent while the caller holds the lock, and
    // it is dropped there.
    if (scrollBar->value() != position)
        scrollBar->setValue(position);
    // A bar appears only for content more than twice the visible height.
    scrollBar->setVisible(contentHeight > 2 * viewportHeight);
}

void MyTableListWidget::bindRow(MyTableItemWidget *row, int index)
{
    assignRow(row, index);
    emit loadDataSingal(row);
}

// Binds without loading the row's look; the caller emits loadDataSingal.
void MyTableListWidget::assignRow(MyTableItemWidget *row, int index)
{
    row->dataIndex = index;
    // index must lie inside dataList.
    row->dataPtr = dataList.at(index);
    row->show();
}

void MyTableListWidget::unbindRow(MyTableItemWidget *row)
{
    row->dataPtr = nullptr;
    row->dataIndex = -1;
}

void MyTableListWidget::layoutItems()
{
    QWriteLocker locker(&lock);
    placeViewportAndScrollBar();
    if (itemWidgets.isEmpty())
        return;

    const int viewportHeight = viewport->height();
    // The first pool row decides the top item, so a layout keeps the current scroll place. An
    // unbound first row, with index -1, starts at item 0.
    const int first = qMax(0, itemWidgets.first()->dataIndex);
    const int offset = rowHeight * first;
    // The content is at least as tall as the viewport, so a short list still fills it.
    const int contentHeight = qMax(viewportHeight, rowHeight * dataList.size());
    contentWidget->setGeometry(0, -offset, width(), contentHeight);
    updateScrollBar(contentHeight, viewportHeight, offset);

    // Rows are placed one row height apart from the first item down. Bound rows keep their data
    // and only move; an unbound row k gets item first + k. For example, with first 5 and a row
    // height of 30, row k goes to y 150 + 30k.
    for (int k = 0; k < itemWidgets.size() && first + k < dataList.size(); ++k) {
        MyTableItemWidget *row = itemWidgets.at(k);
        row->move(row->x(), offset + k * rowHeight);
        row->show();
        if (!row->dataPtr)
            bindRow(row, first + k);
    }
    // Rows still unbound, because the pool is larger than the data, are hidden.
    for (MyTableItemWidget *row : qAsConst(itemWidgets)) {
        if (!row->dataPtr)
            row->hide();
    }
}

void MyTableListWidget::resizeList()
{
    QWriteLocker locker(&lock);
    placeViewportAndScrollBar();
}

void MyTableListWidget::reLoadSkin()
{
    QString sheet;
    for (const char *rule : kScrollBarRules)
        sheet += QLatin1String("\t\t\t\t\t\t") + QLatin1String(rule);
    scrollBar->setStyleSheet(sheet);

    QPalette palette = contentWidget->palette();
    // auto-fill is needed for the palette brush, taken from the skin's rightbgcolor, to be
    // painted.
    palette.setBrush(QPalette::Window,
                     QBrush(QColor(SkinColorManager::getInstance()->getColor(QStringLiteral("rightbgcolor")))));
    contentWidget->setPalette(palette);
    contentWidget->setAutoFillBackground(true);
}

bool MyTableListWidget::recycleFirstRowToEnd(int position)
{
    MyTableItemWidget *first = itemWidgets.first();
    const int poolSize = itemWidgets.size();
    const int count = dataList.size();
    // No move when the pool already reaches the last item, or when the top row is still within
    // kRowsAbove rows above the view. For example, with a row height of 30, a first row at y 0 and
    // position 100: 100 > 90, so the row moves.
    if (poolSize + first->dataIndex >= count || position - first->y() <= kRowsAbove * rowHeight)
        return false;
    itemWidgets.removeFirst();
    itemWidgets.append(first);
    // The row jumps down by the pool's height, just below the last row: a pool of 10 rows of
    // height 30 moves it 300 pixels.
    first->move(first->x(), first->y() + poolSize * rowHeight);
    // It takes the item one pool length after its old one, capped at the last item.
    assignRow(first, qMin(poolSize + first->dataIndex, count - 1));
    return true;
}

bool MyTableListWidget::recycleLastRowToFront(int position, int delta)
{
    MyTableItemWidget *first = itemWidgets.first();
    MyTableItemWidget *last = itemWidgets.last();
    const int poolSize = itemWidgets.size();
    // No move when there is no delta, when the top row is unbound or already shows item 0, when
    // the bound bottom row's item lies within the first pool-size items, or when the view is
    // kRowsAbove rows or more below the top row.
    if (delta == 0 || first->dataIndex <= 0 || (last->dataIndex != -1 && last->dataIndex < poolSize)
        || position - first->y() >= kRowsAbove * rowHeight)
        return false;
    itemWidgets.removeLast();
    itemWidgets.prepend(last);
    // The row is placed one row above the current top row and gets the item before that row's
    // item.
    last->move(last->x(), first->y() - rowHeight);
    assignRow(last, qMax(first->dataIndex - 1, 0));
    return true;
}

void MyTableListWidget::scrollContent(int delta)
{
    // Only tried: a value change that the list itself makes lands here while
    // the lock is held and must not scroll a second time.
    if (!lock.tryLockForWrite())
        return;
    // Unlike in layoutItems, the content here is exactly as tall as all rows; a list no taller
    // than the viewport does not scroll.
    const int total = dataList.size() * rowHeight;
    const int viewportHeight = viewport->height();
    if (total <= viewportHeight || itemWidgets.isEmpty()) {
        lock.unlock();
        return;
    }

    // For example, with total 600, a viewport of 200, content at -380 and delta -50, the result is
    // -430, clamped to -400, which is the bottom.
    const int newY = qBound(viewportHeight - total, contentWidget->y() + delta, 0);
    contentWidget->setGeometry(0, newY, width(), total);
    const int position = -newY;
    updateScrollBar(total, viewportHeight, position);

    // A jump of n rows recycles n rows in one call. The pool turns in order, so
    // only the last pool-size rows moved show their final items: only they load.
    const int steps = qAbs(delta) / rowHeight;
    QList<MyTableItemWidget *> recycled;
    // Up to steps + 1 rows move: with a row height of 30 and delta -100, steps is 3, so at most 4
    // rows move.
    for (int move = 0; move <= steps; ++move) {
        const bool moved = delta < 0 ? recycleFirstRowToEnd(position)
                                     : recycleLastRowToFront(position, delta);
        if (!moved)
            break;
        // After a forward move the recycled row is at the end of the pool; after a backward move
        // it is at the front.
        recycled.append(delta < 0 ? itemWidgets.last() : itemWidgets.first());
    }
    // For example, with a pool of 10 rows and 14 moves, only the moves numbered 4 to 13 are
    // loaded.
    for (int k = qMax(0, recycled.size() - itemWidgets.size()); k < recycled.size(); ++k)
        emit loadDataSingal(recycled.at(k));
    lock.unlock();
}

void MyTableListWidget::wheelEvent(QWheelEvent *event)
{
    const int notch = event->angleDelta().y();
    // Small deltas pass unchanged and larger ones are cut to a fifth: a standard notch of 120
    // scrolls 24 pixels. Rolling up moves the content down.
    scrollContent(qAbs(notch) <= 16 ? notch : notch / 5);
    event->accept();
}

void MyTableListWidget::scrollBar_verticalReleased()
{
}

void MyTableListWidget::scrollBar_actionTriggered(int tag)
{
    Q_UNUSED(tag)
}

void MyTableListWidget::scrollBar_valueChange(int cValue)
{
    // Value changes of a hidden bar never scroll the content.
    if (scrollBar->isHidden())
        return;
    const int y = contentWidget->y();
    // The content's y is minus the bar value, so the difference becomes the delta. For example, a
    // value of 120 with the content at -60 gives -60.
    if (y != -cValue)
        scrollContent(-cValue - y);
}
