/*
 * Qt Test suite that drives a real main window through mouse clicks, triggered actions and
 * settings. Each test function, and each row of the data-driven ones, gets a fresh window from
 * init, placed at the origin and exposed, which cleanup destroys. Some state lives outside the
 * window and carries from test to test: the settings store, the uiLanguageCode and uiScaleFactor
 * globals, the SkinColorManager instance and the program proxy. So tests that depend on it set it
 * first, and init resets the language to EN. Clicks go through clickAt, so a covering overlay or
 * panel receives them just as a user's click would.
 */
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/loadingwidget.h"
#include "shell/settingwidget.h"
#include "shell/tubeleftwidget.h"
#include "shell/tubemainwidget.h"
#include "shell/tubetopwidget.h"
#include "shell/webaddress.h"
#include "shell/windowscale.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "wallpaper/wallpapermanagerwidget.h"
#include "widgets/mylabel.h"
#include "widgets/mypushbutton.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <memory>

// Records what the program hands to the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Kept in arrival order, and the tests compare the whole list, so a second or unexpected open
    // makes the comparison fail.
    QList<QUrl> urls;

public slots:
    // QDesktopServices::setUrlHandler finds this slot by the name "openUrl", so it must stay a
    // slot taking a const QUrl reference.
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Qt Test calls initTestCase once, then init and cleanup around every test function and every data
// row, in declaration order.
class TestMainWindow : public QObject
{
    Q_OBJECT

public:
    // The window's sizes are checked at 96 DPI, where the offscreen screen
    // reports 100; a second run checks 120 DPI (CMakeLists.txt).
    static void initMain() { setFontDpiUnlessSet(96); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIsFramelessAt96Dpi();
    void windowFollowsTheScreenDpi();
    void childrenTakeTheirPlaces();
    void navigationShowsOnePageAtATime_data();
    void navigationShowsOnePageAtATime();
    void unknownPageHidesAllPages();
    void pageButtonIconsStandOutFromTheirButton_data();
    void pageButtonIconsStandOutFromTheirButton();
    void versionLabelStepsTheHue_data();
    void versionLabelStepsTheHue();
    void overlaySwallowsClicksMeantForWhatItCovers();
    void overlayKeepsItsTextAndLiesAboveTheSettings();
    void menuOpensTheMakerPages_data();
    void menuOpensTheMakerPages();
    void helpInChineseOpensTheSettingsInstead();
    void menuButtonPopsTheMenuUnderTheBar();
    void preferencesCoverTheWindowUntilClosed();
    void proxyIsBuiltFromTheSettings_data();
    void proxyIsBuiltFromTheSettings();
    void dialogsAreCentredOnTheWindowAndKeptOnTheDesktop_data();
    void dialogsAreCentredOnTheWindowAndKeptOnTheDesktop();
    void dragMovesTheWindow();
    void maximiseTogglesAndRelaysOut();
    void closeAsksWhileTasksRun_data();
    void closeAsksWhileTasksRun();
    void closeWithoutTasksAsksNothing();
    void finishActionRunsThePowerCommand_data();
    void finishActionRunsThePowerCommand();

private:
    // Clicks the centre of a widget through the top-level window, so the click goes to whatever
    // lies on top there.
    void clickAt(QWidget *target);

    // Owned here and reset in cleanup, so a maximised, moved or closed window never carries into
    // the next row.
    std::unique_ptr<TuBeMainWidget> m_window;
};

void TestMainWindow::initTestCase()
{
    initPomarelResources();
    // The update checks of the first load stay on this machine.
    setSettingValue(QStringLiteral("UpdateHost"), QStringLiteral("http://127.0.0.1:9"));
    setSettingValue(QStringLiteral("ToolHost"), QStringLiteral("http://127.0.0.1:9"));
    // Closing the window in the close tests would otherwise end the application, because Qt quits
    // when the last window closes by default.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindow::init()
{
    // Set before each window is built, because helpInChineseOpensTheSettingsInstead switches it to
    // zh and the expected URLs carry Lang=EN.
    uiLanguageCode = QStringLiteral("EN");
    m_window = std::make_unique<TuBeMainWidget>();
    // A known origin lets the popup and dialog positions be written as plain sums of offsets.
    m_window->move(0, 0);
    m_window->show();
    // Synthesised clicks need a mapped, exposed window handle to reach the widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    // Destroying the window also drops any dialog or settings panel it opened.
    m_window.reset();
}

// A real click through the window system, so that it lands on whatever lies
// on top at that point.
void TestMainWindow::clickAt(QWidget *target)
{
    // Example: the download button sits at (0,219) in the left widget, and the left widget sits at
    // (1,1). The button's 200x48 rect has its centre at (99,23), which maps to (100,243) in the
    // window.
    const QPoint point = target->mapTo(m_window.get(), target->rect().center());
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

void TestMainWindow::windowIsFramelessAt96Dpi()
{
    // At 96 DPI the scale is exactly 1, giving the base 1200x675 size that the geometry tests
    // below rely on.
    QCOMPARE(getMainWidget(), m_window.get());
    QCOMPARE(uiScaleFactor, 1.0f);
    QCOMPARE(m_window->size(), QSize(1200, 675));
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tovanix Pomarel"));
    QVERIFY(!m_window->windowIcon().isNull());
    QVERIFY(!m_window->isMaximized);
    // Zero is the "do nothing" finish action, as finishActionRunsThePowerCommand shows.
    QCOMPARE(m_window->finishAction, 0);
}

// Also run at 120 DPI (see CMakeLists.txt): the window reads its own screen.
void TestMainWindow::windowFollowsTheScreenDpi()
{
    // The expected values come from the same WindowScale::forDpi, so this test holds at 96 and 120
    // DPI alike. Only the proportions are checked, with int() truncation.
    const WindowScale expected = WindowScale::forDpi(m_window->logicalDpiX(), m_window->logicalDpiY());
    QCOMPARE(uiScaleFactor, expected.scale);
    QCOMPARE(m_window->size(), expected.size);
    const int w = expected.size.width();
    QCOMPARE(m_window->leftWidget->width(), int(200 * expected.scale));
    QCOMPARE(m_window->topWidget->geometry(),
             QRect(w - int(120 * expected.scale), 0, int(120 * expected.scale) - 1, int(55 * expected.scale)));
    QCOMPARE(m_window->dlManagerWidget->x(), m_window->leftWidget->width());
}

void TestMainWindow::childrenTakeTheirPlaces()
{
    // At scale 1 the left widget keeps a one-pixel border, 1 + 673 + 1 = 675. Each page spans
    // QPoint(200,1) to QPoint(1198,673), which is 999x673.
    QCOMPARE(m_window->contentWidget->geometry(), QRect(0, 0, 1200, 675));
    QCOMPARE(m_window->leftWidget->geometry(), QRect(1, 1, 200, 673));
    QCOMPARE(m_window->topWidget->geometry(), QRect(1080, 0, 119, 55));
    const QRect page(QPoint(200, 1), QPoint(1198, 673));
    QCOMPARE(m_window->dlManagerWidget->geometry(), page);
    QCOMPARE(m_window->toolKitWidget->geometry(), page);
    QCOMPARE(m_window->wallpaperWidget->geometry(), page);

    // These rects are local to the top bar, so the menu button is at window x 1080 + 14 = 1094.
    QCOMPARE(m_window->topWidget->menuButton->geometry(), QRect(14, 17, 20, 20));
    QCOMPARE(m_window->topWidget->closeButton->geometry(), QRect(94, 19, 16, 16));
    QVERIFY(m_window->topWidget->closeButton->isVisible());
    // Only the top bar's close button shows in this layout. The left widget's close button and the
    // title stay hidden.
    QVERIFY(!m_window->topWidget->titleLabel->isVisible());
    QVERIFY(!m_window->leftWidget->closeButton->isVisible());

    const TuBeLeftWidget *left = m_window->leftWidget;
    // The page buttons are 48 high and start 60 apart: 219, 279, 339.
    QCOMPARE(left->downloadButton->geometry(), QRect(0, 219, 200, 48));
    QCOMPARE(left->wallpaperButton->geometry(), QRect(0, 279, 200, 48));
    QCOMPARE(left->toolkitButton->geometry(), QRect(0, 339, 200, 48));
    // Centred in the 200-wide column, 50 + 100 / 2 = 100, and 36 above the left widget's bottom,
    // 673 - 36 = 637. The maximise test checks that same offset.
    QCOMPARE(left->versionLabel->geometry(), QRect(50, 637, 100, 30));
    QCOMPARE(left->versionLabel->text(), QStringLiteral("VER: 4.2.6"));
    QCOMPARE(left->productLabel->text(), QStringLiteral("POMAREL"));
    QCOMPARE(left->companyLabel->text(), QStringLiteral("TOVANIX"));
    // The maker's name sits above the product name, left-aligned with it.
    QCOMPARE(left->companyLabel->x(), left->productLabel->x());
    QVERIFY(left->companyLabel->y() < left->productLabel->y());

    const LoadingWidget *overlay = m_window->loadingWidget;
    // Hidden at start, yet already sized to the whole window, so when shown it covers every child.
    QVERIFY(overlay->isHidden());
    QCOMPARE(overlay->geometry(), QRect(0, 0, 1200, 675));
    // Centred in the window: (1200 - 200) / 2 = 500 and (675 - 160) / 2 = 257 with integer
    // halving.
    QCOMPARE(overlay->panel->geometry(), QRect(500, 257, 200, 160));
    // Centred across the 200-wide panel, (200 - 20) / 2 = 90, with the text just below it at y 80.
    QCOMPARE(overlay->animationLabel->geometry(), QRect(90, 50, 20, 20));
    QCOMPARE(overlay->textLabel->geometry(), QRect(10, 80, 180, 20));
}

void TestMainWindow::navigationShowsOnePageAtATime_data()
{
    QTest::addColumn<QString>("button");
    // Index of the page expected to show, in the order download, toolkit, wallpaper.
    QTest::addColumn<int>("page");
    QTest::newRow("toolkit") << "toolkit" << 1;
    QTest::newRow("wallpaper") << "wallpaper" << 2;
    QTest::newRow("download") << "download" << 0;
}

void TestMainWindow::navigationShowsOnePageAtATime()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    TuBeLeftWidget *left = m_window->leftWidget;
    const QList<MyPushButton *> buttons = {left->downloadButton, left->toolkitButton, left->wallpaperButton};
    const QList<QWidget *> pages = {m_window->dlManagerWidget, m_window->toolKitWidget, m_window->wallpaperWidget};

    // The download page is selected at start.
    QVERIFY(m_window->dlManagerWidget->isVisible());
    // The selected page's button is disabled, so it cannot be clicked again.
    QVERIFY(!left->downloadButton->isEnabled());

    // Download is already selected, so for that row the test first moves to toolkit, giving the
    // download click something to undo.
    if (page == 0)
        clickAt(left->toolkitButton);
    const QString names[] = {QStringLiteral("download"), QStringLiteral("toolkit"), QStringLiteral("wallpaper")};
    // The names array follows the same order as buttons and pages, so index picks the clicked
    // button.
    const int index = int(std::find(std::begin(names), std::end(names), button) - std::begin(names));
    clickAt(buttons[index]);

    // Exactly one page is visible, and only the clicked button is disabled.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pages[i]->isVisible(), i == page);
        QCOMPARE(buttons[i]->isEnabled(), i != index);
    }
}

void TestMainWindow::unknownPageHidesAllPages()
{
    // An index outside 0..2 shows no page at all rather than falling back to one.
    m_window->showPage(5);
    QVERIFY(!m_window->dlManagerWidget->isVisible());
    QVERIFY(!m_window->toolKitWidget->isVisible());
    QVERIFY(!m_window->wallpaperWidget->isVisible());
}

namespace {

// Linearises each sRGB channel, then weights red, green and blue. White gives 1.0 and black gives
// 0.
double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Order-independent and at least 1. The 0.05 keeps black from dividing by zero, so white on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void TestMainWindow::pageButtonIconsStandOutFromTheirButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("selected");
    // Each row names a button and whether it is the selected, disabled one when its icon is
    // checked.
    QTest::newRow("download at rest") << "download" << false;
    QTest::newRow("download selected") << "download" << true;
    QTest::newRow("toolkit at rest") << "toolkit" << false;
    QTest::newRow("toolkit selected") << "toolkit" << true;
    QTest::newRow("wallpaper selected") << "wallpaper" << true;
}

// The selected page button is drawn from its disabled cell on the accent
// colour; its icon must still read there.
void TestMainWindow::pageButtonIconsStandOutFromTheirButton()
{
    QFETCH(QString, button);
    QFETCH(bool, selected);
    TuBeLeftWidget *left = m_window->leftWidget;
    MyPushButton *target = button == QLatin1String("download") ? left->downloadButton
        : button == QLatin1String("toolkit")                 ? left->toolkitButton
                                                              : left->wallpaperButton;
    // Clicking another page's button leaves the target unselected. Download uses toolkit for this,
    // and every other target uses download.
    MyPushButton *other = target == left->downloadButton ? left->toolkitButton : left->downloadButton;
    clickAt(selected ? target : other);
    QCOMPARE(target->isEnabled(), !selected);

    const QImage shot = target->grab().toImage();
    // The background is sampled 3 pixels in from the right edge at mid-height, away from the icon.
    const QColor background = shot.pixelColor(shot.width() - 3, shot.height() / 2);
    // Starting at 1.0, the ratio of two equal colours, the row passes as soon as any single icon
    // pixel reaches 3:1.
    double best = 1.0;
    const QRect icon = target->iconLabel->geometry();
    // QRect's right() and bottom() are inclusive, hence the <= bounds.
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        for (int x = icon.left(); x <= icon.right(); ++x)
            best = std::max(best, contrastRatio(shot.pixelColor(x, y), background));
    }
    QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("best contrast %1 on %2").arg(best).arg(background.name())));
}

