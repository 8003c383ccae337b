/*
 * Checks MyTableListWidget's recycling list, where a fixed pool of 30 row widgets over a 450-pixel
 * viewport is rebound to data items as the content scrolls. ListFixture builds the pool, attaches
 * data pointers and records each loadDataSingal emission in bound, so tests can check which items
 * were loaded and in what order. verifyInvariants checks the layout after each scroll, removal or
 * append. Scrolling is driven through scrollContent, wheel events and the scroll bar's value, and
 * the tests expect all three to keep the content offset and bar value in step.
 */
#include "services/processvalues.h"
#include "tests/support/widgettestmain.h"
#include "widgets/skincolormanager.h"
#include "widgets/mytableitemwidget.h"
#include "widgets/mytablelistwidget.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <memory>
#include <vector>

namespace {

// Pixel height of every pooled row; item k sits at y k * 90 in the content widget, so 100 items
// give 9000 pixels of content.
const int kRowHeight = 90;
// Number of row widgets created; no more are added, so at most 30 items are bound at once.
const int kPoolSize = 30;

class CountingRow : public MyTableItemWidget
{
public:
    explicit CountingRow(QWidget *parent)
        : MyTableItemWidget(parent)
    {
    }
    // Only deselection is expected from the list, so a true argument fails the running test;
    // clearData is expected to call this once per row.
    void setItemSelected(bool selected) override
    {
        QVERIFY(!selected);
        ++deselections;
    }
    int deselections = 0;
};

class PaintCounter : public QObject
{
public:
    // Counts Paint events on watched rows without consuming them, so painting still happens
    // normally.
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// A list as the download pages build it: 30 rows of height 90 over a
// viewport of 450 pixels, with `count` data items.
struct ListFixture
{
    // values is sized up front and never resized, so the pointers taken into it below stay valid
    // for the fixture's lifetime.
    explicit ListFixture(int count)
        : values(count)
    {
        list = std::make_unique<MyTableListWidget>(nullptr);
        // A height of 452 gives a 450-pixel viewport placed at y 1, leaving one pixel above and
        // one below.
        list->resize(300, 452);
        list->rowHeight = kRowHeight;
        // Records dataIndex each time the list asks a row to load its item, in emission order.
        QObject::connect(list.get(), &MyTableListWidget::loadDataSingal,
                         [this](MyTableItemWidget *row) { bound.append(row->dataIndex); });
        for (int k = 0; k < kPoolSize; ++k) {
            CountingRow *row = new CountingRow(list->contentWidget);
            row->setGeometry(0, 0, 280, kRowHeight);
            row->layoutItem();
            // Rows are pooled before any data exists, so the first updateLayout has nothing to
            // bind.
            list->addItemWidget(row);
        }
        list->updateLayout();
        list->show();
        for (int i = 0; i < count; ++i) {
            values[i] = i;
            list->dataList.append(&values[i]);
        }
        // This second layout binds data now that dataList is filled; with 100 items it loads items
        // 0 to 29.
        list->updateLayout();
    }

    MyTableItemWidget *row(int k) const { return list->itemWidgets.at(k); }
    int contentY() const { return list->contentWidget->y(); }

    // Bound rows are one run with consecutive indexes, placed by index and
    // showing the pointer of that index; unbound rows are hidden.
    void verifyInvariants() const
    {
        // -1 means no bound row seen yet, -2 that an unbound row was seen, and any other value is
        // the index the next bound row must carry.
        int expected = -1;
        for (MyTableItemWidget *r : list->itemWidgets) {
            if (!r->dataPtr) {
                QVERIFY(r->isHidden());
                expected = -2;
                continue;
            }
            QVERIFY2(expected != -2, "a bound row follows an unbound one");
            if (expected >= 0)
                QCOMPARE(r->dataIndex, expected);
            // The row must show the same pointer dataList holds at its index, which catches stale
            // bindings after removals.
            QCOMPARE(r->dataPtr, list->dataList.at(r->dataIndex));
            QCOMPARE(r->y(), r->dataIndex * kRowHeight);
            QVERIFY(!r->isHidden());
            expected = r->dataIndex + 1;
        }
    }

    // Sends a vertical wheel event at local (50,50) with only an angle delta; positive angles move
    // the content down, toward contentY 0.
    void wheel(int angle)
    {
        QWheelEvent event(QPointF(50, 50), list->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list.get(), &event);
    }

