#include "toolkit/toolpagelook.h"

#include "services/processvalues.h"
#include "services/skincolormanager.h"
#include "widgets/mylabel.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

namespace {
QString colour(const char *key)
{
    return SkinColorManager::getInstance()->getColor(QLatin1String(key));
}

QString px(int n)
{
    return QString::number(ToolPageLook::scaled(n)) + QLatin1String("px");
}

QString plusSheet(int radius, const char *border, const char *text)
{
    return QStringLiteral("QLabel{border:1px solid %1;border-radius:%2px;font-size:%3;color:%4;"
                          "background-color:%5;}")
        .arg(colour(border))
        .arg(radius)
        .arg(px(20), colour(text), colour("rightbgcolor"));
}
} // namespace

int ToolPageLook::scaled(int n)
{
    return int(n * uiScaleFactor);
}

void ToolPageLook::paintPageGround(QWidget *page)
{
    QPalette palette = page->palette();
    palette.setBrush(QPalette::Window, QColor(colour("rightbgcolor")));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

QString ToolPageLook::stepText(const QString &stepWord, const QString &instruction)
{
    const QString run = QStringLiteral("<i style=\"color:%1;font-size:%2;font-style:normal;%3\">%4</i>");
    return run.arg(colour("txtcolor_main"), px(12), QStringLiteral("font-weight:bold;"), stepWord.toHtmlEscaped())
           + QStringLiteral("&nbsp;")
           + run.arg(colour("txtcolor_main2"), px(12), QString(), instruction.toHtmlEscaped());
}

QString ToolPageLook::textSheet(const QString &colourKey)
{
    return "QLabel { color: " + SkinColorManager::getInstance()->getColor(colourKey) + ";font-size:"
           + QString::number(scaled(12)) + "px;}";
}

QString ToolPageLook::editSheet()
{
    return "background-color:" + colour("rightbgcolor") + ";border:1px solid " + colour("linecolor")
           + ";font-size:" + px(12) + ";color: " + colour("txtcolor_main2") + ";";
}

QString ToolPageLook::pathLabelSheet()
{
    return QStringLiteral("QLabel{border:1px solid %1;font-size:%2;color:%3;background-color:%4;}")
        .arg(colour("linecolor"), px(12), colour("txtcolor_main"), colour("rightbgcolor"));
}

void ToolPageLook::stylePlusButton(MyTempButton2 *button)
{
    const int radius = button->height() / 2;
    button->normalStyleSheet = plusSheet(radius, "linecolor", "txtcolor_main");
    button->hoverStyleSheet = plusSheet(radius, "linecolor_select", "txtcolor_main2");
    button->disabledStyleSheet = plusSheet(radius, "linecolor", "txtcolor_main3");
    button->setAlignment(Qt::AlignCenter);
    button->setButtonEnabled(button->buttonEnabled);
    button->setText(QStringLiteral("+"));
}

void ToolPageLook::styleStartButton(MyTempButton2 *button, const QString &text)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, 0, scaled(13), 700, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, 0, scaled(13), 700, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 0, scaled(13), 700, 3, true, true, true, true);
    button->setAlignment(Qt::AlignCenter);
    button->setButtonEnabled(button->buttonEnabled);
    button->setText(text);
}

void ToolPageLook::styleFileList(QTreeWidget *list)
{
    list->verticalScrollBar()->setStyleSheet(
        "QScrollBar:vertical{width:8px;background:#ffffff;margin:0px;border:0px;}"
        "QScrollBar::handle:vertical{background:#e5e5e4;min-height:50px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:0px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}");
    list->horizontalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar:horizontal{height:0px;}"));
    list->setStyleSheet(
        QStringLiteral("QTreeWidget{color:%1;font-size:%2;background-color:%3;border:1px solid %4;outline:0px;}"
                       "QTreeWidget::item{height:%5;padding-left:5px;border:0px;border-bottom:1px solid %4;}"
                       "QTreeWidget::item:selected{padding-left:5px;color:%1;background-color:%3;"
                       "border-bottom:1px solid %6;}")
            .arg(colour("txtcolor_main"), px(12), colour("rightbgcolor"), colour("linecolor"), px(40),
                 colour("linecolor_select")));
}

void ToolPageLook::setupFileList(QTreeWidget *list)
{
    list->setColumnCount(3);
    list->setRootIsDecorated(false);
    list->setFrameShape(QFrame::NoFrame);
    list->setHeaderHidden(true);
    list->setFocusPolicy(Qt::NoFocus);
    list->setAutoScroll(false);
    list->setColumnHidden(2, true);
    list->setColumnWidth(2, 0);
    list->setColumnWidth(1, scaled(140));
    list->setColumnWidth(0, list->width() - scaled(140));
}

void ToolPageLook::setupRadioButton(MyPushButton *button, const QPixmap &radio)
{
    button->sharedPixmap = radio;
    button->useSharedPixmap = true;
    button->setNormalRect(23, 22, 16, 16);
    button->setHoverRect(23, 22, 16, 16);
    button->setPressedRect(23, 40, 16, 16);
    button->setDisabledRect(4, 22, 16, 16);
    button->setButtonType(7);
    const int height = button->height();
    button->iconLabel->setGeometry(scaled(2), (height - scaled(15)) / 2, scaled(15), scaled(15));
    button->textLabel->setGeometry(scaled(20), 0, button->width() - scaled(20), height);
    button->textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->setButtonType(7);
}
