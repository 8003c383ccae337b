#pragma once

#include <QWidget>

class MyPushButton;
class QAction;
class QLabel;
class QMenu;
class TuBeMainWidget;

// The title bar in the top-right corner of the main window: menu, minimise,
// maximise and close buttons, and the main menu with the web pages, the
// preferences, the update check and the Language submenu.
class TuBeTopWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TuBeTopWidget(TuBeMainWidget *parent);

    void reLayout();
    void reLoadSkin();
    void reFlushText();

    QLabel *logoLabel;
    QLabel *titleLabel;
    QLabel *versionLabel;
    MyPushButton *closeButton;
    MyPushButton *minButton;
    MyPushButton *maxButton;
    MyPushButton *menuButton;
    QMenu *mainMenu;
    QAction *helpAction;
    QAction *supportAction;
    QAction *homepageAction;
    QAction *preferencesAction;
    QAction *checkUpgradeAction;
    QMenu *languageMenu;

public slots:
    void closeButton_slots();
    void minButton_slots();
    void maxButton_slots();
    void menuButton_slots();
    void slots_helpAction();
    void slots_supportAction();
    void slots_homepageAction();
    void slots_checkUpgradeAction();
    void slots_preferencesAction();
};
