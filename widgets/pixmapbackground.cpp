/*
 * Scales the picture to the target and sets it as the Window brush of a palette copied from
 * paletteSource.
 */
#include "widgets/pixmapbackground.h"

#include <QPalette>
#include <QPixmap>
#include <QWidget>

void setPixmapBackground(QWidget *target, const QPixmap &picture, const QWidget *paletteSource)
{
    QPixmap scaled = picture;
    // A null picture is passed through unscaled.
    if (!picture.isNull())
        scaled = picture.scaled(target->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPalette palette = paletteSource->palette();
    palette.setBrush(QPalette::Window, QBrush(scaled));
    target->setPalette(palette);
}
