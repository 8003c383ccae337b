/*
 * Passes every mouse, hover and paint event to QLabel unchanged and adds one thing: a clicked
 * signal emitted after each mouse release.
 */
#include "widgets/mylabel.h"

MyLabel::MyLabel(QWidget *parent)
    : QLabel(parent)
{
}

void MyLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
}

void MyLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    emit clicked();
}

void MyLabel::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
}

void MyLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
}

void MyLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
}
