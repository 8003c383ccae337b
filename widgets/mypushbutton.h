/*
 * Declares MyPushButton, a QLabel-based button. Its images, rects, colours, style sheets and
 * children are public fields, set directly or through the setters. Look numbers the rows that
 * paintLook builds. The private helpers create, place and drop the icon, text and overlay labels.
 */
#pragma once

#include <QLabel>
#include <QPixmap>

class MyLabel;

// The sprite button: four looks (normal, hover, pressed, disabled) cut from
// images or painted as solid colours, with optional icon and text children
// laid out by a numbered button type.
class MyPushButton : public QLabel
{
    Q_OBJECT
public:
    explicit MyPushButton(QWidget *parent);

    void setNormalRect(int x, int y, int w, int h);
    void setHoverRect(int x, int y, int w, int h);
    void setPressedRect(int x, int y, int w, int h);
    void setDisabledRect(int x, int y, int w, int h);
    void setImages(const QString &normal, const QString &hover, const QString &pressed,
                   const QString &disabled);
    void setButtonType(int type);
    void setButtonGeometry(int x, int y, int w, int h);
    void setButtonText(const QString &text);
    void setButtonAlignment(Qt::Alignment alignment);
    void setButtonEnabled(bool enabled);
    void updatePixmap();

    QString normalImage;
    QString hoverImage;
    QString pressedImage;
    QString disabledImage;
    // This field, not Qt's enabled flag, decides whether events change the look and emit signals.
    bool buttonEnabled = true;
    QPixmap sharedPixmap;
    // When true, every look is a cell of sharedPixmap and the file names are ignored; setImages
    // sets it back to false.
    bool useSharedPixmap = false;
    QRect normalRect;
    QRect hoverRect;
    QRect pressedRect;
    QRect disabledRect;
    // The colours are used only when there is no sprite and no hover file. The constructor sets
    // them to shades of grey.
    QRgb normalColor;
    QRgb hoverColor;
    QRgb pressedColor;
    QRgb disabledColor;
    // Starts at 3, a type with no icon or text child.
    int buttonType = 3;
    QLabel *overlayLabel = nullptr;
    MyLabel *iconLabel = nullptr;
    MyLabel *textLabel = nullptr;
    QString buttonText;
    // While both are empty, setButtonEnabled leaves the children's style alone.
    QString enabledStyleSheet;
    QString disabledStyleSheet;

signals:
    void clicked();
    void Pressclicked();
    void enterButton();
    void leaveButton();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Look { Normal, Hover, Pressed, Disabled };

    bool isImageMode() const;
    bool showLookIfEnabled(Look look, const QEvent *event);
    void paintLook(Look look);
    void paintColor(QRgb colour);
    void paintImage(const QString &path, const QRect &rect);
    void ensureOverlayLabel();
    MyLabel *ensureChild(MyLabel *&child);
    void ensureIconAndText();
    void dropChild(MyLabel *&child);
};
