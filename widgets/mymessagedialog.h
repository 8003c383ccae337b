/*
 * Declares the message dialog. Its widgets, its answer and its drag state are public fields.
 * Callers set the text with setMessage, may change the buttons, and read okClicked after exec()
 * returns.
 */
#pragma once

#include <QDialog>

class MyPushButton;
class MyTempButton2;
class QLabel;

// The program's only message box: frameless, skinned, modal, draggable.
// okClicked holds the answer after exec(): true for OK only.
class MyMessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MyMessageDialog(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    void setOkButtonOnly(const QString &text);
    void setButtonTexts(const QString &cancelText, const QString &okText);

    QWidget *backgroundWidget;
    MyPushButton *closeButton;
    QLabel *iconLabel;
    QLabel *titleLabel;
    QLabel *messageLabel;
    MyTempButton2 *CancelButton;
    MyTempButton2 *OKButton;
    // Stays false until OK is pressed; Cancel and the close cross set it back to false.
    bool okClicked = false;
    // 1 from a press until the next release; while it is 1, mouse moves drag the window.
    int dragging = 0;
    // The press point in whole pixels relative to the dialog, x first, then y.
    int pressPos[2] = {0, 0};

public slots:
    void closeButton_slots();
    void CancelButton_slots();
    void OKButton_slots();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void placeChildren();
    void skinLabels(const QString &message);
    void skinCloseButton();
    void skinTextButton(MyTempButton2 *button, int variant, const QString &text);
};