void TestMainWindow::versionLabelStepsTheHue_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Each click subtracts 5 from the offset, and a step from -345 gives 0 instead of -350.
    QTest::newRow("-6") << -6 << -11;
    QTest::newRow("-340") << -340 << -345;
    QTest::newRow("-345 wraps") << -345 << 0;
    QTest::newRow("0") << 0 << -5;
}

void TestMainWindow::versionLabelStepsTheHue()
{
    QFETCH(int, before);
    QFETCH(int, after);
    SkinColorManager *skin = SkinColorManager::getInstance();
    // Both the stored offset and the colours start from `before`, so the single click is the only
    // change.
    skin->skincolorDxy = before;
    skin->setDefaultColors(before);

    clickAt(m_window->leftWidget->versionLabel);

    QCOMPARE(skin->skincolorDxy, after);
    // The new offset is also saved as a decimal string, so it survives a restart.
    QCOMPARE(getSettingValue(QStringLiteral("SkincolorDxy")), QString::number(after));
    // Every page is re-styled with the shifted colours at once.
    QVERIFY(m_window->contentWidget->styleSheet().contains(skin->getColor(QStringLiteral("rightbgcolor"))));
    // The right background colour is the fixed base colour shifted by the new offset, so repeated
    // clicks do not compound.
    QCOMPARE(skin->getColor(QStringLiteral("rightbgcolor")),
             SkinColorManager::shiftHue(QStringLiteral("#302e34"), after));
}