    std::vector<int> values;
    std::unique_ptr<MyTableListWidget> list;
    QList<int> bound;
};

} // namespace

class TestMyTableListWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void constructorState();
    void layoutBindsThePool();
    void recyclingScenario();
    void wheelSteps_data();
    void wheelSteps();
    void fewItemsDoNotScroll();
    void scrollBarThresholds_data();
    void scrollBarThresholds();
    void scrollingStopsAtBothEnds();
    void scrollBarJumpRecyclesManyRows();
    void jumpLoadsEachRowOnceWithItsFinalItem();
    void heldLayoutBindsOnRelease();
    void appendingRepaintsNoShownRow();
    void removeFirstRowRestoresPosition();
    void removeWithHiddenBarStaysAtTop();
    void removeMiddleRowKeepsRowsAbove();
    void clearDataDeselectsEveryRow();
    void getItemWidgetFindsOnlyPooledRows();
    void reLoadSkinStylesBarAndContent();

private:
    QTemporaryDir configHome;
};

void TestMyTableListWidget::initTestCase()
{
    // Points XDG_CONFIG_HOME at a temporary directory so configuration read or written during the
    // tests stays out of the user's own.
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
}

void TestMyTableListWidget::init()
{
    // uiScaleFactor is global; layoutBindsThePool sets 1.4, so each test starts from 1.0.
    uiScaleFactor = 1.0f;
}

void TestMyTableListWidget::constructorState()
{
    MyTableListWidget list(nullptr);
    QCOMPARE(list.contentWidget->parentWidget(), list.viewport);
    QCOMPARE(list.scrollBar->parentWidget(), list.viewport);
    // A QRect built from two equal points is 1x1, here at (-10,-10) before any layout.
    QCOMPARE(list.contentWidget->geometry(), QRect(QPoint(-10, -10), QPoint(-10, -10)));
    QCOMPARE(list.scrollBar->orientation(), Qt::Vertical);
    // An empty list still reports a maximum of 1 while keeping the bar hidden.
    QCOMPARE(list.scrollBar->maximum(), 1);
    QVERIFY(list.scrollBar->isHidden());
    QVERIFY(list.itemWidgets.isEmpty() && list.dataList.isEmpty());
}

void TestMyTableListWidget::layoutBindsThePool()
{
    // Even at scale 1.4 the scroll bar is expected to stay 7 pixels wide, as the geometry check
    // shows.
    uiScaleFactor = 1.4f;
    ListFixture f(100);
    // Content is 100 * 90 = 9000 high, so the bar's range is 9000 - 450 = 8550 with a page step of
    // one viewport.
    QCOMPARE(f.list->viewport->geometry(), QRect(0, 1, 299, 450));
    QCOMPARE(f.list->scrollBar->geometry(), QRect(299 - 7, 0, 7, 450));
    QCOMPARE(f.list->contentWidget->geometry(), QRect(0, 0, 300, 9000));
    QCOMPARE(f.bound.size(), kPoolSize);
    QCOMPARE(f.row(29)->dataIndex, 29);
    QVERIFY(!f.list->scrollBar->isHidden());
    QCOMPARE(f.list->scrollBar->maximum(), 9000 - 450);
    QCOMPARE(f.list->scrollBar->pageStep(), 450);
    f.verifyInvariants();

    // Appending binds nothing new once the pool is full.
    int extra = 100;
    // The 101st item grows the content by one row to 9090 but binds no row, since items 0 to 29
    // still cover the view at the top.
    f.list->appendData(&extra);
    QCOMPARE(f.bound.size(), kPoolSize);
    QCOMPARE(f.list->contentWidget->height(), 9090);
}

