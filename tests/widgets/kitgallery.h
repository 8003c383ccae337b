/*
 * Declares the gallery window. The public pointers name the widgets tests click or inspect, and
 * the constructor's build steps set each of them. rowValues holds the integers the list rows point
 * at, so it lives as long as the window.
 */
#pragma once

#include <QWidget>

class MyMessageDialog;
class MyPushButton;
class MyTableListWidget;
class MyTempButton2;
class MyTempButton5;

// A window that shows every kit widget skinned the way the pages use them.
class KitGallery : public QWidget
{
    Q_OBJECT
public:
    explicit KitGallery(QWidget *parent = nullptr);
    ~KitGallery() override;

    MyPushButton *closeButton;
    MyPushButton *openButton;
    MyPushButton *mp4Button;
    MyTempButton2 *okButton;
    MyTempButton2 *disabledButton;
    MyTempButton5 *cutTile;
    MyTableListWidget *list;

private:
    void buildTitleBar();
    void buildButtons();
    void buildOptions();
    void buildTiles();
    void buildList();
    MyPushButton *spriteButton(const QString &sprite, const QList<QRect> &cells, const QRect &geometry);

    QList<int> rowValues;
};
