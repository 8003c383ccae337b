/*
 * Holds the styling that rows share: four sprite tables, each an image path with one cell
 * rectangle per button look. Style-sheet builders fill their text from skin colours and the UI
 * scale each time they are called. Two helpers put a sprite on a MyPushButton and give a thumbnail
 * frame a flat fill.
 */
#include "pages/rowlook.h"

#include "widgets/skincolormanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/uiscale.h"

#include <QLabel>
#include <QPixmap>

// Each QRect is a cell inside one image. Here the pressed and disabled cells reuse the normal
// cell, so only hover looks different.
const RowSprite deleteSprite{":/images/minclose.png", QRect(55, 0, 26, 26), QRect(55, 28, 26, 26),
                             QRect(55, 0, 26, 26), QRect(55, 0, 26, 26)};
const RowSprite redownloadSprite{":/images/redl.png", QRect(2, 0, 40, 40), QRect(42, 0, 40, 40),
                                 QRect(82, 0, 40, 40), QRect(82, 0, 40, 40)};
const RowSprite pauseSprite{":/images/pausebtn.png", QRect(7, 5, 40, 40), QRect(47, 5, 40, 40),
                            QRect(87, 5, 40, 40), QRect(87, 5, 40, 40)};
// The four cells of openSprite sit in one column, 52 pixels apart.
const RowSprite openSprite{":/images/openbtn.png", QRect(54, 2, 52, 52), QRect(54, 54, 52, 52),
                           QRect(54, 106, 52, 52), QRect(54, 158, 52, 52)};

QString rowLabelStyle(int fontSize, const QString &colourKey)
{
    return QStringLiteral("QLabel{font-size:%1px;color:%2;}")
        .arg(fontSize)
        .arg(SkinColorManager::getInstance()->getColor(colourKey));
}

QString rowLineStyle(bool selected)
{
    // Left, top and right borders are turned off, leaving only the bottom line. The selected flag
    // picks the skin key for that line's colour.
    return QStringLiteral("QWidget{border: 1px solid %1; border-left:none;border-top:none;border-right:none; "
                          "border-radius: 0px;background-color:%2;}")
        .arg(colour(selected ? "linecolor_select" : "linecolor"), colour("rightbgcolor"));
}

QString rowMenuStyle()
{
    // Each arg fills the lowest remaining placeholders in order, and the two-string arg fills %3
    // and %4 in a single call.
    return QStringLiteral("QMenu::item{min-width:%1px;height:%2px;background-color:%3;color:%4;font-size: %5px;"
                          "padding-left: %6px;padding-right: 0px;}")
               .arg(scaled(140))
               .arg(scaled(30))
               .arg(colour("rightbgcolor"), colour("txtcolor_main"))
               .arg(scaled(14))
               .arg(scaled(20))
        + QStringLiteral("QMenu::item:selected{border-color:%1;background:%2;color:%3;}")
              .arg(colour("linecolor"), colour("linecolor_select"), colour("txtcolor_main"))
        + QStringLiteral("QMenu::item:!enabled{color:gray;}")
        + QStringLiteral("QMenu::separator{height: 1px;background-color:%1;margin-left: 5px;margin-right: 5px;}")
              .arg(colour("rightbgcolor"));
}

void setRowSprite(MyPushButton *button, const RowSprite &sprite)
{
    // The image is loaded from its path on every call. After the rectangles are copied,
    // setButtonType(3) sets the picture-only look, and update repaints with the new cells.
    button->sharedPixmap = QPixmap(QLatin1String(sprite.image));
    button->useSharedPixmap = true;
    button->normalRect = sprite.normal;
    button->hoverRect = sprite.hover;
    button->pressedRect = sprite.pressed;
    button->disabledRect = sprite.disabled;
    button->setButtonType(3);
    button->update();
}

void paintThumbnailFrame(QLabel *frame)
{
    QPalette framePalette = frame->palette();
    // A palette brush alone is not painted on a label, so setAutoFillBackground is what makes the
    // colour appear.
    framePalette.setBrush(QPalette::Window, QColor(QStringLiteral("#e9eaeb")));
    frame->setPalette(framePalette);
    frame->setAutoFillBackground(true);
}
