/*
 * Applies button looks to MyPushButton instances: either four separate image files per button, or
 * one shared sprite image with a rectangle for each state.
 */
#include "shell/buttonskins.h"

#include "widgets/mypushbutton.h"

#include <QPixmap>
#include <QString>

namespace {
// Each button gets type 3 before its images, which are passed in the order normal, hover, pressed,
// disabled.
void skinButton(MyPushButton *button, const QString &normal, const QString &hover, const QString &pressed,
                const QString &disabled)
{
    button->setButtonType(3);
    button->setImages(normal, hover, pressed, disabled);
}
}

void setSprite(MyPushButton *button, const QString &sprite, const SpriteRects &rects)
{
    // The sprite is loaded into each button's own sharedPixmap member, and the four rectangles
    // select the cell drawn for each state.
    button->sharedPixmap = QPixmap(sprite);
    button->useSharedPixmap = true;
    button->normalRect = rects.normal;
    button->hoverRect = rects.hover;
    button->pressedRect = rects.pressed;
    button->disabledRect = rects.disabled;
}

void skinWindowButtons(MyPushButton *minButton, MyPushButton *maxButton, MyPushButton *closeButton)
{
    skinButton(minButton, QStringLiteral(":/images/close/min4.png"), QStringLiteral(":/images/close/min2.png"),
               QStringLiteral(":/images/close/min3.png"), QStringLiteral(":/images/close/min1.png"));
    skinButton(maxButton, QStringLiteral(":/images/close/max4.png"), QStringLiteral(":/images/close/max2.png"),
               QStringLiteral(":/images/close/max3.png"), QStringLiteral(":/images/close/max1.png"));
    // The close button reuses its pressed image for the disabled look, and its file numbers follow
    // a different order from those of the minimise and maximise buttons.
    skinButton(closeButton, QStringLiteral(":/images/close/close1.png"), QStringLiteral(":/images/close/close2.png"),
               QStringLiteral(":/images/close/close3.png"), QStringLiteral(":/images/close/close3.png"));
}
