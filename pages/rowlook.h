#pragma once

#include <QRect>
#include <QString>

class MyPushButton;
class QLabel;

// Looks shared by the downloading and the finished rows: they use the same
// sprites, thumbnail, bottom line and context menu.

// "QLabel{font-size:<size>px;color:<colour>;}" with the colour of a skin key.
QString rowLabelStyle(int fontSize, const QString &colourKey);

// The row background with its 1-pixel bottom line, whose colour marks the selection.
QString rowLineStyle(bool selected);

// The style sheet of a row's context menu.
QString rowMenuStyle();

// The four cells of a sprite: normal, hover, pressed, disabled.
struct RowSprite
{
    const char *image;
    QRect normal;
    QRect hover;
    QRect pressed;
    QRect disabled;
};

extern const RowSprite deleteSprite;
extern const RowSprite redownloadSprite;
extern const RowSprite pauseSprite;
extern const RowSprite openSprite;

// Makes every look of button draw its cell of the sprite, picture only.
void setRowSprite(MyPushButton *button, const RowSprite &sprite);

// The light 1-pixel frame drawn around a thumbnail.
void paintThumbnailFrame(QLabel *frame);
