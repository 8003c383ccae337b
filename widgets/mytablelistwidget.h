#pragma once

#include <QList>
#include <QReadWriteLock>
#include <QWidget>

class MyTableItemWidget;
class QScrollBar;

// Shows a long list of data pointers with a fixed pool of rows: rows that
// scroll out at one edge move to the other and are bound to the next items,
// so the number of widgets never grows with the data.
class MyTableListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyTableListWidget(QWidget *parent);

    void addItemWidget(MyTableItemWidget *row);
    void appendData(void *data);
    void removeData(void *data);
    void clearData();
    MyTableItemWidget *getItemWidget(void *data);
    void updateLayout();
    void layoutItems();
    void resizeList();
    void reLoadSkin();
    void scrollContent(int delta);
    // Appends made while the layout is held are laid out together when it is
    // released: a long run of them (the start-up load) repaints the list once.
    void holdLayout();
    void releaseLayout();

    QList<MyTableItemWidget *> itemWidgets;
    QWidget *viewport;
    QWidget *contentWidget;
    QScrollBar *scrollBar;
    int rowHeight = 0;
    QList<void *> dataList;
    // Not recursive: a loadDataSingal receiver must not call back into the list.
    QReadWriteLock lock;

signals:
    void loadDataSingal(MyTableItemWidget *titem);

public slots:
    void scrollBar_verticalReleased();
    void scrollBar_actionTriggered(int tag);
    void scrollBar_valueChange(int cValue);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void placeViewportAndScrollBar();
    void updateScrollBar(int contentHeight, int viewportHeight, int position);
    void bindRow(MyTableItemWidget *row, int index);
    void assignRow(MyTableItemWidget *row, int index);
    void unbindRow(MyTableItemWidget *row);
    bool recycleFirstRowToEnd(int position);
    bool recycleLastRowToFront(int position, int delta);

    bool m_layoutHeld = false;
};
