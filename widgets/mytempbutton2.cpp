/*
 * A label that acts as a button: a release emits clicked, and entering, leaving and enabling
 * switch among three style sheets that the owner supplies.
 */
#include "widgets/mytempbutton2.h"

MyTempButton2::MyTempButton2(QWidget *parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::Box);
}

void MyTempButton2::setButtonEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    buttonEnabled = enabled;
    // With no disabled sheet set, enabling changes only the widget state and leaves the current
    // look as it is.
    if (disabledStyleSheet.isEmpty())
        return;
    setStyleSheet(enabled ? normalStyleSheet : disabledStyleSheet);
}

void MyTempButton2::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
}

void MyTempButton2::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The signal is emitted on every release that reaches the label, without checking where the
    // pointer ended.
    emit clicked();
}

void MyTempButton2::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    // Hover and normal sheets apply only while buttonEnabled is true, so a disabled button keeps
    // its disabled look.
    if (!hoverStyleSheet.isEmpty() && buttonEnabled)
        setStyleSheet(hoverStyleSheet);
}

void MyTempButton2::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!normalStyleSheet.isEmpty() && buttonEnabled)
        setStyleSheet(normalStyleSheet);
}

void MyTempButton2::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
}
