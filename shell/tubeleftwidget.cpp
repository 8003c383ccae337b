/*
 * Builds the main window's left column: window buttons (laid out but hidden), the logo, product
 * and maker labels, three page buttons, and a clickable version label. The calls must run in
 * order: layoutWidgets sets the sizes, then initButtons uses them to place the icon and text
 * inside each page button and selects the Download page. reLoad restyles and relabels for the
 * current skin and language. Page buttons go through selectPage, which disables the chosen one as
 * the current marker and asks the main widget for the page by index.
 */
#include "shell/tubeleftwidget.h"

#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/buttonskins.h"
#include "shell/programversion.h"
#include "shell/tubemainwidget.h"
#include "widgets/mylabel.h"
#include "widgets/mypushbutton.h"
#include "widgets/pixmapbackground.h"

#include <QPixmap>

TuBeLeftWidget::TuBeLeftWidget(TuBeMainWidget *parent)
    : QWidget(parent)
    , closeButton(new MyPushButton(this))
    , minButton(new MyPushButton(this))
    , maxButton(new MyPushButton(this))
    , logoLabel(new QLabel(this))
    , productLabel(new QLabel(this))
    , companyLabel(new QLabel(this))
    , wallpaperButton(new MyPushButton(this))
    , downloadButton(new MyPushButton(this))
    , toolkitButton(new MyPushButton(this))
    , versionLabel(new MyLabel(this))
{
    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
    connect(minButton, SIGNAL(clicked()), this, SLOT(minButton_slots()));
    connect(maxButton, SIGNAL(clicked()), this, SLOT(maxButton_slots()));
    connect(wallpaperButton, SIGNAL(clicked()), this, SLOT(wallpaperButton_slots()));
    connect(downloadButton, SIGNAL(clicked()), this, SLOT(downloadButton_slots()));
    connect(toolkitButton, SIGNAL(clicked()), this, SLOT(toolkitButton_slots()));
    connect(versionLabel, SIGNAL(clicked()), this, SLOT(versionLabel_slots()));
}

QList<MyPushButton *> TuBeLeftWidget::pageButtons() const
{
    // Listed top to bottom as laid out. The page indices in the slots follow a different order:
    // Download 0, ToolKit 1, Wallpaper 2.
    return {downloadButton, wallpaperButton, toolkitButton};
}

void TuBeLeftWidget::layoutWidgets()
{
    const float s = uiScaleFactor;
    const int w = width();
    const int h = height();
    closeButton->setButtonGeometry(int(8 * s), int(8 * s), int(16 * s), int(16 * s));
    minButton->setButtonGeometry(int(8 * s) + int(25 * s), int(8 * s), int(16 * s), int(16 * s));
    maxButton->setButtonGeometry(int(8 * s) + int(2 * 25 * s), int(8 * s), int(16 * s), int(16 * s));
    closeButton->hide();
    minButton->hide();
    maxButton->hide();

    logoLabel->setGeometry((w - int(72 * s)) / 2, int(30 * s), int(72 * s), int(72 * s));
    productLabel->setGeometry(5, int(125 * s), w - 10, int(40 * s));

    // y0 is the bottom of the product label plus a 24-pixel gap. At scale 1 it is 189, so the
    // buttons start at 219, 279 and 339, each 48 high with 12 between.
    const int y0 = int(125 * s) + int(40 * s) + int(24 * s);
    downloadButton->setButtonGeometry(0, y0 + int(30 * s), w, int(48 * s));
    wallpaperButton->setButtonGeometry(0, y0 + int(30 * s) + int(60 * s), w, int(48 * s));
    toolkitButton->setButtonGeometry(0, y0 + int(30 * s) + int(60 * s) + int(60 * s), w, int(48 * s));

    versionLabel->setGeometry((w - int(100 * s)) / 2, h - int(36 * s), int(100 * s), int(30 * s));
}

void TuBeLeftWidget::initButtons()
{
    skinWindowButtons(minButton, maxButton, closeButton);
    setPixmapBackground(logoLabel, QPixmap(QStringLiteral(":/images/program.png")), logoLabel);
    logoLabel->setAutoFillBackground(true);

    setSprite(downloadButton, QStringLiteral(":/images/converttool.png"),
              {QRect(288, 2, 94, 94), QRect(380, 1, 94, 94), QRect(288, 2, 94, 94), QRect(472, 2, 94, 94)});
    setSprite(toolkitButton, QStringLiteral(":/images/tools.png"),
              {QRect(681, 18, 94, 94), QRect(590, 17, 94, 94), QRect(681, 18, 94, 94), QRect(772, 18, 94, 94)});
    wallpaperButton->setButtonType(1);
    // Wallpaper takes four separate files instead of a sprite, with the first file repeated in the
    // third and fourth places.
    wallpaperButton->setImages(QStringLiteral(":/images/setting1.png"), QStringLiteral(":/images/setting2.png"),
                               QStringLiteral(":/images/setting1.png"), QStringLiteral(":/images/setting1.png"));
    for (MyPushButton *button : pageButtons())
        initPageButton(button);
    applyPageButtonStyles();
    // Selecting the Download page calls showPage on the main widget during initialisation.
    downloadButton_slots();
}

