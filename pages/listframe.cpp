/*
 * Lays out a list frame at the given size: the frame at the origin, the list inset one pixel on
 * each side and then told to resizeList, and the empty view inset by scaled(5).
 */
#include "pages/listframe.h"

#include "widgets/mytablelistwidget.h"
#include "widgets/uiscale.h"

#include <QSize>
#include <QWidget>

void layoutListFrame(const QSize &size, QWidget *frame, MyTableListWidget *list, QWidget *emptyView)
{
    const int w = size.width();
    const int h = size.height();
    frame->setGeometry(0, 0, w, h);
    list->setGeometry(1, 1, w - 2, h - 2);
    list->resizeList();
    emptyView->setGeometry(scaled(5), scaled(5), w - scaled(10), h - scaled(10));
}
