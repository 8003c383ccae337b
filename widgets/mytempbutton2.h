#pragma once

#include <QLabel>

// The text button of dialogs and pages: its look is one of three style sheets.
class MyTempButton2 : public QLabel
{
    Q_OBJECT
public:
    explicit MyTempButton2(QWidget *parent);

    void setButtonEnabled(bool enabled);

    bool buttonEnabled = true;
    QString normalStyleSheet;
    QString hoverStyleSheet;
    QString disabledStyleSheet;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
