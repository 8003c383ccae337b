/*
 * Builds the preferences panel: a 600 by 420 design-pixel frame centred in the widget, holding a
 * close button, a navigation column of five buttons, and five settings pages that share one
 * rectangle. updateLayout places everything from uiScaleFactor and then shows the Normal page.
 * applySkin restyles and relabels, and it places the help button from the proxy button's position,
 * so it needs updateLayout to have run first. Each navigation slot goes through selectPage, which
 * leaves one page visible and marks its button by disabling it. All children have Qt parents and
 * are deleted with the panel.
 */
#include "shell/settingwidget.h"

#include "services/processvalues.h"
#include "widgets/skincolormanager.h"
#include "shell/autodownloadwidget.h"
#include "shell/buttonskins.h"
#include "shell/connectwidget.h"
#include "shell/dcachefolderwidget.h"
#include "shell/normalsetwidget.h"
#include "shell/supportqwidget.h"
#include "shell/webaddress.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "widgets/pixmapbackground.h"

#include <QLabel>
#include <QPixmap>

SettingWidget::SettingWidget(QWidget *parent)
    : QWidget(parent)
    , frame(new QWidget(this))
    , background(new QWidget(frame))
    , closeButton(new MyPushButton(frame))
    , navigationWidget(new QWidget(frame))
    , logoLabel(new QLabel(navigationWidget))
    , normalButton(new MyTempButton2(navigationWidget))
    , proxyButton(new MyTempButton2(navigationWidget))
    , autodlButton(new MyTempButton2(navigationWidget))
    , dlCacheButton(new MyTempButton2(navigationWidget))
    , supportButton(new MyTempButton2(navigationWidget))
    , normalSetWidget(new NormalSetWidget(frame))
    , connectWidget(new ConnectWidget(frame))
    , autoDownloadWidget(new AutoDownloadWidget(frame))
    , dCacheFolderWidget(new DCacheFolderWidget(frame))
    , supportWidget(new SupportQWidget(frame))
{
    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
    connect(normalButton, SIGNAL(clicked()), this, SLOT(normalButton_slots()));
    connect(proxyButton, SIGNAL(clicked()), this, SLOT(proxyButton_slots()));
    connect(autodlButton, SIGNAL(clicked()), this, SLOT(autodlButton_slots()));
    connect(dlCacheButton, SIGNAL(clicked()), this, SLOT(dlCacheButton_slots()));
    connect(supportButton, SIGNAL(clicked()), this, SLOT(supportButton_slots()));
}

// This order sets each button's vertical slot in updateLayout and its label index in applySkin, so
// the two must change together.
QList<MyTempButton2 *> SettingWidget::navigationButtons() const
{
    return {normalButton, autodlButton, dlCacheButton, proxyButton, supportButton};
}

QList<QWidget *> SettingWidget::pages() const
{
    return {normalSetWidget, connectWidget, autoDownloadWidget, dCacheFolderWidget, supportWidget};
}

void SettingWidget::updateLayout()
{
    const float s = uiScaleFactor;
    const int frameWidth = int(600 * s);
    const int frameHeight = int(420 * s);
    // Centres the frame. At scale 1.5 the frame is 900 by 630, and in a 1200 by 800 widget it sits
    // at (150, 85); a widget smaller than the frame gives negative offsets.
    frame->setGeometry((width() - frameWidth) / 2, (height() - frameHeight) / 2, frameWidth, frameHeight);
    background->setGeometry(0, 0, frameWidth, frameHeight);

    closeButton->setButtonGeometry(frameWidth - int(30 * s), int(5 * s), int(16 * s), int(16 * s));
    setSprite(closeButton, QStringLiteral(":/images/minclose.png"),
              {QRect(55, 0, 26, 26), QRect(55, 28, 26, 26), QRect(55, 0, 26, 26), QRect(55, 0, 26, 26)});
    closeButton->setButtonType(3);

    navigationWidget->setGeometry(1, 1, int(120 * s), frameHeight - 2);
    const int columnWidth = navigationWidget->width();
    logoLabel->setGeometry((columnWidth - int(52 * s)) / 2, int(30 * s), int(52 * s), int(52 * s));
    setPixmapBackground(logoLabel, QPixmap(QStringLiteral(":/images/program.png")), logoLabel);
    logoLabel->setAutoFillBackground(true);

    // Buttons are stacked 40 design pixels apart starting at y 100, so at scale 1 the fifth button
    // starts at 260.
    int buttonY = int(100 * s);
    for (MyTempButton2 *button : navigationButtons()) {
        button->setGeometry(0, buttonY, columnWidth, int(40 * s));
        buttonY += int(40 * s);
    }

    // Every page shares one rectangle to the right of the column and below a 30-pixel strip; at
    // scale 1.5 that is x 180, y 45, 718 by 583.
    const QRect pageRect(columnWidth, int(30 * s), frameWidth - 2 - columnWidth, frameHeight - 2 - int(30 * s));
    normalSetWidget->setGeometry(pageRect);
    normalSetWidget->updateLayout();
    connectWidget->setGeometry(pageRect);
    connectWidget->updateLayout();
    autoDownloadWidget->setGeometry(pageRect);
    autoDownloadWidget->updateLayout();
    dCacheFolderWidget->setGeometry(pageRect);
    dCacheFolderWidget->updateLayout();
    supportWidget->setGeometry(pageRect);
    supportWidget->updateLayout();
    // Layout always ends on the Normal page, so a re-layout also resets the selection.
    normalButton_slots();
}

