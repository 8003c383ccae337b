/*
 * Opens the main window once on an X display, with auto-download and proxy settings written
 * beforehand, and keeps it for every test row. Each row of the first test switches the interface
 * language, opens one preferences page and grabs the screen. It crops the page's frame, saves it
 * as a PNG and checks one pixel against the skin colour. The second test opens a tool page's file
 * chooser through a DialogAnswerer callback. That callback records the chooser's label and button
 * texts and saves a picture of it, and the test then compares the texts with the expected
 * language.
 */
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/startup.h"
#include "shell/loadingwidget.h"
#include "shell/settingwidget.h"
#include "shell/tubemainwidget.h"
#include "shell/tubetopwidget.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "toolkit/videocutterwidget.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <memory>

// The preferences pages on a real X server, in English and in Chinese, saved
// as pictures for a look by eye (build/tests/shell/settings-screens/).
class TestSettingScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesInBothLanguages_data();
    void pagesInBothLanguages();
    void fileDialogSpeaksTheInterfaceLanguage_data();
    void fileDialogSpeaksTheInterfaceLanguage();

private:
    std::unique_ptr<TuBeMainWidget> m_window;
};

void TestSettingScreens::initTestCase()
{
    // Screenshots come from the X server, so without DISPLAY every later step would fail less
    // clearly.
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs the Xvfb display");
    initPomarelResources();
    TestSandbox::createDocuments();
    // Keeps the application from quitting when the rejected file dialog closes, since the window
    // is reused by later rows.
    QApplication::setQuitOnLastWindowClosed(false);
    appDirPath = QStringLiteral(POMAREL_BIN_DIR);
    loadApplicationFonts(appDirPath);
    QDir().mkpath(QStringLiteral(POMAREL_SCREENS));
    // Written before the window is constructed, so they are already stored when its pages are
    // built.
    setSettingValue(QStringLiteral("AutoDL_Enabled"), QStringLiteral("TRUE"));
    setSettingValue(QStringLiteral("AutoDL_DLQuatily"), QStringLiteral("3"));
    setSettingValue(QStringLiteral("Proxy_enabled"), QStringLiteral("1"));
    setSettingValue(QStringLiteral("Proxy_protocal"), QStringLiteral("2"));
    setSettingValue(QStringLiteral("Proxy_server"), QStringLiteral("proxy.example.lan"));
    setSettingValue(QStringLiteral("Proxy_port"), QStringLiteral("3128"));
    m_window = std::make_unique<TuBeMainWidget>();
    // The crop rectangle later adds the window's top-left to widget offsets, and placing it at the
    // origin keeps that rectangle on the screen.
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The history load one second after start shows the busy overlay a moment:
    // the pictures are taken once it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->dlManagerWidget->dlListWidget->loading, 30000);
    // A visible overlay would cover the frame in every picture.
    QVERIFY(!m_window->loadingWidget->isVisible());
}

void TestSettingScreens::pagesInBothLanguages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("page");
    // A page's index here is also its index into pageSlots in the test body, and its name becomes
    // part of the row tag and the PNG file name.
    const QStringList names = {"normal", "autodownload", "cache", "proxy", "help"};
    for (const QString &code : {QStringLiteral("EN"), QStringLiteral("ZH")}) {
        for (int page = 0; page < names.size(); ++page) {
            // The help page is taken only in Chinese, giving four English rows and five Chinese
            // rows, nine in all.
            if (page == 4 && code == QLatin1String("EN"))
                continue;
            QTest::newRow(qPrintable(code + "-" + names.at(page))) << code << page;
        }
    }
}

void TestSettingScreens::pagesInBothLanguages()
{
    QFETCH(QString, code);
    QFETCH(int, page);
    m_window->topWidget->loadLanguage(code);
    m_window->showSettingWidget(page == 4 ? 3 : 0);
    SettingWidget *settings = m_window->settingWidget;
    using Slot = void (SettingWidget::*)();
    // Must stay in the same order as the names list: page 3, "proxy", calls proxyButton_slots.
    const Slot pageSlots[] = {&SettingWidget::normalButton_slots, &SettingWidget::autodlButton_slots,
                          &SettingWidget::dlCacheButton_slots, &SettingWidget::proxyButton_slots,
                          &SettingWidget::supportButton_slots};
    (settings->*pageSlots[page])();
    // Raised and activated so no other window covers the frame in the screen grab, then given 300
    // ms to repaint.
    m_window->raise();
    m_window->activateWindow();
    QTest::qWait(300);

    QString error;
    const QImage screen = XScreenshot::grab(QString(), &error);
    QVERIFY2(!screen.isNull(), qPrintable(error));
    // mapTo gives the frame's offset inside the window; adding the window's top-left turns it into
    // screen coordinates, e.g. offset (200, 80) with the window at (0, 0) crops from (200, 80).
    const QRect frame(settings->frame->mapTo(m_window.get(), QPoint(0, 0)) + m_window->geometry().topLeft(),
                      settings->frame->size());
    const QImage shot = screen.copy(frame);
    // The file is named after the row tag, e.g. ZH-proxy.png.
    QVERIFY(shot.save(QStringLiteral(POMAREL_SCREENS "/%1.png").arg(QTest::currentDataTag())));
    // The frame is drawn, not left blank.
    QCOMPARE(shot.pixelColor(frame.width() / 2, frame.height() - 3),
             QColor(SkinColorManager::getInstance()->getColor(QStringLiteral("rightbgcolor"))));
}

void TestSettingScreens::fileDialogSpeaksTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("texts");
    // Chinese, then English again: Qt's own translation must leave with the switch.
    QTest::newRow("ZH") << "ZH"
                        << QStringList{QString::fromUtf8("查找范围："), QString::fromUtf8("文件名称(&N)："),
                                       QString::fromUtf8("文件类型："), QString::fromUtf8("打开"),
                                       QString::fromUtf8("取消")};
    QTest::newRow("EN") << "EN" << QStringList{"Look in:", "File &name:", "Files of type:", "Open", "Cancel"};
}

// The file chooser of a tool page is Qt's own dialog; its labels and buttons
// follow the interface language (picture in build/tests/shell/settings-screens/).
void TestSettingScreens::fileDialogSpeaksTheInterfaceLanguage()
{
    QFETCH(QString, code);
    QFETCH(QStringList, texts);
    m_window->topWidget->loadLanguage(code);
    QStringList shown;
    QString error;
    QImage screen;
    DialogAnswerer answerer;
    // The lambda captures by reference, so shown, screen and error hold what it found once
    // addfileButton_slots returns.
    answerer.answerWith([&](QWidget *dialog) {
        if (QTest::qWaitForWindowExposed(dialog))
            screen = XScreenshot::grab(QString(), &error).copy(dialog->frameGeometry());
        // Labels are appended before buttons, the same order as the expected texts list.
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            shown.append(dialog->findChild<QLabel *>(QLatin1String(name))->text());
        for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
            shown.append(button->text());
        // Rejecting closes the chooser with no file picked, letting the slot return.
        static_cast<QDialog *>(dialog)->reject();
    });
    m_window->toolKitWidget->cutterWidget->addfileButton_slots();

    // Exactly one dialog must have been answered, or shown and screen were never filled.
    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY2(!screen.isNull(), qPrintable(error));
    // Named by language code, e.g. file-dialog-ZH.png.
    QVERIFY(screen.save(QStringLiteral(POMAREL_SCREENS "/file-dialog-%1.png").arg(code)));
    QCOMPARE(shown, texts);
}

POMAREL_TEST_MAIN(TestSettingScreens)
#include "test_settingscreens.moc"
