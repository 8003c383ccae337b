#include "toolkit/toolpagelook.h"

#include "services/processvalues.h"
#include "services/skincolormanager.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>

int ToolPageLook::scaled(int x)
{
    return int(x * uiScaleFactor);
}

QString ToolPageLook::colour(const char *key)
{
    return SkinColorManager::getInstance()->getColor(QLatin1String(key));
}

void ToolPageLook::paintPageBackground(QWidget *page)
{
    QPalette palette = page->palette();
    palette.setBrush(QPalette::Window, QColor(colour("rightbgcolor")));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

void ToolPageLook::setStepText(QLabel *label, const QString &step, const QString &instruction)
{
    const QString run = QStringLiteral("<i style=\"color:%1;font-size:%2px;font-style:normal;%3\">%4</i>");
    const QString size = QString::number(scaled(12));
    label->setTextFormat(Qt::RichText);
    label->setText(run.arg(colour("txtcolor_main"), size, QStringLiteral("font-weight:bold;"),
                           step.toHtmlEscaped() + QStringLiteral("&nbsp;"))
                   + run.arg(colour("txtcolor_main2"), size, QString(), instruction.toHtmlEscaped()));
}

void ToolPageLook::stylePlusButton(MyTempButton2 *button)
{
    const QString sheet = QStringLiteral("QLabel{border: 1px solid %1; font-size:%2px;color:%3;"
                                         "background-color:%4;border-radius: %5px;}");
    const QString size = QString::number(scaled(20));
    const QString radius = QString::number(button->height() / 2);
    const QString background = colour("rightbgcolor");
    button->setText(QStringLiteral("+"));
    button->setAlignment(Qt::AlignCenter);
    button->normalStyleSheet = sheet.arg(colour("linecolor"), size, colour("txtcolor_main"), background, radius);
    button->hoverStyleSheet = sheet.arg(colour("linecolor_select"), size, colour("txtcolor_main2"), background, radius);
    button->disabledStyleSheet = sheet.arg(colour("linecolor"), size, colour("txtcolor_main3"), background, radius);
    button->setButtonEnabled(button->buttonEnabled);
}

void ToolPageLook::styleStartButton(MyTempButton2 *button, const QString &text)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const int size = scaled(13);
    button->setText(text);
    button->setAlignment(Qt::AlignCenter);
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, 0, size, 700, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, 0, size, 700, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 0, size, 700, 3, true, true, true, true);
    button->setButtonEnabled(button->buttonEnabled);
}

void ToolPageLook::stylePathLabel(QLabel *label)
{
    label->setStyleSheet(QStringLiteral("QLabel{border: 1px solid %1; font-size:%2px;color:%3;background-color:%4;}")
                             .arg(colour("linecolor"), QString::number(scaled(12)), colour("txtcolor_main"),
                                  colour("rightbgcolor")));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
}