void TestMainWindow::overlaySwallowsClicksMeantForWhatItCovers()
{
    TuBeLeftWidget *left = m_window->leftWidget;
    // While shown, the overlay's animation runs and it covers the page buttons.
    m_window->showLoading(true, QStringLiteral("Working"));
    QCOMPARE(m_window->loadingWidget->movie->state(), QMovie::Running);
    clickAt(left->toolkitButton);
    // The toolkit click landed on the overlay, so the page did not change.
    QVERIFY(m_window->dlManagerWidget->isVisible());
    QVERIFY(!m_window->toolKitWidget->isVisible());

    m_window->showLoading(false, QString());
    QVERIFY(m_window->loadingWidget->isHidden());
    // A hidden overlay's animation costs nothing.
    QCOMPARE(m_window->loadingWidget->movie->state(), QMovie::NotRunning);
    // With the overlay hidden, the same click reaches the button.
    clickAt(left->toolkitButton);
    QVERIFY(m_window->toolKitWidget->isVisible());
}

void TestMainWindow::overlayKeepsItsTextAndLiesAboveTheSettings()
{
    // An empty text leaves the previous text in place, through a hide and through the settings
    // panel opening.
    m_window->showLoading(true, QStringLiteral("Loading...3 / 7"));
    m_window->showLoading(false, QString());
    m_window->showSettingWidget(0);
    m_window->showLoading(true, QString());
    QCOMPARE(m_window->loadingWidget->textLabel->text(), QStringLiteral("Loading...3 / 7"));

    const QPoint centre = m_window->rect().center();
    // Even though the settings panel was shown after the overlay was first used, the overlay or
    // one of its children is what lies at the centre.
    const QWidget *top = m_window->childAt(centre);
    QVERIFY(top);
    QVERIFY(top == m_window->loadingWidget || m_window->loadingWidget->isAncestorOf(top));
}

