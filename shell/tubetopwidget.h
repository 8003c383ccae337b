#pragma once

#include <QStringList>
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
    // Rebuilds the language lists and the submenu from Lang_config and loads
    // the start language.
    void loadLanguageConfig();
    // Switches translation, font and stored choice to code, and re-texts
    // every page; code becomes "EN" when it has no translation file.
    void loadLanguage(QString &code);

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
    QStringList languageNames;
    QStringList languageCodes;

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
    void slots_all_language_Action(QAction *action);
};
