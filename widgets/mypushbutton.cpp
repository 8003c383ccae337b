/*
 * Turns a QLabel into a button with four looks. Each look is either a rectangle cut from an image
 * (one sprite shared by all looks, or one file per look) or, when there is no sprite and no hover
 * file, a solid palette colour. setButtonType creates, drops and places the MyLabel icon and text
 * children, then repaints the look, so type and geometry should be set before text and alignment.
 * Mouse and hover events change the look and emit the button's signals only while buttonEnabled is
 * true. setButtonEnabled also gives the text and overlay children the chosen style sheet.
 */
#include "widgets/mypushbutton.h"

#include "widgets/mylabel.h"
#include "widgets/pixmapbackground.h"

#include <QImage>
#include <QMouseEvent>

MyPushButton::MyPushButton(QWidget *parent)
    : QLabel(parent)
    , normalColor(QColor(Qt::gray).rgb())
    , hoverColor(QColor(Qt::lightGray).rgb())
    , pressedColor(QColor(Qt::darkGray).rgb())
    , disabledColor(QColor(Qt::gray).rgb())
{
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QPalette grey = palette();
    // This mid grey shows behind the button until a look is painted over it.
    grey.setBrush(QPalette::Window, QBrush(QColor(174, 174, 174)));
    setPalette(grey);
}

void MyPushButton::setNormalRect(int x, int y, int w, int h)
{
    normalRect = QRect(x, y, w, h);
}

void MyPushButton::setHoverRect(int x, int y, int w, int h)
{
    hoverRect = QRect(x, y, w, h);
}

void MyPushButton::setPressedRect(int x, int y, int w, int h)
{
    pressedRect = QRect(x, y, w, h);
}

void MyPushButton::setDisabledRect(int x, int y, int w, int h)
{
    disabledRect = QRect(x, y, w, h);
}

void MyPushButton::setImages(const QString &normal, const QString &hover, const QString &pressed,
                             const QString &disabled)
{
    // Per-look files take the place of any shared sprite.
    useSharedPixmap = false;
    normalImage = normal;
    hoverImage = hover;
    pressedImage = pressed;
    disabledImage = disabled;
    // Each file is paired with the rect it sets, so a given file's whole image becomes its cell.
    // An empty name keeps the rect set earlier, for example by setNormalRect.
    const QList<QPair<const QString *, QRect *>> states = {
        {&normalImage, &normalRect},
        {&hoverImage, &hoverRect},
        {&pressedImage, &pressedRect},
        {&disabledImage, &disabledRect},
    };
    for (const auto &state : states) {
        if (state.first->isEmpty())
            continue;
        // A file that cannot be read gives a null image, so its rect becomes 0 by 0.
        const QImage image(*state.first);
        *state.second = QRect(0, 0, image.width(), image.height());
    }
    // Re-running the current type lays out the children and paints the normal or disabled look
    // with the new images.
    setButtonType(buttonType);
}

MyLabel *MyPushButton::ensureChild(MyLabel *&child)
{
    // The child is created only once; later calls return the same label.
    if (!child)
        child = new MyLabel(this);
    return child;
}

void MyPushButton::ensureOverlayLabel()
{
    if (overlayLabel)
        return;
    overlayLabel = new QLabel(this);
    overlayLabel->hide();
}

void MyPushButton::dropChild(MyLabel *&child)
{
    if (!child)
        return;
    // The hidden label stays a Qt child of the button and is deleted with it. A later ensureChild
    // creates a new label.
    child->hide();
    child = nullptr;
}

void MyPushButton::ensureIconAndText()
{
    ensureChild(iconLabel)->show();
    ensureChild(textLabel)->show();
    // The icon child fills its own background, so the cell painted on it shows.
    iconLabel->setAutoFillBackground(true);
}

void MyPushButton::setButtonType(int type)
{
    // The layouts below read the current width and height, so types 2 and 5 must run again after a
    // resize, which setButtonGeometry does.
    buttonType = type;
    const int w = width();
    const int h = height();
    switch (type) {
    case 0:
        dropChild(iconLabel);
        dropChild(textLabel);
        setAutoFillBackground(false);
        break;
    case 1:
        // Only type 1 gets the overlay. setButtonEnabled sizes it over the whole button and shows
        // it once a style sheet exists.
        ensureOverlayLabel();
        ensureIconAndText();
        textLabel->setText(buttonText);
        break;
    case 2: {
        ensureIconAndText();
        // For a 100 by 30 button, the icon takes the right 25 pixels and the text the left 75.
        const int quarter = w / 4;
        iconLabel->setGeometry(w - quarter, 0, quarter, h);
        textLabel->setGeometry(0, 0, w - quarter, h);
        textLabel->setText(buttonText);
        break;
    }
    case 3:
    case 4:
        dropChild(iconLabel);
        dropChild(textLabel);
        break;
    case 5:
        ensureIconAndText();
        // The text strip keeps 20 pixels at every scale.
        iconLabel->setGeometry(0, 0, w, h - 20);
        // For a height of 60, the icon gets the top 40 pixels and the text the bottom 20.
        textLabel->setGeometry(0, h - 20, w, 20);
        textLabel->setText(buttonText);
        textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        break;
    case 6:
        dropChild(iconLabel);
        if (!textLabel) {
            textLabel = new MyLabel(this);
            // A click on the text child also emits the button's own clicked signal.
            connect(textLabel, SIGNAL(clicked()), this, SIGNAL(clicked()));
        }
        break;
    case 7:
        ensureIconAndText();
        break;
    default:
        break;
    }
    // Every type, including unknown ones, ends by repainting the normal or disabled look.
    updatePixmap();
}

