#pragma once

#include <QWidget>

class MyPushButton;
class QLabel;

// One entry row of the playlist dialog: tick box and title. Only the tick box
// reacts to clicks.
class SChannelItem : public QWidget
{
    Q_OBJECT
public:
    explicit SChannelItem(QWidget *parent);

    void setItemData(const QString &title);
    void setChecked(bool isChecked);

    bool inUse = false;
    bool checked = false;
    QString url;
    int index = 0;
    MyPushButton *selectButton;
    QLabel *titleLabel;
    QWidget *bottomLine;

signals:
    void clicked(SChannelItem *item);

public slots:
    void selectButton_slots();
};

// The tick images of the playlist dialog, checked or not, on a sprite button.
void setTickImages(MyPushButton *button, bool isChecked);