void TestMyTableListWidget::recyclingScenario()
{
    ListFixture f(100);
    f.bound.clear();

    // At offset -400 the first visible item is 400 / 90 = 4 and the pool starts at item 2, so the
    // rows that held items 0 and 1 move to the bottom as items 30 and 31 at y 2700 and 2790.
    f.list->scrollContent(-400);
    QCOMPARE(f.contentY(), -400);
    QCOMPARE(f.bound, QList<int>({30, 31}));
    QCOMPARE(f.row(28)->dataIndex, 30);
    QCOMPARE(f.row(28)->y(), 2700);
    QCOMPARE(f.row(29)->dataIndex, 31);
    QCOMPARE(f.row(29)->y(), 2790);
    QCOMPARE(f.row(0)->dataIndex, 2);
    QCOMPARE(f.row(0)->y(), 180);
    QCOMPARE(f.list->scrollBar->value(), 400);
    f.verifyInvariants();

    f.bound.clear();
    // Back at -200 item 2 is first visible; the two bottom rows are recycled back up, item 1
    // loaded before item 0, returning row 0 to y 0.
    f.list->scrollContent(200);
    QCOMPARE(f.contentY(), -200);
    QCOMPARE(f.bound, QList<int>({1, 0}));
    QCOMPARE(f.row(0)->dataIndex, 0);
    QCOMPARE(f.row(0)->y(), 0);
    QCOMPARE(f.row(1)->dataIndex, 1);
    QCOMPARE(f.row(1)->y(), 90);
    f.verifyInvariants();
}

void TestMyTableListWidget::wheelSteps_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("shift");
    // The sign is kept, an angle of 16 moves the content further than 17 does, and -121 gives the
    // same 24 pixels as 120 in the other direction.
    QTest::newRow("16 scrolls 16") << 16 << 16;
    QTest::newRow("17 scrolls 3") << 17 << 3;
    QTest::newRow("120 scrolls 24") << 120 << 24;
    QTest::newRow("-16 scrolls -16") << -16 << -16;
    QTest::newRow("-121 scrolls -24") << -121 << -24;
}

void TestMyTableListWidget::wheelSteps()
{
    QFETCH(int, angle);
    QFETCH(int, shift);
    ListFixture f(100);
    // Starting at -1000 leaves room in both directions, so no wheel shift is clamped.
    f.list->scrollContent(-1000);
    f.wheel(angle);
    QCOMPARE(f.contentY(), -1000 + shift);
    QCOMPARE(f.list->scrollBar->value(), 1000 - shift);
    f.verifyInvariants();
}

void TestMyTableListWidget::fewItemsDoNotScroll()
{
    ListFixture f(3);
    // Only three items exist, so rows 3 to 29 stay hidden and unbound.
    for (int k = 3; k < kPoolSize; ++k)
        QVERIFY(f.row(k)->isHidden());
    // Neither the wheel nor scrollContent moves content shorter than the viewport, which is kept
    // at least 450 high.
    f.wheel(-120);
    f.list->scrollContent(-300);
    QCOMPARE(f.contentY(), 0);
    QCOMPARE(f.list->contentWidget->height(), 450);
    QVERIFY(f.list->scrollBar->isHidden());
    f.verifyInvariants();
}

void TestMyTableListWidget::scrollBarThresholds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("scrolledY");
    QTest::addColumn<bool>("barShown");
    // 8 and 10 items give 720 and 900 pixels (at most twice the viewport) that scroll by the
    // wheel's 24 pixels with no bar; at 11 items, 990 pixels, the bar appears.
    QTest::newRow("all rows fit") << 5 << 0 << false;
    QTest::newRow("720 of 450: scrolls, no bar") << 8 << -24 << false;
    QTest::newRow("900 of 450: still no bar") << 10 << -24 << false;
    QTest::newRow("990 of 450: bar") << 11 << -24 << true;
}

void TestMyTableListWidget::scrollBarThresholds()
{
    QFETCH(int, count);
    QFETCH(int, scrolledY);
    QFETCH(bool, barShown);
    ListFixture f(count);
    QCOMPARE(!f.list->scrollBar->isHidden(), barShown);
    f.wheel(-120);
    QCOMPARE(f.contentY(), scrolledY);
    QCOMPARE(!f.list->scrollBar->isHidden(), barShown);
}

void TestMyTableListWidget::scrollingStopsAtBothEnds()
{
    ListFixture f(100);
    // Overscrolling clamps at 450 - 9000 = -8550, where the pool holds the last 30 items, 70 to
    // 99.
    f.list->scrollContent(-100000);
    QCOMPARE(f.contentY(), 450 - 9000);
    QCOMPARE(f.list->scrollBar->value(), 8550);
    QCOMPARE(f.row(0)->dataIndex, 70);
    QCOMPARE(f.row(kPoolSize - 1)->dataIndex, 99);
    f.verifyInvariants();

    f.list->scrollContent(-500);
    QCOMPARE(f.row(kPoolSize - 1)->dataIndex, 99);

    f.list->scrollContent(100000);
    QCOMPARE(f.contentY(), 0);
    QCOMPARE(f.list->scrollBar->value(), 0);
    QCOMPARE(f.row(0)->dataIndex, 0);
    f.verifyInvariants();
}

