#pragma once

#include <QList>
#include <QWidget>

class AutoDownloadWidget;
class ConnectWidget;
class DCacheFolderWidget;
class MyPushButton;
class MyTempButton2;
class NormalSetWidget;
class QLabel;
class SupportQWidget;

// The preferences panel over the whole main window: a centred frame with a
// close button, a navigation column and one visible settings page. Pages
// store their values the moment a control changes, so closing saves nothing.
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
    QWidget *navigationWidget;
    QLabel *logoLabel;
    MyTempButton2 *normalButton;
    MyTempButton2 *proxyButton;
    MyTempButton2 *autodlButton;
    MyTempButton2 *dlCacheButton;
    MyTempButton2 *supportButton;
    NormalSetWidget *normalSetWidget;
    ConnectWidget *connectWidget;
    AutoDownloadWidget *autoDownloadWidget;
    DCacheFolderWidget *dCacheFolderWidget;
    SupportQWidget *supportWidget;

public slots:
    void closeButton_slots();
    void normalButton_slots();
    void proxyButton_slots();
    void autodlButton_slots();
    void dlCacheButton_slots();
    void supportButton_slots();

private:
    // Shows page, hides the others, and marks button as the current one.
    void selectPage(QWidget *page, MyTempButton2 *button);
    // In the order of the navigation column, top to bottom.
    QList<MyTempButton2 *> navigationButtons() const;
    QList<QWidget *> pages() const;
};
