#include "shell/settingwidget.h"

#include "services/processvalues.h"
#include "services/skincolormanager.h"
#include "shell/buttonskins.h"
#include "widgets/mypushbutton.h"

SettingWidget::SettingWidget(QWidget *parent)
    : QWidget(parent)
    , frame(new QWidget(this))
    , background(new QWidget(frame))
    , closeButton(new MyPushButton(frame))
{
    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
}

void SettingWidget::updateLayout()
{
    const float s = uiScaleFactor;
    const int frameWidth = int(600 * s);
    const int frameHeight = int(420 * s);
    frame->setGeometry((width() - frameWidth) / 2, (height() - frameHeight) / 2, frameWidth, frameHeight);
    background->setGeometry(0, 0, frameWidth, frameHeight);

    closeButton->setButtonGeometry(frameWidth - int(30 * s), int(5 * s), int(16 * s), int(16 * s));
    setSprite(closeButton, QStringLiteral(":/images/minclose.png"),
              {QRect(55, 0, 26, 26), QRect(55, 28, 26, 26), QRect(55, 0, 26, 26), QRect(55, 0, 26, 26)});
    closeButton->setButtonType(3);
}

void SettingWidget::applySkin()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    background->setStyleSheet(QStringLiteral("QWidget{border: 1px solid %1; background-color:%2;}")
                                  .arg(skin->getColor(QStringLiteral("linecolor")),
                                       skin->getColor(QStringLiteral("rightbgcolor"))));
}

void SettingWidget::closeButton_slots()
{
    hide();
}
