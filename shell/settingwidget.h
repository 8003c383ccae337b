#pragma once

#include <QWidget>

class MyPushButton;

// The preferences panel over the whole main window: a centred frame with a
// close button. This first form holds the frame; the settings pages arrive
// with the settings.
class SettingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SettingWidget(QWidget *parent);

    void updateLayout();
    void applySkin();

    QWidget *frame;
    QWidget *background;
    MyPushButton *closeButton;

public slots:
    void closeButton_slots();
};
