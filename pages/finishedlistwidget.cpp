#include "pages/finishedlistwidget.h"

FinishedListWidget::FinishedListWidget(QWidget *parent)
    : QWidget(parent)
{
}

void FinishedListWidget::addFinishedItem(const QString &, const QString &, const QString &, const QString &,
                                         const QString &, const QString &, const QString &, const QString &)
{
    ++finishedCount;
}

void FinishedListWidget::layoutChildren() {}
void FinishedListWidget::applySkin() {}
void FinishedListWidget::setEmptyPicture() {}