void SettingWidget::applySkin()
{
    const float s = uiScaleFactor;
    const SkinColorManager *skin = SkinColorManager::getInstance();
    background->setStyleSheet(QStringLiteral("QWidget{border: 1px solid %1; background-color:%2;}")
                                  .arg(skin->getColor(QStringLiteral("linecolor")),
                                       skin->getColor(QStringLiteral("rightbgcolor"))));
    QPalette column = navigationWidget->palette();
    column.setBrush(QPalette::Window, QColor(skin->getColor(QStringLiteral("leftbgcolor"))));
    navigationWidget->setPalette(column);
    navigationWidget->setAutoFillBackground(true);

    const QStringList texts = {tr("Normal"), tr("Auto Download"), tr("Download Cache"), tr("Proxy"), tr("Help")};
    const QList<MyTempButton2 *> buttons = navigationButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        MyTempButton2 *button = buttons.at(i);
        // Only normalButton passes true in this argument position; the other four buttons get
        // identical sheets.
        const bool topBorder = button == normalButton;
        button->normalStyleSheet =
            skin->getLabelBorderStyleSheet(1, 3, int(12 * s), 0, 0, false, topBorder, false, true);
        button->hoverStyleSheet = button->normalStyleSheet;
        button->disabledStyleSheet =
            skin->getLabelBorderStyleSheet(2, 3, int(12 * s), 0, 0, false, topBorder, false, true);
        button->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        button->setWordWrap(true);
        // Passes the current enabled state back in, so the sheet just built for that state is put
        // to use.
        button->setButtonEnabled(button->buttonEnabled);
        // texts and navigationButtons() are in the same order, so index i pairs each button with
        // its label.
        button->setText(texts.at(i));
    }

    normalSetWidget->applySkin();
    connectWidget->applySkin();
    autoDownloadWidget->applySkin();
    dCacheFolderWidget->applySkin();
    supportWidget->applySkin();

    // The help page carries Chinese contact lines only.
    if (uiLanguageCode.toUpper() == QLatin1String("ZH")) {
        // Reached only when the code upper-cases to exactly "ZH", so "zh" matches but "zh_CN" does
        // not. The help button is placed directly under the proxy button, which is otherwise the
        // last in the column.
        supportButton->move(0, proxyButton->y() + int(40 * s));
        supportButton->show();
    } else {
        supportButton->hide();
    }
}

void SettingWidget::selectPage(QWidget *page, MyTempButton2 *button)
{
    // Disabling the chosen button is what marks it as current. Every other button is re-enabled,
    // so after a call only one button is disabled.
    for (MyTempButton2 *other : navigationButtons())
        other->setButtonEnabled(other != button);
    for (QWidget *other : pages()) {
        // Other pages are hidden before page is shown, so the shared rectangle shows one page at a
        // time.
        if (other != page)
            other->hide();
    }
    page->show();
}

void SettingWidget::closeButton_slots()
{
    // Only hides the panel; the pages and their controls stay as they are for the next showing.
    hide();
}

void SettingWidget::normalButton_slots()
{
    selectPage(normalSetWidget, normalButton);
}

void SettingWidget::proxyButton_slots()
{
    selectPage(connectWidget, proxyButton);
}

void SettingWidget::autodlButton_slots()
{
    selectPage(autoDownloadWidget, autodlButton);
}

void SettingWidget::dlCacheButton_slots()
{
    selectPage(dCacheFolderWidget, dlCacheButton);
}

void SettingWidget::supportButton_slots()
{
    selectPage(supportWidget, supportButton);
}
