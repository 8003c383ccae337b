/*
 * Runs the title bar. The constructor builds the buttons and the main menu and connects them, and
 * the main window then drives the bar through reLayout, reLoadSkin and reFlushText. reLoadSkin
 * also reads the language list and loads the start language. Every language change ends in the
 * main window's reLoadandFlushtext_slots, which in turn re-texts this bar. The menu entries open
 * maker web pages, the settings panel or the update dialog, all through getMainWidget, so the main
 * window must exist when they run.
 */
#include "shell/tubetopwidget.h"

#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "shell/buttonskins.h"
#include "shell/programversion.h"
#include "shell/startup.h"
#include "shell/tubemainwidget.h"
#include "shell/uilanguage.h"
#include "shell/webaddress.h"
#include "widgets/mypushbutton.h"
#include "widgets/pixmapbackground.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTranslator>
#include <QtDebug>
#include <algorithm>

namespace {
void openMakerPage(const char *path)
{
    // Every maker page is the maker host plus a fixed path, with an empty extra part passed on.
    getMainWidget()->openWebPage(makerWebHost() + QLatin1String(path), QString());
}
}

TuBeTopWidget::TuBeTopWidget(TuBeMainWidget *parent)
    : QWidget(parent)
    , logoLabel(new QLabel(this))
    , titleLabel(new QLabel(this))
    , versionLabel(new QLabel(this))
    , closeButton(new MyPushButton(this))
    , minButton(new MyPushButton(this))
    , maxButton(new MyPushButton(this))
    , menuButton(new MyPushButton(this))
    , mainMenu(new QMenu(this))
    , helpAction(new QAction(this))
    , supportAction(new QAction(this))
    , homepageAction(new QAction(this))
    , preferencesAction(new QAction(this))
    , checkUpgradeAction(new QAction(this))
{
    mainMenu->addAction(helpAction);
    mainMenu->addAction(supportAction);
    mainMenu->addAction(homepageAction);
    mainMenu->addAction(preferencesAction);
    mainMenu->addSeparator();
    mainMenu->addAction(checkUpgradeAction);
    // Added after the separator and the update entry; loadLanguageConfig fills in its entries.
    languageMenu = mainMenu->addMenu(tr("Language"));

    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
    connect(minButton, SIGNAL(clicked()), this, SLOT(minButton_slots()));
    connect(maxButton, SIGNAL(clicked()), this, SLOT(maxButton_slots()));
    connect(menuButton, SIGNAL(clicked()), this, SLOT(menuButton_slots()));
    connect(helpAction, SIGNAL(triggered(bool)), this, SLOT(slots_helpAction()));
    connect(supportAction, SIGNAL(triggered(bool)), this, SLOT(slots_supportAction()));
    connect(homepageAction, SIGNAL(triggered(bool)), this, SLOT(slots_homepageAction()));
    connect(preferencesAction, SIGNAL(triggered(bool)), this, SLOT(slots_preferencesAction()));
    connect(checkUpgradeAction, SIGNAL(triggered(bool)), this, SLOT(slots_checkUpgradeAction()));
    // A click on any language entry arrives through the submenu's triggered signal, carrying the
    // action, so the entries need no connections of their own.
    connect(languageMenu, SIGNAL(triggered(QAction *)), this, SLOT(slots_all_language_Action(QAction *)));
}

void TuBeTopWidget::reLayout()
{
    const float s = uiScaleFactor;
    const int w = width();
    const int h = height();
    logoLabel->setGeometry(int(10 * s), int(5 * s), int(20 * s), int(20 * s));
    titleLabel->setGeometry(int(40 * s), 1, int(400 * s), int(28 * s));
    versionLabel->setGeometry(w - int(200 * s), int(8 * s), int(90 * s), int(20 * s));
    // The logo, title and version labels are placed but then hidden, so only the buttons show.
    logoLabel->hide();
    titleLabel->hide();
    versionLabel->hide();

    // The window buttons are 16 scaled px squares, centred vertically and spaced 25 px in from the
    // right edge. At scale 1 in a 119 by 55 bar, close sits at (94,19), max at (69,19) and min at
    // (44,19); the 20 px menu button sits at (14,17).
    const int button = int(16 * s);
    closeButton->setButtonGeometry(w - int(25 * s), (h - button) / 2, button, button);
    maxButton->setButtonGeometry(w - int(50 * s), (h - button) / 2, button, button);
    minButton->setButtonGeometry(w - int(75 * s), (h - button) / 2, button, button);
    menuButton->setButtonGeometry(w - int(105 * s), (h - int(20 * s)) / 2, int(20 * s), int(20 * s));
}

void TuBeTopWidget::reLoadSkin()
{
    setPixmapBackground(logoLabel, QPixmap(QStringLiteral(":/images/program.png")), logoLabel);
    logoLabel->setAutoFillBackground(true);

    setSprite(menuButton, QStringLiteral(":/images/minclose.png"),
              {QRect(5, 0, 26, 26), QRect(5, 28, 26, 26), QRect(5, 0, 26, 26), QRect(5, 0, 26, 26)});
    menuButton->setButtonType(3);

    skinWindowButtons(minButton, maxButton, closeButton);
    loadLanguageConfig();
}

