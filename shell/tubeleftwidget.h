#pragma once

#include <QWidget>

class MyLabel;
class MyPushButton;
class QLabel;
class TuBeMainWidget;

// The navigation column at the left edge of the main window: logo, product
// and maker names, the three page buttons and the version label. The button
// of the page on show is disabled, which also marks it as selected; a click
// on the version label shifts the hue of the colour scheme by one step.
class TuBeLeftWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TuBeLeftWidget(TuBeMainWidget *parent);

    void layoutWidgets();
    void initButtons();
    void reLoad();

    MyPushButton *closeButton;
    MyPushButton *minButton;
    MyPushButton *maxButton;
    QLabel *logoLabel;
    QLabel *productLabel;
    QLabel *companyLabel;
    MyPushButton *wallpaperButton;
    MyPushButton *downloadButton;
    MyPushButton *toolkitButton;
    MyLabel *versionLabel;

public slots:
    void closeButton_slots();
    void minButton_slots();
    void maxButton_slots();
    void wallpaperButton_slots();
    void downloadButton_slots();
    void toolkitButton_slots();
    void versionLabel_slots();

private:
    void selectPage(MyPushButton *selected, int page);
    void initPageButton(MyPushButton *button);
    void applyPageButtonStyles();
    QList<MyPushButton *> pageButtons() const;
};
