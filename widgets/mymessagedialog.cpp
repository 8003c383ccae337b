/*
 * A frameless, skinned message dialog. Its children are created in the constructor but are placed,
 * styled and given text only by setMessage, so setMessage must run before setOkButtonOnly, which
 * reads Cancel's placed top. OK stores true in okClicked; Cancel and the close cross store false;
 * all three then hide the dialog. A press anywhere on the dialog's own area followed by moves
 * drags the window by the pointer's rounded offset from the press point.
 */
#include "widgets/mymessagedialog.h"

#include "widgets/skincolormanager.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "widgets/pixmapbackground.h"
#include "widgets/buttonlooks.h"
#include "widgets/uiscale.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>

namespace {

// Halves go up, as the drag needs whole pixels.
int nearest(qreal value)
{
    // For example, 2.5 becomes 3 and -2.5 becomes -2, since floor(-2.0) is -2.
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

MyMessageDialog::MyMessageDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    resize(scaled(480), scaled(252));
    backgroundWidget = new QWidget(this);
    closeButton = new MyPushButton(this);
    iconLabel = new QLabel(this);
    titleLabel = new QLabel(this);
    messageLabel = new QLabel(this);
    CancelButton = new MyTempButton2(this);
    OKButton = new MyTempButton2(this);
    // Connections written with SIGNAL and SLOT are matched by name at run time, so a renamed slot
    // only fails with a warning.
    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
    connect(CancelButton, SIGNAL(clicked()), this, SLOT(CancelButton_slots()));
    connect(OKButton, SIGNAL(clicked()), this, SLOT(OKButton_slots()));
}

void MyMessageDialog::setMessage(const QString &message)
{
    // Everything is redone on each call, so calling it again also brings both buttons back:
    // skinTextButton shows each of them, even after setOkButtonOnly hid Cancel.
    placeChildren();
    skinLabels(message);
    skinCloseButton();
    skinTextButton(OKButton, 0, tr("OK"));
    // The two buttons use skin variants 0 and 1, so OK and Cancel get different colours.
    skinTextButton(CancelButton, 1, tr("Cancel"));
}

void MyMessageDialog::placeChildren()
{
    const int w = width();
    const int h = height();
    const SkinColorManager *skin = SkinColorManager::getInstance();
    // The skin's line colour draws a one-pixel frame whose top edge is three pixels thick.
    const QString line = skin->getColor(QStringLiteral("linecolor"));
    backgroundWidget->setGeometry(0, 0, w, h);
    backgroundWidget->setStyleSheet(
        QStringLiteral("QWidget{border-bottom: 1px solid %1; border-right:1px solid %1;border-left:1px solid "
                       "%1;border-top:3px solid %1;background-color:%2;}")
            .arg(line, skin->getColor(QStringLiteral("rightbgcolor"))));
    // The 20-pixel cross leaves a 10-pixel gap to the right edge, since its left side is 30 in
    // from that edge.
    closeButton->setButtonGeometry(w - scaled(30), scaled(10), scaled(20), scaled(20));
    titleLabel->setGeometry(scaled(20), scaled(10), w - scaled(50), scaled(30));
    iconLabel->setGeometry(scaled(40), scaled(60), scaled(48), scaled(48));
    // The label's own width before placing shifts it: 100 pixels in a new dialog.
    const int oldWidth = messageLabel->width();
    // At scale 1 in a new dialog: left = 40 + 100 - 10 = 130, and width = 480 - 40 - 100 - 40 =
    // 300.
    const int messageLeft = iconLabel->x() + oldWidth - 10;
    messageLabel->setGeometry(messageLeft, scaled(70), w - iconLabel->x() - oldWidth - scaled(40), scaled(90));
    // The buttons sit 20 pixels below the message: at scale 1, 70 + 90 + 20 = 180.
    const int buttonTop = messageLabel->y() + messageLabel->height() + scaled(20);
    // Both 120-wide buttons are 10 pixels from the centre, with Cancel on the left. At width 480
    // and scale 1, Cancel is at x 110 and OK at x 250.
    CancelButton->setGeometry(w / 2 - scaled(120) - scaled(10), buttonTop, scaled(120), scaled(35));
    OKButton->setGeometry(w / 2 + scaled(10), buttonTop, scaled(120), scaled(35));
}

void MyMessageDialog::skinLabels(const QString &message)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    titleLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;font-weight:700;}")
                                  .arg(scaled(16))
                                  .arg(skin->getColor(QStringLiteral("txtcolor_main"))));
    // The title is styled and filled but then hidden, so only the icon and the message show.
    titleLabel->setText(QStringLiteral("Pomarel"));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->hide();

    messageLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;}")
                                    .arg(scaled(15))
                                    .arg(skin->getColor(QStringLiteral("txtcolor_main2"))));
    // Messages are plain text, and the paths in some may look like markup.
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setText(message);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel->setWordWrap(true);

    setPixmapBackground(iconLabel, QPixmap(QStringLiteral(":/images/program.png")), this);
    iconLabel->setAutoFillBackground(true);
}

void MyMessageDialog::skinCloseButton()
{
    applyDialogCloseLook(closeButton);
}

void MyMessageDialog::skinTextButton(MyTempButton2 *button, int variant, const QString &text)
{
    applyBorderedButtonLook(button, variant, scaled(13));
    button->setText(text);
    button->show();
}

void MyMessageDialog::setOkButtonOnly(const QString &text)
{
    CancelButton->hide();
    OKButton->show();
    OKButton->setText(text);
    // Centres OK in the row where placeChildren put Cancel. At width 480 and scale 1, x = (480 -
    // 120) / 2 = 180.
    OKButton->setGeometry((width() - scaled(120)) / 2, CancelButton->y(), scaled(120), scaled(35));
}

void MyMessageDialog::setButtonTexts(const QString &cancelText, const QString &okText)
{
    // Only the texts change; which buttons are visible and where they sit stay as before.
    CancelButton->setText(cancelText);
    OKButton->setText(okText);
}

void MyMessageDialog::closeButton_slots()
{
    // The close cross answers exactly like Cancel.
    CancelButton_slots();
}

void MyMessageDialog::CancelButton_slots()
{
    okClicked = false;
    // Hiding ends a running exec(); the caller then reads okClicked.
    hide();
}

void MyMessageDialog::OKButton_slots()
{
    okClicked = true;
    hide();
}

void MyMessageDialog::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button starts a drag, because the press is not checked for which button it was.
    dragging = 1;
    pressPos[0] = nearest(event->localPos().x());
    pressPos[1] = nearest(event->localPos().y());
}

void MyMessageDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging != 1)
        return;
    // The dialog follows the pointer, so after each move the pointer's local position is back at
    // the press point. For example, a press at (50,20) and a move to (53,18) shift the window by
    // (3,-2), and the next move is measured from (50,20) again.
    const int dx = nearest(event->localPos().x()) - pressPos[0];
    const int dy = nearest(event->localPos().y()) - pressPos[1];
    const QRect current = geometry();
    setGeometry(current.x() + dx, current.y() + dy, current.width(), current.height());
}

void MyMessageDialog::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any mouse button ends the drag.
    Q_UNUSED(event)
    dragging = 0;
}