void TestMainWindow::menuOpensTheMakerPages_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("webHost");
    QTest::addColumn<QString>("url");
    // Each expected URL is the host, then the page path, then
    // ?id=pomarel&Lang=<code>&Platform=Win.
    QTest::newRow("help") << "help" << QString() << "https://www.tovanix.com/help/?id=pomarel&Lang=EN&Platform=Win";
    QTest::newRow("support") << "support" << QString()
                             << "https://www.tovanix.com/support/?id=pomarel&Lang=EN&Platform=Win";
    QTest::newRow("homepage") << "homepage" << QString()
                              << "https://www.tovanix.com/pomarel/?id=pomarel&Lang=EN&Platform=Win";
    // A host with a trailing slash still yields a single slash before the path.
    QTest::newRow("host from the settings") << "homepage" << "https://mirror.example.org/"
                                            << "https://mirror.example.org/pomarel/?id=pomarel&Lang=EN&Platform=Win";
}

void TestMainWindow::menuOpensTheMakerPages()
{
    QFETCH(QString, action);
    QFETCH(QString, webHost);
    QFETCH(QString, url);
    // An empty webHost in the data stands for the default host.
    setSettingValue(QStringLiteral("WebHost"), webHost.isEmpty() ? QStringLiteral("https://www.tovanix.com") : webHost);
    UrlRecorder recorder;
    // Routes https opens to the recorder, so no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "openUrl");

    TuBeTopWidget *top = m_window->topWidget;
    QAction *actions[] = {top->helpAction, top->supportAction, top->homepageAction};
    const QString names[] = {QStringLiteral("help"), QStringLiteral("support"), QStringLiteral("homepage")};
    actions[std::find(std::begin(names), std::end(names), action) - std::begin(names)]->trigger();

    // Unset before the comparison, because a failed QCOMPARE returns early and would leave the
    // handler pointing at the destroyed recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(url)});
}