void TuBeTopWidget::loadLanguageConfig()
{
    UiLanguage::readConfig(appDirPath + QStringLiteral("/Lang/Lang_config"), &languageNames, &languageCodes);
    for (const QString &name : qAsConst(languageNames))
        languageMenu->addAction(new QAction(name, this));
    // The two letters stored in the Language setting win over the system locale.
    QString code = UiLanguage::startCode(getSettingValue(QStringLiteral("Language")), QLocale().language());
    loadLanguage(code);
}

void TuBeTopWidget::loadLanguage(QString &code)
{
    QString path = UiLanguage::translationPath(appDirPath, code);
    // A code with no .qm file falls back to EN. Because code is a reference, the caller's string
    // changes too.
    if (!QFileInfo::exists(path)) {
        code = QStringLiteral("EN");
        path = UiLanguage::translationPath(appDirPath, code);
    }
    // EN loads the application fonts; any other code sets the Chinese font.
    if (code == QLatin1String("EN"))
        loadApplicationFonts(appDirPath);
    else
        setChineseFont(appDirPath);
    // Only the first two characters of the stored value are replaced, so anything after them is
    // kept: stored "ZHx" with code EN becomes "ENx".
    setSettingValue(QStringLiteral("Language"),
                    UiLanguage::storedWithCode(getSettingValue(QStringLiteral("Language")), code));

    QTranslator *translator = UiLanguage::translator();
    // A failed load is only logged; the translator is still installed below.
    if (!translator->load(path))
        qDebug("Translation not loaded: %s", qUtf8Printable(path));
    UiLanguage::installQtTranslation(code);
    QCoreApplication::installTranslator(translator);
    mainMenu->hide();
    // The web addresses and the help page follow the new code, so it is set
    // before the pages re-text themselves.
    uiLanguageCode = code;
    getMainWidget()->reLoadandFlushtext_slots();
}

void TuBeTopWidget::reFlushText()
{
    const float s = uiScaleFactor;
    titleLabel->setText(QStringLiteral("Pomarel"));
    titleLabel->setStyleSheet(QStringLiteral("QLabel { color: #e0e0e0;font:%1px;}").arg(int(12 * s)));
    versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    versionLabel->setText(QStringLiteral("Ver: ") + QLatin1String(kProgramVersion));
    versionLabel->setStyleSheet(QStringLiteral("QLabel { color: #b7b7b7;font:%1px;}").arg(int(10 * s)));

    const QString menuStyle =
        QStringLiteral("QMenu::item{min-width:%1px;height:%2px;background-color: #edf4fb;color:#333333;"
                       "font-size: %3px;font-family:\"Lato\";padding-left: 8px;padding-right: 2px;}\t "
                       "QMenu::item:selected{border-color:#e5e5e5;background:#b6f2b8;}\t "
                       "QMenu::separator{height: 1px;background-color:#e5e5e5;margin-left: 5px;margin-right: 5px;}")
            .arg(int(112 * s))
            .arg(int(30 * s))
            .arg(int(12 * s));
    mainMenu->setStyleSheet(menuStyle);
    languageMenu->setStyleSheet(menuStyle);

    helpAction->setText(tr("Help"));
    supportAction->setText(tr("Support"));
    homepageAction->setText(tr("Homepage"));
    checkUpgradeAction->setText(tr("Check for Updates"));
    preferencesAction->setText(tr("Preferences"));
    languageMenu->setTitle(tr("Language"));
    mainMenu->hide();
}

void TuBeTopWidget::closeButton_slots()
{
    getMainWidget()->closeAllTasks();
}

void TuBeTopWidget::minButton_slots()
{
    getMainWidget()->showMinimized();
}

void TuBeTopWidget::maxButton_slots()
{
    getMainWidget()->switchMaximized();
}

void TuBeTopWidget::menuButton_slots()
{
    const TuBeMainWidget *main = getMainWidget();
    // Screen position built from the main window's position plus the bar's offset: the menu opens
    // just below the menu button's height, 125 scaled px left of the bar's right edge.
    const QPoint at(main->x() + x() + width() - int(125 * uiScaleFactor), main->y() + y() + menuButton->height());
    mainMenu->exec(at);
}

void TuBeTopWidget::slots_helpAction()
{
    // For ZH, Help opens the settings panel's support page; any other language opens the help web
    // page.
    if (uiLanguageCode.toUpper() == QLatin1String("ZH"))
        getMainWidget()->showSettingWidget(3);
    else
        openMakerPage("/help/");
}

void TuBeTopWidget::slots_supportAction()
{
    openMakerPage("/support/");
}

void TuBeTopWidget::slots_homepageAction()
{
    openMakerPage("/pomarel/");
}

void TuBeTopWidget::slots_checkUpgradeAction()
{
    getMainWidget()->showUpdateWidget(true);
}

void TuBeTopWidget::slots_all_language_Action(QAction *action)
{
    // Entry text not found in languageNames gives index 0, the first code; an empty code list
    // gives EN.
    const int index = std::max(int(languageNames.indexOf(action->text())), 0);
    QString code = languageCodes.value(index, QStringLiteral("EN"));
    loadLanguage(code);
}

void TuBeTopWidget::slots_preferencesAction()
{
    getMainWidget()->showSettingWidget(0);
}
