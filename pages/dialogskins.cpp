/*
 * Helpers that give the quality and playlist dialogs their skinned look. They scale design pixels,
 * paint backgrounds, turn off scroll bars, pick radio sprites and build style sheets. Nothing here
 * holds state: each call reads colours from the SkinColorManager singleton, so calling again after
 * a skin change picks up the new colours. The string helpers only return sheets, and the caller
 * applies them.
 */
#include "pages/dialogskins.h"

#include "services/processvalues.h"
#include "widgets/skincolormanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>

// Truncates rather than rounds: scaledPx(14) at a factor of 1.25 is 17.5, which gives 17.
int scaledPx(double value)
{
    return static_cast<int>(value * uiScaleFactor);
}

void fillSkinBackground(QWidget *widget, const QString &key)
{
    // Changes the Window role of the widget's own palette. Auto-fill is set too, because a plain
    // child QWidget does not paint its Window colour without it.
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, QColor(SkinColorManager::getInstance()->getColor(key)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void hideScrollBars(QScrollArea *area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->horizontalScrollBar()->setFixedHeight(0);
    area->horizontalScrollBar()->hide();
    area->horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal {border: 0px;width: 0px;margin: 0px 0 0px 0}"));
    area->verticalScrollBar()->setFixedHeight(0);
    area->verticalScrollBar()->hide();
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical {border: 0px;width: 0px;margin: 0px 0 0px 0}"));
    // The AlwaysOff policies stop the area from showing the bars again once the content outgrows
    // it. Hiding and zero-sizing them alone does not do that.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void setRadioSprite(MyPushButton *button, int column)
{
    // All states cut 16x16 squares from one shared sheet at x = column. Normal, hover and disabled
    // use y = 22, and only pressed moves to y = 40.
    button->sharedPixmap = QPixmap(QStringLiteral(":/images/radio.png"));
    button->useSharedPixmap = true;
    button->setNormalRect(column, 22, 16, 16);
    button->setHoverRect(column, 22, 16, 16);
    button->setPressedRect(column, 40, 16, 16);
    button->setDisabledRect(column, 22, 16, 16);
    button->setButtonType(3);
}

QString subtitleBoxStyle(const QString &textColor, int fontSize, const QString &family)
{
    // Builds the CSS font shorthand with the family quoted only when one is given. For example,
    // (13, "Sans") gives 13px "Sans", and (13, "") gives just 13px.
    const QString font = family.isEmpty() ? QString::number(fontSize) + "px"
                                          : QString::number(fontSize) + "px \"" + family + "\"";
    return QStringLiteral("QCheckBox {color: ") + textColor + ";font: " + font
           + QStringLiteral(";} QCheckBox::indicator {width: 15px;height: 15px;} "
                            "QCheckBox::indicator:unchecked {image: url(:/images/check/uncheck1.png);} "
                            "QCheckBox::indicator:unchecked:hover {image: url(:/images/check/uncheck2.png);} "
                            "QCheckBox::indicator:unchecked:pressed {image: url(:/images/check/uncheck3.png);} "
                            "QCheckBox::indicator:checked {image: url(:/images/check/checked1.png);} "
                            "QCheckBox::indicator:checked:hover {image: url(:/images/check/checked2.png);} "
                            "QCheckBox::indicator:checked:pressed {image: url(:/images/check/checked3.png);}");
}

QString mainTextStyle(int fontSize, const QString &extra)
{
    // The two-string arg fills %2 and %3 in one pass, so text inside the colour is never
    // substituted again. With an empty extra the result ends "color:…;}".
    return QStringLiteral("QLabel{font-size:%1px;color:%2;%3}")
        .arg(fontSize)
        .arg(SkinColorManager::getInstance()->getColor(QStringLiteral("txtcolor_main")), extra);
}

QString dialogFrameStyle()
{
    // One arg call replaces all four %1 markers with the skin's line colour.
    return QStringLiteral("QWidget{border-bottom: 1px solid %1; border-right:1px solid %1;border-left:1px solid "
                          "%1;border-top:3px solid %1;}")
        .arg(SkinColorManager::getInstance()->getColor(QStringLiteral("linecolor")));
}

void styleDownloadButton(MyTempButton2 *button)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const int fontSize = scaledPx(14);
    // The three sheets differ only in the first argument, which is 0 for normal, 1 for hover and 2
    // for disabled.
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, 0, fontSize, 700, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, 0, fontSize, 700, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 0, fontSize, 700, 3, true, true, true, true);
    button->setAlignment(Qt::AlignCenter);
    // Passes the button's own flag back, so the state stays as it was but is set again after the
    // sheets were replaced.
    button->setButtonEnabled(button->buttonEnabled);
}