void TestMyTableListWidget::scrollBarJumpRecyclesManyRows()
{
    ListFixture f(100);
    // Setting the bar value moves the content to -value and rebinds the pool to include visible
    // items 4500 / 90 = 50 through 4949 / 90 = 54.
    f.list->scrollBar->setValue(4500);
    QCOMPARE(f.contentY(), -4500);
    f.verifyInvariants();
    const int firstVisible = 4500 / kRowHeight;
    const int lastVisible = (4500 + 450 - 1) / kRowHeight;
    QVERIFY(f.row(0)->dataIndex <= firstVisible);
    QVERIFY(f.row(kPoolSize - 1)->dataIndex >= lastVisible);

    // At 90 item 1 is first visible, and the pool is expected to start at item 0.
    f.list->scrollBar->setValue(90);
    QCOMPARE(f.contentY(), -90);
    f.verifyInvariants();
    QCOMPARE(f.row(0)->dataIndex, 0);
}

// A jump over thousands of rows loads each pooled row once, for the item it
// ends on, in the order the rows were recycled.
void TestMyTableListWidget::jumpLoadsEachRowOnceWithItsFinalItem()
{
    ListFixture f(5000);
    f.bound.clear();
    // Comparing bound with the final indexes in pool order shows that no row was loaded for an
    // item it passed over.
    f.list->scrollContent(-kRowHeight * 5000);
    f.verifyInvariants();
    QList<int> finalIndexes;
    for (MyTableItemWidget *row : f.list->itemWidgets)
        finalIndexes << row->dataIndex;
    QCOMPARE(f.bound, finalIndexes);
    QCOMPARE(finalIndexes.last(), 4999);

    f.bound.clear();
    // On the way back every row is rebound; the first load is for item 29 and the last for item 0,
    // the reverse of pool order.
    f.list->scrollContent(kRowHeight * 5000);
    f.verifyInvariants();
    QCOMPARE(f.row(0)->dataIndex, 0);
    QCOMPARE(f.bound.size(), kPoolSize);
    QCOMPARE(f.bound.first(), kPoolSize - 1);
    QCOMPARE(f.bound.last(), 0);
}

void TestMyTableListWidget::heldLayoutBindsOnRelease()
{
    ListFixture f(0);
    int items[3] = {};
    // While held, appendData adds items without binding rows or growing the content past its
    // 450-pixel minimum.
    f.list->holdLayout();
    for (int &item : items)
        f.list->appendData(&item);
    QVERIFY(f.bound.isEmpty());
    QCOMPARE(f.list->contentWidget->height(), 450);

    // Release performs the deferred layout, loading items 0, 1 and 2 in order.
    f.list->releaseLayout();
    QCOMPARE(f.bound, QList<int>({0, 1, 2}));
    f.verifyInvariants();
}

// A long list grows one item at a time; the rows in view stay as they are.
void TestMyTableListWidget::appendingRepaintsNoShownRow()
{
    ListFixture f(10);
    // Waits for the window to be shown and flushes pending events so initial paints are not
    // counted.
    QVERIFY(QTest::qWaitForWindowExposed(f.list.get()));
    QApplication::processEvents();
    PaintCounter paints;
    for (int k = 0; k < 5; ++k)
        f.row(k)->installEventFilter(&paints);

    // Ten rows of 90 already fill 900 pixels against a 450 view, so the new items land below the
    // visible area.
    int extra[3] = {};
    for (int &item : extra)
        f.list->appendData(&item);
    QApplication::processEvents();
    QCOMPARE(paints.count, 0);

    // A row that changes is painted again at once.
    f.row(0)->update();
    QApplication::processEvents();
    // The count of 1 confirms the filter sees paints, which gives the earlier 0 its meaning.
    QCOMPARE(paints.count, 1);
}