void TestMainWindow::helpInChineseOpensTheSettingsInstead()
{
    uiLanguageCode = QStringLiteral("zh");
    // The language code is upper-cased, and the base string is used unchanged before the query.
    QCOMPARE(buildWebUrl(QStringLiteral("B"), QString()), QStringLiteral("B?id=pomarel&Lang=ZH&Platform=Win"));
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "openUrl");
    m_window->topWidget->helpAction->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // In zh the help action opens no page and shows the settings panel instead.
    QVERIFY(recorder.urls.isEmpty());
    QVERIFY(m_window->settingWidget->isVisible());
}

void TestMainWindow::menuButtonPopsTheMenuUnderTheBar()
{
    // Far enough left that the menu need not move to stay on the small
    // offscreen desktop.
    m_window->move(-900, 30);
    QPoint popupAt;
    QStringList texts;
    QTimer closer;
    // Polls every 10 ms while the menu is open. It records the menu's place and items, then closes
    // it, so the click can return.
    connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popupAt = popup->pos();
            for (QAction *action : popup->actions())
                texts << action->text();
            popup->close();
        }
    });
    closer.start(10);
    clickAt(m_window->topWidget->menuButton);
    // Evaluates to (174, 50).
    QCOMPARE(popupAt, QPoint(-900 + 1080 + 119 - 125, 30 + 20));
    // The empty entry is the separator, whose action has no text.
    QCOMPARE(texts, (QStringList{"Help", "Support", "Homepage", "Preferences", QString(), "Check for Updates",
                                 "Language"}));
}

void TestMainWindow::preferencesCoverTheWindowUntilClosed()
{
    m_window->topWidget->preferencesAction->trigger();
    SettingWidget *settings = m_window->settingWidget;
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->geometry(), m_window->rect());
    // Centred: (1200 - 600) / 2 = 300 and (675 - 420) / 2 = 127.
    QCOMPARE(settings->frame->geometry(), QRect(300, 127, 600, 420));
    clickAt(settings->closeButton);
    QVERIFY(settings->isHidden());
}

