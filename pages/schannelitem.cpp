/*
 * Builds a playlist entry row, plus the tick-image helper the dialog also uses for its select-all
 * button. The constructor makes the tick button, a plain-text title and a bottom line, and
 * connects the button to selectButton_slots, which emits clicked with the row. setItemData lays
 * the parts out from the current size, so the row's geometry must be set first, and it leaves the
 * row in use and ticked.
 */
#include "pages/schannelitem.h"

#include "pages/dialogskins.h"
#include "widgets/mypushbutton.h"

#include <QFontMetrics>
#include <QLabel>

void setTickImages(MyPushButton *button, bool isChecked)
{
    const QString base = isChecked ? QStringLiteral(":/images/check/checked") : QStringLiteral(":/images/check/uncheck");
    // The four images are named by the suffixes 1 to 4 on the checked or unchecked base path.
    button->setImages(base + "1.png", base + "2.png", base + "3.png", base + "4.png");
    button->setButtonType(3);
}

SChannelItem::SChannelItem(QWidget *parent)
    : QWidget(parent)
{
    selectButton = new MyPushButton(this);
    titleLabel = new QLabel(this);
    // A title is the page's text and may look like markup.
    titleLabel->setTextFormat(Qt::PlainText);
    bottomLine = new QWidget(this);
    connect(selectButton, SIGNAL(clicked()), this, SLOT(selectButton_slots()));
    fillSkinBackground(this, QStringLiteral("rightbgcolor"));
    fillSkinBackground(bottomLine, QStringLiteral("linecolor"));
}

void SChannelItem::setItemData(const QString &title)
{
    const int w = width();
    const int h = QWidget::height();
    selectButton->setButtonGeometry(scaledPx(10), (h - scaledPx(16)) / 2, scaledPx(16), scaledPx(16));
    titleLabel->setGeometry(scaledPx(30), 0, w - scaledPx(30) - scaledPx(10), h);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->setStyleSheet(mainTextStyle(scaledPx(12)));
    bottomLine->setGeometry(0, h - 1, w, 1);
    bottomLine->show();

    titleLabel->ensurePolished();
    const QFontMetrics metrics(titleLabel->font());
    // The room is the label width minus a margin. If the title plus " - " plus that margin
    // overflows it, the title is elided to the room minus two dash widths. For example, with room
    // 380 and dash 10, the elided title gets 360.
    const int room = titleLabel->width() - scaledPx(20);
    const int dash = metrics.horizontalAdvance(QStringLiteral(" - "));
    if (metrics.horizontalAdvance(title + " - ") + scaledPx(20) > room)
        titleLabel->setText(metrics.elidedText(title, Qt::ElideRight, room - 2 * dash));
    else
        titleLabel->setText(title);
    // The tooltip always carries the full title, even when the label shows an elided one.
    setToolTip(title);
    inUse = true;
    setChecked(true);
}

void SChannelItem::setChecked(bool isChecked)
{
    checked = isChecked;
    setTickImages(selectButton, isChecked);
}

void SChannelItem::selectButton_slots()
{
    emit clicked(this);
}
