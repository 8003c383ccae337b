/*
 * A tile whose icon label shows one rectangle cut from sharedPixmap for each state, and whose
 * frame widget changes its border and background colours on hover. The owner sets the four rects
 * and sharedPixmap before events arrive. setButtonGeometry sizes the frame to the tile and gives
 * it the resting colours. A press shows the pressed cut; a release goes back to the hover cut and
 * emits clicked.
 */
#include "widgets/mytempbutton5.h"

#include "widgets/skincolormanager.h"
#include "widgets/pixmapbackground.h"

MyTempButton5::MyTempButton5(QWidget *parent)
    : QLabel(parent)
    , frameWidget(new QWidget(this))
    , iconLabel(new QLabel(this))
    , titleLabel(new QLabel(this))
    , textLabel2(new QLabel(this))
{
}

void MyTempButton5::setNormalRect(int x, int y, int w, int h)
{
    normalRect = QRect(x, y, w, h);
}

void MyTempButton5::setHoverRect(int x, int y, int w, int h)
{
    hoverRect = QRect(x, y, w, h);
}

void MyTempButton5::setPressedRect(int x, int y, int w, int h)
{
    pressedRect = QRect(x, y, w, h);
}

void MyTempButton5::setDisabledRect(int x, int y, int w, int h)
{
    disabledRect = QRect(x, y, w, h);
}

void MyTempButton5::setFrameColors(const char *borderKey, const char *backgroundKey)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    // The skin is asked for colours on each call, so a re-skin shows at the next geometry change,
    // hover or leave.
    frameWidget->setStyleSheet(QStringLiteral("QWidget{border: 1px solid %1; border-radius: 5px;background-color:%2;}")
                                   .arg(skin->getColor(QLatin1String(borderKey)),
                                        skin->getColor(QLatin1String(backgroundKey))));
}

void MyTempButton5::setButtonGeometry(int x, int y, int w, int h)
{
    setGeometry(x, y, w, h);
    frameWidget->setGeometry(0, 0, w, h);
    setFrameColors("linecolor", "rightbgcolor");
}

void MyTempButton5::setContent(bool enabled)
{
    buttonEnabled = enabled;
    // An enabled tile shows its hover cut, not the normal one, until the next leave restores the
    // normal cut.
    paintRect(enabled ? hoverRect : disabledRect);
}

void MyTempButton5::paintRect(const QRect &rect)
{
    // The cut is scaled to iconLabel's size at this moment, so iconLabel must be sized before any
    // state is painted.
    setPixmapBackground(iconLabel, sharedPixmap.copy(rect), this);
    iconLabel->setAutoFillBackground(true);
}

void MyTempButton5::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    paintRect(pressedRect);
}

void MyTempButton5::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    paintRect(hoverRect);
    emit clicked();
}

void MyTempButton5::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    paintRect(hoverRect);
    setFrameColors("linecolor_select", "tookit_movecolor");
}

void MyTempButton5::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    paintRect(normalRect);
    setFrameColors("linecolor", "rightbgcolor");
}

void MyTempButton5::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
}
