/*
 * Base row hooks for selection and layout; they do nothing unless a subclass overrides them.
 */
#include "widgets/mytableitemwidget.h"

MyTableItemWidget::MyTableItemWidget(QWidget *parent)
    : QWidget(parent)
{
}

void MyTableItemWidget::setItemSelected(bool selected)
{
    Q_UNUSED(selected)
}

void MyTableItemWidget::layoutItem()
{
}
