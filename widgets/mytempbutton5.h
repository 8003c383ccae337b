#pragma once

#include <QLabel>
#include <QPixmap>

// The large tile of the toolkit page: a rounded frame, an icon cut from a
// sprite and two text labels placed by the owner.
class MyTempButton5 : public QLabel
{
    Q_OBJECT
public:
    explicit MyTempButton5(QWidget *parent);

    void setNormalRect(int x, int y, int w, int h);
    void setHoverRect(int x, int y, int w, int h);
    void setPressedRect(int x, int y, int w, int h);
    void setDisabledRect(int x, int y, int w, int h);
    void setButtonGeometry(int x, int y, int w, int h);
    void setContent(bool enabled);

    bool buttonEnabled = true;
    QRect normalRect;
    QRect hoverRect;
    QRect pressedRect;
    QRect disabledRect;
    QPixmap sharedPixmap;
    QWidget *frameWidget;
    QLabel *iconLabel;
    QLabel *titleLabel;
    QLabel *textLabel2;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintRect(const QRect &rect);
    void setFrameColors(const char *borderKey, const char *backgroundKey);
};