void MyPushButton::setButtonGeometry(int x, int y, int w, int h)
{
    setGeometry(x, y, w, h);
    // Re-running the type places the children for the new size.
    setButtonType(buttonType);
}

void MyPushButton::setButtonText(const QString &text)
{
    // The type runs first so that the text child exists before the text is given to it.
    setButtonType(buttonType);
    setText(text);
    if (textLabel) {
        buttonText = text;
        textLabel->setText(text);
        // When there is a text child, the text lives only there and the button's own text is
        // cleared, so it is drawn once.
        setText(QString());
    }
}

void MyPushButton::setButtonAlignment(Qt::Alignment alignment)
{
    setButtonType(buttonType);
    setAlignment(alignment);
    if (textLabel)
        textLabel->setAlignment(alignment);
}

void MyPushButton::setButtonEnabled(bool enabled)
{
    // Both Qt's enabled flag and buttonEnabled change; the event handlers read buttonEnabled.
    QWidget::setEnabled(enabled);
    buttonEnabled = enabled;
    QString sheet;
    // The enabled sheet is used when it is set. Otherwise the disabled sheet is used, even for an
    // enabled button. With neither sheet set, the children keep their current style.
    if (enabled && !enabledStyleSheet.isEmpty())
        sheet = enabledStyleSheet;
    else if (!disabledStyleSheet.isEmpty())
        sheet = disabledStyleSheet;
    if (!sheet.isEmpty()) {
        if (textLabel)
            textLabel->setStyleSheet(sheet);
        if (overlayLabel) {
            overlayLabel->setStyleSheet(sheet);
            overlayLabel->setGeometry(0, 0, width(), height());
            overlayLabel->show();
        }
    }
    updatePixmap();
}

void MyPushButton::updatePixmap()
{
    paintLook(buttonEnabled ? Look::Normal : Look::Disabled);
}

bool MyPushButton::isImageMode() const
{
    // A normal file alone does not switch to images; the colours are still painted.
    return useSharedPixmap || !hoverImage.isEmpty();
}

void MyPushButton::paintLook(Look look)
{
    // The references alias the member fields, so the table reads the current files, rects and
    // colours.
    struct State
    {
        const QString &path;
        const QRect &rect;
        QRgb colour;
    };
    const State states[] = {
        {normalImage, normalRect, normalColor},
        {hoverImage, hoverRect, hoverColor},
        {pressedImage, pressedRect, pressedColor},
        {disabledImage, disabledRect, disabledColor},
    };
    // The enum value indexes the table, so the order of Look (Normal, Hover, Pressed, Disabled)
    // must match the order of the rows.
    const State &state = states[static_cast<int>(look)];
    if (isImageMode())
        paintImage(state.path, state.rect);
    else
        paintColor(state.colour);
    // Type 0 never keeps a filled background, even after a colour or an image has turned one on.
    if (buttonType == 0)
        setAutoFillBackground(false);
}

void MyPushButton::paintColor(QRgb colour)
{
    QPalette solid = palette();
    solid.setBrush(QPalette::Window, QBrush(QColor::fromRgba(colour)));
    setPalette(solid);
    setAutoFillBackground(true);
}

void MyPushButton::paintImage(const QString &path, const QRect &rect)
{
    // Without a shared sprite the file is read again on every change of look.
    // QImage bypasses the pixmap cache, which would hide a changed file.
    const QPixmap source = useSharedPixmap ? sharedPixmap : QPixmap::fromImage(QImage(path));
    // A rect that was never set is empty, and QPixmap::copy then copies the whole image.
    const QPixmap cell = source.copy(rect);
    QWidget *target = iconLabel ? static_cast<QWidget *>(iconLabel) : this;
    setPixmapBackground(target, cell, this);
    // When the cell goes on the icon child, the button's own background is switched off so that
    // only the child shows it.
    setAutoFillBackground(target == this);
}

bool MyPushButton::showLookIfEnabled(Look look, const QEvent *event)
{
    // A disabled button keeps its look and answers nothing.
    if (!buttonEnabled)
        return false;
    paintLook(look);
    // A null event still repaints but returns false, so the caller neither emits a signal nor
    // forwards the event.
    return event != nullptr;
}

void MyPushButton::mousePressEvent(QMouseEvent *event)
{
    // A disabled button swallows the press: no look change, no signal and no base handling.
    if (!showLookIfEnabled(Look::Pressed, event))
        return;
    emit Pressclicked();
    QLabel::mousePressEvent(event);
}

void MyPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!showLookIfEnabled(Look::Normal, event))
        return;
    // Qt sends the release to the widget that got the press, so clicked is emitted even when the
    // pointer is released off the button.
    emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void MyPushButton::enterEvent(QEvent *event)
{
    if (!showLookIfEnabled(Look::Hover, event))
        return;
    emit enterButton();
    QWidget::enterEvent(event);
}

void MyPushButton::leaveEvent(QEvent *event)
{
    // Leaving restores the normal look, which also ends a hover or pressed look.
    if (!showLookIfEnabled(Look::Normal, event))
        return;
    emit leaveButton();
    QWidget::leaveEvent(event);
}

void MyPushButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
}