void TestMyTableListWidget::removeFirstRowRestoresPosition()
{
    ListFixture f(100);
    // After scrolling 400 the pool starts at item 2, so row 0 holds values[2].
    f.list->scrollContent(-400);
    void *removed = f.row(0)->dataPtr;
    QCOMPARE(removed, static_cast<void *>(&f.values[2]));

    // Removing the first pooled item keeps the offset at -400 and the bar at 400; items shift up,
    // so row 0 keeps index 2 but now shows values[3].
    f.list->removeData(removed);
    QCOMPARE(f.list->dataList.size(), 99);
    QVERIFY(!f.list->dataList.contains(removed));
    QCOMPARE(f.contentY(), -400);
    QCOMPARE(f.list->scrollBar->value(), 400);
    QVERIFY(!f.list->getItemWidget(removed));
    f.verifyInvariants();
    QCOMPARE(f.row(0)->dataIndex, 2);
    QCOMPARE(f.row(0)->dataPtr, static_cast<void *>(&f.values[3]));
}

void TestMyTableListWidget::removeWithHiddenBarStaysAtTop()
{
    ListFixture f(8);
    // 8 items give 720 pixels of content: scrollable, with the bar hidden as scrollBarThresholds
    // shows.
    f.list->scrollContent(-200);
    QCOMPARE(f.contentY(), -200);
    // With the bar hidden a removal resets the content to the top instead of keeping -200.
    f.list->removeData(f.row(0)->dataPtr);
    QCOMPARE(f.contentY(), 0);
    QCOMPARE(f.list->dataList.size(), 7);
    f.verifyInvariants();
    QCOMPARE(f.row(0)->dataPtr, static_cast<void *>(&f.values[1]));
}

void TestMyTableListWidget::removeMiddleRowKeepsRowsAbove()
{
    ListFixture f(100);
    MyTableItemWidget *above = f.row(4);
    f.bound.clear();
    // Rows 0 to 4 keep both their widgets and their items.
    f.list->removeData(&f.values[5]);
    QCOMPARE(f.row(4), above);
    QCOMPARE(above->dataPtr, static_cast<void *>(&f.values[4]));
    // Rows from the removed one on are bound again to the items that follow.
    QCOMPARE(f.bound.size(), kPoolSize - 5);
    QCOMPARE(f.row(5)->dataPtr, static_cast<void *>(&f.values[6]));
    f.verifyInvariants();
}

void TestMyTableListWidget::clearDataDeselectsEveryRow()
{
    ListFixture f(3);
    // Each row is deselected once, hidden and unbound (index -1, null pointer), and the bar hides.
    f.list->clearData();
    QVERIFY(f.list->dataList.isEmpty());
    QVERIFY(f.list->scrollBar->isHidden());
    for (MyTableItemWidget *row : f.list->itemWidgets) {
        QCOMPARE(static_cast<CountingRow *>(row)->deselections, 1);
        QVERIFY(row->isHidden());
        QCOMPARE(row->dataIndex, -1);
        QVERIFY(!row->dataPtr);
    }

    // Filling again binds from the top.
    int value = 7;
    f.bound.clear();
    // The first item after clearing loads at index 0 with the content at the top.
    f.list->appendData(&value);
    QCOMPARE(f.bound, QList<int>({0}));
    QCOMPARE(f.contentY(), 0);
}

void TestMyTableListWidget::getItemWidgetFindsOnlyPooledRows()
{
    ListFixture f(100);
    QCOMPARE(f.list->getItemWidget(&f.values[3]), f.row(3));
    // Item 60 is in dataList but outside the pool's 0 to 29, so no row is returned; an unknown
    // pointer likewise gives null.
    QVERIFY(!f.list->getItemWidget(&f.values[60]));
    int stranger = 0;
    QVERIFY(!f.list->getItemWidget(&stranger));
}

void TestMyTableListWidget::reLoadSkinStylesBarAndContent()
{
    ListFixture f(100);
    // Only the length, the start and one handle rule of the bar's style sheet are checked, plus
    // the content widget filling with the skin's rightbgcolor.
    f.list->reLoadSkin();
    const QString sheet = f.list->scrollBar->styleSheet();
    QCOMPARE(sheet.size(), 715);
    QVERIFY(sheet.startsWith("\t\t\t\t\t\tQScrollBar:vertical {border:0px;"));
    QVERIFY(sheet.contains("\t\t\t\t\t\tQScrollBar::handle:vertical {background: #b6ced6; min-height: 50px;}"));
    QVERIFY(f.list->contentWidget->autoFillBackground());
    QCOMPARE(f.list->contentWidget->palette().color(QPalette::Window),
             QColor(SkinColorManager::getInstance()->getColor("rightbgcolor")));
}

POMAREL_TEST_MAIN(TestMyTableListWidget)
#include "test_mytablelistwidget.moc"
