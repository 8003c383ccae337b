#pragma once

#include <QRect>

class MyPushButton;
class QString;

// Looks shared by the buttons of the main window's bars and panels.

// The four cells of a sprite: normal, hover, pressed, disabled.
struct SpriteRects
{
    QRect normal;
    QRect hover;
    QRect pressed;
    QRect disabled;
};

// Makes every look of button draw its cell of the sprite image.
void setSprite(MyPushButton *button, const QString &sprite, const SpriteRects &rects);

// The minimise, maximise and close images of the top bar and the left
// column (picture-only buttons).
void skinWindowButtons(MyPushButton *minButton, MyPushButton *maxButton, MyPushButton *closeButton);