void TuBeLeftWidget::initPageButton(MyPushButton *button)
{
    const float s = uiScaleFactor;
    button->setButtonType(1);
    // Reads the button's current size, so layoutWidgets must have run. At scale 1, on a 48-high
    // button, the 36-pixel icon sits at (12, 6) and the text fills from x 60 to the right edge.
    button->iconLabel->setGeometry(int(12 * s), (button->height() - int(36 * s)) / 2, int(36 * s), int(36 * s));
    button->textLabel->setGeometry(int(60 * s), 0, button->width() - int(60 * s), button->height());
    button->updatePixmap();
}

void TuBeLeftWidget::applyPageButtonStyles()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const int fontSize = int(12 * uiScaleFactor);
    for (MyPushButton *button : pageButtons()) {
        button->enabledStyleSheet = skin->getLabelBorderStyleSheet(0, 2, fontSize, 0, 0, false, false, false, false);
        button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 2, fontSize, 0, 0, false, false, false, false);
        // Passes the current enabled state back in, so the sheet just assigned for that state
        // takes effect.
        button->setButtonEnabled(button->buttonEnabled);
    }
}

void TuBeLeftWidget::reLoad()
{
    const float s = uiScaleFactor;
    const SkinColorManager *skin = SkinColorManager::getInstance();
    QPalette column = palette();
    column.setBrush(QPalette::Window, QBrush(QColor(skin->getColor(QStringLiteral("leftbgcolor")))));
    setPalette(column);
    setAutoFillBackground(true);
    applyPageButtonStyles();

    // adjustSize gives the label its text width, so it can be centred in the column below.
    productLabel->setText(QStringLiteral("Pomarel").toUpper());
    productLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;font-weight:700;}")
                                    .arg(int(16 * s))
                                    .arg(skin->getColor(QStringLiteral("txtcolor_main"))));
    productLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    productLabel->setMaximumHeight(int(40 * s));
    productLabel->adjustSize();
    // Replaces the full-width geometry that layoutWidgets set, so reLoad must run after it; the
    // label is now centred at y 122 instead of 125.
    productLabel->setGeometry((width() - productLabel->width()) / 2, int(122 * s), productLabel->width(), int(40 * s));

    companyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    companyLabel->setText(QStringLiteral("Tovanix").toUpper());
    companyLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;font-weight:700;}")
                                    .arg(int(12 * s))
                                    .arg(skin->getColor(QStringLiteral("company_color"))));
    companyLabel->setMaximumHeight(int(24 * s));
    companyLabel->adjustSize();
    // The maker label shares the product label's left edge and starts 10 design pixels higher,
    // with 10 pixels added to its text width.
    companyLabel->setGeometry(productLabel->x(), int(112 * s), companyLabel->width() + int(10 * s), int(24 * s));

    versionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    versionLabel->setText(QStringLiteral("VER: ") + QLatin1String(kProgramVersion));
    versionLabel->setStyleSheet(skin->getLabelStyleSheet(2, int(12 * s), 0, 0));

    downloadButton->setButtonText(tr("Download"));
    toolkitButton->setButtonText(tr("ToolKit"));
    wallpaperButton->setButtonText(tr("Wallpaper"));
    for (MyPushButton *button : pageButtons())
        button->setButtonAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TuBeLeftWidget::selectPage(MyPushButton *selected, int page)
{
    // The chosen button ends up the only disabled one, which is how the current page is marked.
    for (MyPushButton *button : pageButtons())
        button->setButtonEnabled(button != selected);
    getMainWidget()->showPage(page);
}

void TuBeLeftWidget::downloadButton_slots()
{
    selectPage(downloadButton, 0);
}

void TuBeLeftWidget::toolkitButton_slots()
{
    selectPage(toolkitButton, 1);
}

void TuBeLeftWidget::wallpaperButton_slots()
{
    selectPage(wallpaperButton, 2);
}

void TuBeLeftWidget::closeButton_slots()
{
    // Closing goes through closeAllTasks on the main widget, not through closing this widget.
    getMainWidget()->closeAllTasks();
}

void TuBeLeftWidget::minButton_slots()
{
    getMainWidget()->showMinimized();
}

void TuBeLeftWidget::maxButton_slots()
{
    getMainWidget()->switchMaximized();
}

void TuBeLeftWidget::versionLabel_slots()
{
    SkinColorManager *skin = SkinColorManager::getInstance();
    // Steps the offset by -5 and wraps around. Starting from 0 it runs 0, -5, up to -345; then
    // -350 is below -349 and resets to 0, giving 70 values in the cycle. The new offset is stored
    // in the setting "SkincolorDxy" and applied to the colour table, and then the main widget does
    // a full reload.
    int delta = skin->skincolorDxy - 5;
    if (delta < -349)
        delta = 0;
    skin->skincolorDxy = delta;
    setSettingValue(QStringLiteral("SkincolorDxy"), QString::number(delta));
    skin->setDefaultColors(delta);
    getMainWidget()->reLoadandFlushtext_slots();
}
