/*
 * Builds the style sheets and control set-up that the settings pages share, so each page gets the
 * same combo boxes, check boxes and labels. The sheet builders fill skin colours and scaled sizes
 * into fixed templates and return plain strings. The set-up helpers act on a control the caller
 * already owns. fillSettingCombo can be called again whenever the item texts change.
 */
#include "shell/settingstyles.h"

#include "widgets/skincolormanager.h"
#include "widgets/nofocusframedelegate.h"
#include "widgets/uiscale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>

QString settingComboStyleSheet()
{
    // Three literals are joined, and .arg binds tighter than +, so each .arg chain fills only its
    // own literal; the middle literal has no placeholders. Chained .arg calls fill the lowest
    // remaining marker, so call order is placeholder order. The three-string .arg on the last
    // literal fills %1 to %3 in one pass and leaves %4 for the item height.
    return QStringLiteral("QComboBox{border: 1px solid %1;border-radius: 3px;padding: 1px 2px 1px 2px;min-width: %2px;"
                          "color:%3;font-size:%4px;background-color: %5;}")
               .arg(colour("linecolor_select"))
               .arg(scaled(30))
               .arg(colour("txtcolor_main2"))
               .arg(scaled(12))
               .arg(colour("rightbgcolor"))
        + QStringLiteral("QComboBox::drop-down{subcontrol-origin: padding; subcontrol-position: top right;width: 20px;"
                         "border-left-width: 0px;border-left-color: #edf5f7;border-left-style: solid;"
                         "border-top-right-radius: 3px;border-bottom-right-radius: 3px;}"
                         "QComboBox::down-arrow {image: url(:/images/arrowDown.png);}")
        + QStringLiteral("QComboBox QAbstractItemView{border: 1px solid %1; color:%2;selection-background-color:gray;"
                         "background-color: %3;}QComboBox QAbstractItemView::item{height:%4px;}")
              .arg(colour("linecolor_select"), colour("txtcolor_main"), colour("rightbgcolor"))
              .arg(scaled(30));
}

QString settingCheckStyleSheet()
{
    return QStringLiteral("QCheckBox {color: %1;font: %2px;} QCheckBox::indicator {width: 15px;height: 15px;} "
                          "QCheckBox::indicator:unchecked {image: url(:/images/check/uncheck1.png);} "
                          "QCheckBox::indicator:unchecked:hover {image: url(:/images/check/uncheck2.png);} "
                          "QCheckBox::indicator:unchecked:pressed {image: url(:/images/check/uncheck3.png);} "
                          "QCheckBox::indicator:checked {image: url(:/images/check/checked1.png);} "
                          "QCheckBox::indicator:checked:hover {image: url(:/images/check/checked2.png);} "
                          "QCheckBox::indicator:checked:pressed {image: url(:/images/check/checked3.png);}")
        .arg(colour("txtcolor_main2"))
        .arg(scaled(12));
}

QString settingLabelStyleSheet(const QString &colourKey, int designFontSize)
{
    return QStringLiteral("QLabel{font-size:%1px;color:%2;}")
        .arg(scaled(designFontSize))
        .arg(SkinColorManager::getInstance()->getColor(colourKey));
}

void setUpSettingCombo(QComboBox *box, QWidget *delegateParent)
{
    // The delegate gets delegateParent as its Qt parent, which deletes it; each call makes a new
    // delegate.
    box->setItemDelegate(new NoFocusFrameDelegate(delegateParent));
    box->setEditable(false);
    box->setIconSize(QSize(10, scaled(30)));
}

void fillSettingCombo(QComboBox *box, const QStringList &texts)
{
    // Clearing first makes a second call replace the items rather than append to them; an empty
    // list leaves the box empty.
    box->clear();
    const QIcon marker(QStringLiteral(":/images/arrowtest.png"));
    for (const QString &text : texts)
        box->addItem(marker, text);
}

void skinSettingCheckBox(QCheckBox *box, const QString &text)
{
    box->setStyleSheet(settingCheckStyleSheet());
    box->setText(text);
}

QString settingFlag(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
