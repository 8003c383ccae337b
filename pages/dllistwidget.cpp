#include "pages/dllistwidget.h"

DLListWidget::DLListWidget(QWidget *parent)
    : QWidget(parent)
{
}

int DLListWidget::itemCount() const
{
    return stubItemCount;
}

void DLListWidget::startQueuedDownloadsIfLoaded()
{
    ++stubQueuedStarts;
}