void TestMainWindow::proxyIsBuiltFromTheSettings_data()
{
    // These are setting strings as stored. Enabled must be "1", and the rows show protocol 0 as
    // socks5, 1 as https and 2 as http.
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("proxy");
    QTest::newRow("socks5") << "1" << "proxy.lan" << "1080" << "0" << "socks5://proxy.lan:1080";
    QTest::newRow("https") << "1" << "proxy.lan" << "8443" << "1" << "https://proxy.lan:8443";
    // Out-of-range protocols are clamped: 7 gives http and -4 gives socks5.
    QTest::newRow("clamped high") << "1" << "S" << "80" << "7" << "http://S:80";
    // An empty or non-numeric port, a switched-off proxy or an empty server all give an empty
    // proxy.
    QTest::newRow("empty port is not used") << "1" << "S" << "" << "0" << "";
    QTest::newRow("non-numeric port is not used") << "1" << "S" << "80a" << "0" << "";
    // Credentials in the server field pass through unchanged.
    QTest::newRow("credentials") << "1" << "u:p@S" << "3128" << "2" << "http://u:p@S:3128";
    QTest::newRow("clamped low") << "1" << "S" << "1" << "-4" << "socks5://S:1";
    QTest::newRow("switched off") << "0" << "proxy.lan" << "1080" << "0" << "";
    QTest::newRow("no server") << "1" << "" << "1080" << "0" << "";
}

void TestMainWindow::proxyIsBuiltFromTheSettings()
{
    QFETCH(QString, enabled);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, protocol);
    QFETCH(QString, proxy);
    // A stale value, so the rows that expect "" prove the old proxy is cleared rather than kept.
    programProxy().userProxy = QStringLiteral("socks5://stale:1");
    setSettingValue(QStringLiteral("Proxy_enabled"), enabled);
    setSettingValue(QStringLiteral("Proxy_server"), server);
    setSettingValue(QStringLiteral("Proxy_port"), port);
    setSettingValue(QStringLiteral("Proxy_protocal"), protocol);
    m_window->getProxyFromSettings();
    QCOMPARE(programProxy().userProxy, proxy);
}

void TestMainWindow::dialogsAreCentredOnTheWindowAndKeptOnTheDesktop_data()
{
    QTest::addColumn<QPoint>("windowAt");
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<QPoint>("dialogAt");
    // 50 + (1200 - 200) / 2 = 550 and 40 + (675 - 100) / 2 = 327.
    QTest::newRow("centred") << QPoint(50, 40) << QSize(200, 100) << QPoint(550, 327);
    // Expected (500, 287), the same place as a window at (0,0).
    QTest::newRow("window off the top-left") << QPoint(-100, -50) << QSize(200, 100) << QPoint(500, 287);
    // Expected x -100, which equals (800 - 1000) / 2 on the desktop.
    QTest::newRow("wider than the desktop") << QPoint(50, 40) << QSize(1000, 100) << QPoint(-100, 327);
    // Expected y 150, which equals (600 - 300) / 2 on the desktop.
    QTest::newRow("past the bottom") << QPoint(0, 400) << QSize(200, 300) << QPoint(500, 150);
}

void TestMainWindow::dialogsAreCentredOnTheWindowAndKeptOnTheDesktop()
{
    QFETCH(QPoint, windowAt);
    QFETCH(QSize, dialogSize);
    QFETCH(QPoint, dialogAt);
    // The expected places depend on the desktop size.
    if (QGuiApplication::primaryScreen()->virtualSize() != QSize(800, 600))
        QSKIP("the expected places assume the offscreen 800x600 desktop");
    m_window->move(windowAt);
    QWidget dialog;
    dialog.resize(dialogSize);
    moveToMainCenter(&dialog);
    QCOMPARE(dialog.pos(), dialogAt);
}

void TestMainWindow::dragMovesTheWindow()
{
    m_window->move(100, 80);
    QWindow *handle = m_window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    // The pointer moves by (50,20) in window coordinates, so the window moves from (100,80) to
    // (150,100).
    QTest::mouseMove(handle, QPoint(650, 320));
    // The pointer has not moved on the screen since; the window has.
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    QCOMPARE(m_window->pos(), QPoint(150, 100));
    // A drag moves the window without resizing it.
    QCOMPARE(m_window->size(), QSize(1200, 675));
}

