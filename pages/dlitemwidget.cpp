#include "pages/dlitemwidget.h"

DLItemWidget::DLItemWidget(QWidget *parent)
    : MyTableItemWidget(parent)
{
}

void DLItemWidget::setItemSelected(bool) {}
void DLItemWidget::layoutItem() {}
void DLItemWidget::createButtons() {}
void DLItemWidget::updateStyle() {}
void DLItemWidget::loadItemData() {}
void DLItemWidget::refreshFromItem() {}
void DLItemWidget::updateProgressText() {}
