/*
 * Skin-based looks shared by several widgets. A bordered text button gets one style sheet for each
 * of its three looks. A dialog close button has all of its looks cut from one shared sprite image.
 */
#include "widgets/buttonlooks.h"

#include "widgets/skincolormanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

void applyBorderedButtonLook(MyTempButton2 *button, int variant, int fontSize)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    // Only the first argument changes between the three sheets: 0 for normal, 1 for hover, 2 for
    // disabled. The other arguments are the same for all three.
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, variant, fontSize, 700, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, variant, fontSize, 700, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, variant, fontSize, 700, 3, true, true, true, true);
    button->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    button->setButtonEnabled(button->buttonEnabled);
}

void applyDialogCloseLook(MyPushButton *button)
{
    // Each look is a 26 by 26 cell at x 55 of the sprite. Hover is the cell 28 pixels lower;
    // pressed and disabled reuse the normal cell.
    button->sharedPixmap = QPixmap(QStringLiteral(":/images/minclose.png"));
    button->useSharedPixmap = true;
    button->setNormalRect(55, 0, 26, 26);
    button->setHoverRect(55, 28, 26, 26);
    button->setPressedRect(55, 0, 26, 26);
    button->setDisabledRect(55, 0, 26, 26);
    // Type 3 drops any icon and text children, so the sprite cell is painted on the button itself.
    button->setButtonType(3);
}