void TestMainWindow::maximiseTogglesAndRelaysOut()
{
    // The available geometry, not the full screen, is the maximised size.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    clickAt(m_window->topWidget->maxButton);
    QVERIFY(m_window->isMaximized);
    // QTRY waits, since the window system applies the new size later.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->size(), screen, 5000);
    TuBeLeftWidget *left = m_window->leftWidget;
    // The left widget keeps a one-pixel border top and bottom, stays 200 wide, and keeps the
    // version label 36 above its bottom.
    QTRY_COMPARE_WITH_TIMEOUT(left->height(), screen.height() - 2, 5000);
    QCOMPARE(left->width(), 200);
    QCOMPARE(left->versionLabel->y(), screen.height() - 2 - 36);
    QCOMPARE(m_window->topWidget->x(), screen.width() - 120);

    // A second click restores the 1200x675 size and puts the top bar back at x 1080.
    clickAt(m_window->topWidget->maxButton);
    QVERIFY(!m_window->isMaximized);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->size(), QSize(1200, 675), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->topWidget->x(), 1080, 5000);
}

void TestMainWindow::closeAsksWhileTasksRun_data()
{
    QTest::addColumn<bool>("fromCloseButton");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    // The top bar button and a plain close() must each ask exactly once.
    QTest::newRow("button, declined") << true << "No" << false;
    QTest::newRow("button, agreed") << true << "Yes" << true;
    QTest::newRow("window manager, declined") << false << "No" << false;
    QTest::newRow("window manager, agreed") << false << "Yes" << true;
}

void TestMainWindow::closeAsksWhileTasksRun()
{
    QFETCH(bool, fromCloseButton);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    // The history is not loaded yet, so the two items wait without a tool.
    m_window->dlManagerWidget->dlListWidget->addItem(QStringLiteral("http://127.0.0.1:9/one"), true, false);
    m_window->dlManagerWidget->dlListWidget->addItem(QStringLiteral("http://127.0.0.1:9/two"), true, false);
    // Armed before the close, so the dialog that appears during the close is answered with the
    // row's button text.
    DialogAnswerer answerer;
    answerer.clickButton(answer);

    if (fromCloseButton)
        clickAt(m_window->topWidget->closeButton);
    else
        m_window->close();

    // Exactly one question, whichever way the close came.
    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY(answerer.texts().first().contains(QStringLiteral("There are some tasks running")));
    // "No" keeps the window shown, and "Yes" lets it close.
    QCOMPARE(m_window->isVisible(), !closed);
}

void TestMainWindow::closeWithoutTasksAsksNothing()
{
    DialogAnswerer answerer;
    answerer.clickButton(QStringLiteral("No"));
    // With nothing queued, it returns true, hides the window and shows no dialog.
    QVERIFY(m_window->closeAllTasks());
    QCOMPARE(answerer.answeredCount(), 0);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::finishActionRunsThePowerCommand_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("nothing") << 0 << QString();
    QTest::newRow("restart") << 1 << "reboot";
    QTest::newRow("shut down") << 2 << "poweroff";
}

void TestMainWindow::finishActionRunsThePowerCommand()
{
    QFETCH(int, action);
    QFETCH(QString, recorded);
    // A folder per row, so a record left by another row cannot satisfy this one.
    const QString folder = TestSandbox::makeFolder(QStringLiteral("power-%1").arg(action));
    const QString record = folder + QStringLiteral("/record.txt");
    const QString script = folder + QStringLiteral("/power.sh");
    // The script writes its first argument to the record. Both commands run the same script, so
    // the word written tells which one ran.
    QVERIFY(TestFiles::writeScript(script, QByteArray("echo \"$1\" > '") + record.toUtf8() + "'\n"));
    setSettingValue(QStringLiteral("RebootCommand"), script + QStringLiteral(" reboot"));
    setSettingValue(QStringLiteral("PowerOffCommand"), script + QStringLiteral(" poweroff"));

    m_window->finishAction = action;
    m_window->shutdownComputer();

    // A command starts detached, and the start returns once it runs: when no
    // process runs the script, all it was to write is written.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessInspector::processesRunning(script).isEmpty(), 10000);
    if (recorded.isEmpty()) {
        // Action 0 runs no command, so no record appears.
        QVERIFY(!QFile::exists(record));
    } else {
        // echo writes the word and a newline, recorded.size() + 1 bytes, for example 7 for
        // "reboot". trimmed() then drops the newline.
        QVERIFY(TestFiles::waitForFile(record, 10000, recorded.size() + 1));
        QCOMPARE(TestFiles::read(record).trimmed(), recorded.toUtf8());
    }
}

// The moc output included after this line supplies the meta-object code for the two Q_OBJECT
// classes in this file. Without it the test slots and openUrl cannot be found.
POMAREL_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
