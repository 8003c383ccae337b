/*
 * Checks the interface language with the real translation files and fonts from the build's bin
 * folder. It covers reading the language config up to its first empty line, choosing the start
 * code from the stored Language setting or the system language, and switching the whole window
 * through the top menu or the settings combo box. A switch sets uiLanguageCode, stores the choice
 * with any region suffix kept, re-texts every page and changes the application font. Tool pages
 * must keep their clip, entered values and chosen options across a switch, and batch rows must
 * show their status in the new words.
 */
#include "resources/pomarelresources.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "shell/connectwidget.h"
#include "shell/normalsetwidget.h"
#include "shell/settingwidget.h"
#include "shell/startup.h"
#include "shell/tubeleftwidget.h"
#include "shell/tubemainwidget.h"
#include "shell/tubetopwidget.h"
#include "shell/uilanguage.h"
#include "shell/webaddress.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/toolpagedriver.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "toolkit/videoconverterwidget.h"
#include "toolkit/videocutterwidget.h"
#include "toolkit/videorotatewidget.h"
#include "toolkit/videospliterwidget.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTreeWidget>
#include <memory>

// The language list, the start language, and switching the whole interface
// with the real translation files and fonts of the program folder.
class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void configIsReadUpToTheFirstEmptyLine_data();
    void configIsReadUpToTheFirstEmptyLine();
    void missingConfigOffersEnglishOnly();
    void startCodeComesFromTheStoredChoice_data();
    void startCodeComesFromTheStoredChoice();
    void storedChoiceKeepsItsRegion();

    void submenuListsTheShippedLanguages();
    void chineseRetextsEveryVisiblePage();
    void toolPagesShowTheFrameTextsInChinese();
    void toolPagesKeepWhatTheyHoldAcrossASwitch();
    void batchRowsSayTheirStatusInTheNewLanguage();
    void proxyEditBeingCorrectedSurvivesASwitch();
    void submenuSwitchesBackToEnglish();
    void settingsPageSwitchesTheLanguage();
    void codeWithoutTranslationFallsBackToEnglish();
    void languageSurvivesARestart();

private:
    void makeWindow();
    QAction *languageAction(const QString &name) const;
    // A new folder of that name holding a small "clip.mp4" of seconds length.
    static QString folderWithClip(const QString &name, double seconds);

    std::unique_ptr<TuBeMainWidget> m_window;
};

void TestLanguages::initTestCase()
{
    initPomarelResources();
    QApplication::setQuitOnLastWindowClosed(false);
    // POMAREL_BIN_DIR is the build's bin folder; making it appDirPath lets the language code find
    // the real Lang_config, translations and fonts.
    appDirPath = QStringLiteral(POMAREL_BIN_DIR);
}

void TestLanguages::init()
{
    // Clearing the stored settings removes any Language left by an earlier test, so a new window
    // starts in English.
    QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).clear();
}

void TestLanguages::cleanup()
{
    m_window.reset();
}

void TestLanguages::makeWindow()
{
    m_window = std::make_unique<TuBeMainWidget>();
    m_window->show();
    // Waiting until the window is exposed makes the isVisible checks on its pages meaningful.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

QAction *TestLanguages::languageAction(const QString &name) const
{
    // Matches the action's visible text, which is the language name from the config, not its code.
    for (QAction *action : m_window->topWidget->languageMenu->actions()) {
        if (action->text() == name)
            return action;
    }
    return nullptr;
}

QString TestLanguages::folderWithClip(const QString &name, double seconds)
{
    const QString folder = TestSandbox::makeFolder(name);
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    options.size = QSize(160, 120);
    // Gives an empty string when the clip could not be made, so callers can check the result.
    return ClipMaker::make(folder + "/clip.mp4", options) ? folder : QString();
}

void TestLanguages::configIsReadUpToTheFirstEmptyLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("codes");
    // Reading stops at the first empty line, and a line without '=' is skipped without stopping.
    // Each line is trimmed and then split on '=', taking the first two parts. For example, "  EN =
    // English  " becomes "EN = English", which gives the code "EN " and the name " English"; a
    // third part such as "=x" is dropped. CR line ends behave like LF.
    QTest::newRow("shipped") << QByteArray("EN=English\nZH=简体中文\n") << QStringList{"English", "简体中文"}
                             << QStringList{"EN", "ZH"};
    QTest::newRow("empty second line") << QByteArray("EN=English\n\nZH=Chinese\n") << QStringList{"English"}
                                       << QStringList{"EN"};
    QTest::newRow("blanks around = stay") << QByteArray("  EN = English  \nFR=Français=x\n")
                                          << QStringList{" English", "Français"} << QStringList{"EN ", "FR"};
    QTest::newRow("line without = skipped") << QByteArray("EN=English\nnonsense\nZH=Chinese")
                                            << QStringList{"English", "Chinese"} << QStringList{"EN", "ZH"};
    QTest::newRow("CRLF") << QByteArray("EN=English\r\nZH=Chinese\r\n") << QStringList{"English", "Chinese"}
                          << QStringList{"EN", "ZH"};
}

void TestLanguages::configIsReadUpToTheFirstEmptyLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, names);
    QFETCH(QStringList, codes);
    // Each data row gets its own folder, named after its tag, so rows do not share a file.
    const QString path = TestSandbox::makeFolder(QStringLiteral("config-%1").arg(QTest::currentDataTag()))
        + QStringLiteral("/Lang_config");
    QVERIFY(TestFiles::write(path, text));
    QStringList readNames;
    QStringList readCodes;
    UiLanguage::readConfig(path, &readNames, &readCodes);
    QCOMPARE(readNames, names);
    QCOMPARE(readCodes, codes);
}

void TestLanguages::missingConfigOffersEnglishOnly()
{
    QStringList names{"stale"};
    QStringList codes{"XX"};
    // The lists' old contents are replaced, not added to: a missing file yields English only.
    UiLanguage::readConfig(TestSandbox::root() + QStringLiteral("/no/Lang_config"), &names, &codes);
    QCOMPARE(names, QStringList{"English"});
    QCOMPARE(codes, QStringList{"EN"});
}

void TestLanguages::startCodeComesFromTheStoredChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("code");
    // A stored value of two or more characters gives its first two letters in upper case, so zh_CN
    // gives ZH. Shorter values fall back to the system language: Chinese gives ZH and English
    // gives EN.
    QTest::newRow("zh_CN") << "zh_CN" << int(QLocale::English) << "ZH";
    QTest::newRow("one character, English system") << "z" << int(QLocale::English) << "EN";
    QTest::newRow("nothing, English system") << "" << int(QLocale::English) << "EN";
    QTest::newRow("nothing, Chinese system") << "" << int(QLocale::Chinese) << "ZH";
    QTest::newRow("stored wins over the system") << "EN" << int(QLocale::Chinese) << "EN";
}

void TestLanguages::startCodeComesFromTheStoredChoice()
{
    QFETCH(QString, stored);
    QFETCH(int, system);
    QFETCH(QString, code);
    QCOMPARE(UiLanguage::startCode(stored, QLocale::Language(system)), code);
}

void TestLanguages::storedChoiceKeepsItsRegion()
{
    // The first two characters are replaced and the region is kept, so ZH_TW with EN becomes
    // EN_TW. A value shorter than two characters is replaced by the code alone.
    QCOMPARE(UiLanguage::storedWithCode(QStringLiteral("ZH_TW"), QStringLiteral("EN")), QStringLiteral("EN_TW"));
    QCOMPARE(UiLanguage::storedWithCode(QStringLiteral("z"), QStringLiteral("EN")), QStringLiteral("EN"));
    QCOMPARE(UiLanguage::storedWithCode(QString(), QStringLiteral("ZH")), QStringLiteral("ZH"));
}

void TestLanguages::submenuListsTheShippedLanguages()
{
    makeWindow();
    const TuBeTopWidget *top = m_window->topWidget;
    QCOMPARE(top->languageNames, (QStringList{"English", QString::fromUtf8("简体中文")}));
    QCOMPARE(top->languageCodes, (QStringList{"EN", "ZH"}));
    QCOMPARE(top->languageMenu->actions().size(), 2);
    QCOMPARE(uiLanguageCode, QStringLiteral("EN"));
    QCOMPARE(getSettingValue("Language"), QStringLiteral("EN"));
    // English uses the Lato font; the Chinese switch elsewhere changes the family.
    QCOMPARE(QApplication::font().family(), QStringLiteral("Lato"));
}

void TestLanguages::chineseRetextsEveryVisiblePage()
{
    makeWindow();
    m_window->showSettingWidget(0);
    SettingWidget *settings = m_window->settingWidget;
    QCOMPARE(settings->normalButton->text(), QStringLiteral("Normal"));
    // The support button is hidden in English and must appear after the switch.
    QVERIFY(!settings->supportButton->isVisible());

    languageAction(QString::fromUtf8("简体中文"))->trigger();

    QCOMPARE(uiLanguageCode, QStringLiteral("ZH"));
    QCOMPARE(getSettingValue("Language"), QStringLiteral("ZH"));
    QCOMPARE(settings->normalButton->text(), QString::fromUtf8("常规"));
    QCOMPARE(settings->proxyButton->text(), QString::fromUtf8("代理"));
    // The settings combo box follows a switch made in the menu; index 1 is the second config
    // entry.
    QCOMPARE(settings->normalSetWidget->langComboBox->currentIndex(), 1);
    QCOMPARE(settings->normalSetWidget->outputLabel->text(), QString::fromUtf8("保存到："));
    QVERIFY(settings->supportButton->isVisible());
    QCOMPARE(m_window->leftWidget->downloadButton->buttonText, QString::fromUtf8("下载"));
    QCOMPARE(m_window->topWidget->preferencesAction->text(), QString::fromUtf8("设置"));
    QCOMPARE(m_window->topWidget->languageMenu->title(), QString::fromUtf8("语言"));
    // The Chinese face of the font folder.
    QVERIFY2(QApplication::font().family().contains(QLatin1String("WenQuanYi")),
             qPrintable(QApplication::font().family()));
}

// Row states, progress and end messages come from the frame every tool page
// stands on; a page without texts of its own must show them translated too.
void TestLanguages::toolPagesShowTheFrameTextsInChinese()
{
    makeWindow();
    languageAction(QString::fromUtf8("简体中文"))->trigger();
    const QString folder = TestSandbox::makeFolder("rotate");
    QVERIFY(ClipMaker::make(folder + "/clip.mp4"));
    VideoRotateWidget *rotate = m_window->toolKitWidget->rotateWidget;
    DialogAnswerer answerer;
    // The answerer is told to pick clip.mp4 in the file dialog that addfileButton_slots opens.
    ToolPageDriver::chooseInNextFileDialog(answerer, folder, {"clip.mp4"});
    rotate->addfileButton_slots();

    // The Chinese OK label answers the next box, so even the message's button must be translated.
    answerer.clickButton(QString::fromUtf8("确定"));
    rotate->R090Button_slots();
    rotate->startButton_slots();
    // Two boxes are answered, the file dialog and the end message, and the second comes only when
    // the rotation is done.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, 60000);
    // The message and its button.
    QCOMPARE(answerer.texts().last(), QString::fromUtf8("转换完成。\n确定"));
    QCOMPARE(rotate->fileListTreeWidget->topLevelItem(0)->text(1), QString::fromUtf8("已转换"));
}

// A language switch re-texts the tool pages; the loaded clip, the entered
// values and the chosen options stay as the user left them.
void TestLanguages::toolPagesKeepWhatTheyHoldAcrossASwitch()
{
    makeWindow();
    const QString folder = folderWithClip("keep", 10);
    QVERIFY(!folder.isEmpty());
    ToolKitManagerWidget *toolkit = m_window->toolKitWidget;
    DialogAnswerer answerer;

    VideoCutterWidget *cut = toolkit->cutterWidget;
    ToolPageDriver::chooseInNextFileDialog(answerer, folder, {"clip.mp4"});
    cut->addfileButton_slots();
    // The duration is read in the background, so the test waits until it is set.
    QTRY_VERIFY_WITH_TIMEOUT(cut->totalSeconds > 0, 60000);
    cut->startTimeLineEdit->setText("3");
    const qint64 total = cut->totalSeconds;
    QCOMPARE(total, 10);
    // For a 10-second clip the start time may range from 0 to 8 and the cut duration from 2 to 7.
    QCOMPARE(cut->hintLabel->text(),
             QStringLiteral("The current video duration is: 00:00:10.\n\nThe  \"Start time\"  value ranges from 0 to 8 "
                            "seconds and the  \"Cut duration\"  value ranges from 2 to 7 seconds."));

    VideoSpliterWidget *split = toolkit->spliterWidget;
    ToolPageDriver::chooseInNextFileDialog(answerer, folder, {"clip.mp4"});
    split->addfileButton_slots();
    QTRY_VERIFY_WITH_TIMEOUT(split->totalSeconds > 0, 60000);
    split->timesButton_slots();
    split->timesLineEdit->setText("4");
    // The style sheets mark which split mode is chosen; they are captured so the highlight can be
    // compared after the re-text.
    const QString chosenSheet = split->timesButton->styleSheet();
    const QString otherSheet = split->countButton->styleSheet();
    QVERIFY(chosenSheet != otherSheet);

    VideoRotateWidget *rotate = toolkit->rotateWidget;
    rotate->R270Button_slots();

    languageAction(QString::fromUtf8("简体中文"))->trigger();

    QCOMPARE(cut->totalSeconds, total);
    QCOMPARE(cut->startTimeLineEdit->text(), QStringLiteral("3"));
    // The duration field's value and the enabled start button stay exactly as they were before the
    // switch.
    QCOMPARE(cut->durationsLineEdit->text(), QStringLiteral("7"));
    QVERIFY(cut->startButton->buttonEnabled);
    QCOMPARE(cut->hintLabel->text(),
             QString::fromUtf8("当前视频时长为 00:00:10。\n\n“开始时间”的取值范围为 0 到 8 秒，“剪切时长”的取值范围为 2 到 7 秒。"));

    QCOMPARE(split->splitMode, 1);
    QCOMPARE(split->timesLineEdit->text(), QStringLiteral("4"));
    QVERIFY(split->timesLineEdit->isEnabled());
    QVERIFY(!split->countLineEdit->isEnabled());
    QCOMPARE(split->timesButton->styleSheet(), chosenSheet);
    QCOMPARE(split->countButton->styleSheet(), otherSheet);
    QCOMPARE(split->timesHintLabel->text(),
             QString::fromUtf8("按时长分割视频，请输入每段的秒数。\n当前视频时长为 00:00:10，将分割为 3 个文件。"));

    // R270 is rotateIndex 2. Its button stays disabled as the current choice while the others stay
    // enabled.
    QCOMPARE(rotate->rotateIndex, 2);
    QVERIFY(!rotate->R270Button->buttonEnabled);
    QVERIFY(rotate->R090Button->buttonEnabled);
}

// A finished batch's rows keep their results through a switch, in the new words.
void TestLanguages::batchRowsSayTheirStatusInTheNewLanguage()
{
    makeWindow();
    const QString folder = folderWithClip("batch", 1);
    QVERIFY(!folder.isEmpty());
    // 4096 bytes of one repeated byte are not a video, so this row's conversion fails.
    QVERIFY(TestFiles::write(folder + "/broken.mp4", QByteArray(4096, '\x5a')));
    VideoConverterWidget *convert = m_window->toolKitWidget->converterWidget;
    DialogAnswerer answerer;
    ToolPageDriver::chooseInNextFileDialog(answerer, folder, {"clip.mp4", "broken.mp4"});
    convert->addfileButton_slots();
    QCOMPARE(convert->fileListTreeWidget->topLevelItemCount(), 2);
    convert->mkvButton_slots();
    answerer.accept();
    convert->startButton_slots();
    // Two answers are awaited, the file dialog and the end message of the whole batch.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, 120000);
    auto statuses = [convert] {
        QStringList words;
        for (int row = 0; row < convert->fileListTreeWidget->topLevelItemCount(); ++row)
            words << convert->fileListTreeWidget->topLevelItem(row)->text(1);
        return words;
    };
    // Rows are listed in the order the files were chosen.
    QCOMPARE(statuses(), (QStringList{"Converted", "Failed"}));

    languageAction(QString::fromUtf8("简体中文"))->trigger();
    QCOMPARE(statuses(), (QStringList{QString::fromUtf8("已转换"), QString::fromUtf8("失败")}));
    languageAction(QStringLiteral("English"))->trigger();
    QCOMPARE(statuses(), (QStringList{"Converted", "Failed"}));
}

// The proxy page keeps a refused edit through a switch made on the Normal
// page, and says what is missing in the new language; opening the window
// again shows what is stored.
void TestLanguages::proxyEditBeingCorrectedSurvivesASwitch()
{
    setSettingValue("Proxy_enabled", "1");
    setSettingValue("Proxy_server", "proxy.lan");
    setSettingValue("Proxy_port", "1080");
    makeWindow();
    m_window->showSettingWidget(0);
    m_window->settingWidget->proxyButton_slots();
    ConnectWidget *proxy = m_window->settingWidget->connectWidget;
    proxy->portLineEdit->clear();
    // clear() does not emit textEdited, so it is emitted by hand to run the same check a user's
    // edit would.
    emit proxy->portLineEdit->textEdited(QString());
    QVERIFY(proxy->problemLabel->text().startsWith(QLatin1String("Enter the proxy port.")));
    m_window->settingWidget->normalButton_slots();

    QComboBox *languages = m_window->settingWidget->normalSetWidget->langComboBox;
    languages->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so it is emitted to act as a user's choice.
    emit languages->activated(1);

    QCOMPARE(proxy->serverLineEdit->text(), QStringLiteral("proxy.lan"));
    QCOMPARE(proxy->portLineEdit->text(), QString());
    QCOMPARE(proxy->problemLabel->text(), QString::fromUtf8("请填写代理端口。改正之前，代理设置不会保存。"));
    // The refused port is not saved; the stored 1080 remains.
    QCOMPARE(getSettingValue("Proxy_port"), QStringLiteral("1080"));

    m_window->showSettingWidget(0);
    // Opening the settings again reloads the stored values, which drops the unsaved edit and its
    // message.
    QCOMPARE(proxy->portLineEdit->text(), QStringLiteral("1080"));
    QVERIFY(proxy->problemLabel->text().isEmpty());
}

void TestLanguages::submenuSwitchesBackToEnglish()
{
    // A stored ZH_TW starts in Chinese, and switching to English keeps the region, storing EN_TW.
    setSettingValue("Language", "ZH_TW");
    makeWindow();
    QCOMPARE(uiLanguageCode, QStringLiteral("ZH"));
    QCOMPARE(m_window->topWidget->helpAction->text(), QString::fromUtf8("帮助"));
    languageAction(QStringLiteral("English"))->trigger();
    QCOMPARE(uiLanguageCode, QStringLiteral("EN"));
    QCOMPARE(getSettingValue("Language"), QStringLiteral("EN_TW"));
    QCOMPARE(m_window->topWidget->helpAction->text(), QStringLiteral("Help"));
    QCOMPARE(QApplication::font().family(), QStringLiteral("Lato"));
}

void TestLanguages::settingsPageSwitchesTheLanguage()
{
    makeWindow();
    m_window->showSettingWidget(0);
    QComboBox *languages = m_window->settingWidget->normalSetWidget->langComboBox;
    languages->setCurrentIndex(1);
    emit languages->activated(1);
    QCOMPARE(uiLanguageCode, QStringLiteral("ZH"));
    QCOMPARE(m_window->settingWidget->autodlButton->text(), QString::fromUtf8("自动下载"));
    QCOMPARE(languages->itemText(1), QString::fromUtf8("简体中文"));
    languages->setCurrentIndex(0);
    emit languages->activated(0);
    QCOMPARE(uiLanguageCode, QStringLiteral("EN"));
    QCOMPARE(m_window->settingWidget->autodlButton->text(), QStringLiteral("Auto Download"));
}

void TestLanguages::codeWithoutTranslationFallsBackToEnglish()
{
    makeWindow();
    QString code = QStringLiteral("FR");
    // loadLanguage takes the code by reference and sets it to EN when no translation exists for
    // it.
    m_window->topWidget->loadLanguage(code);
    QCOMPARE(code, QStringLiteral("EN"));
    QCOMPARE(uiLanguageCode, QStringLiteral("EN"));
    QCOMPARE(getSettingValue("Language"), QStringLiteral("EN"));
    QCOMPARE(m_window->topWidget->helpAction->text(), QStringLiteral("Help"));
}

void TestLanguages::languageSurvivesARestart()
{
    makeWindow();
    languageAction(QString::fromUtf8("简体中文"))->trigger();
    m_window.reset();
    // Resetting the global shows that the new window reads the stored choice rather than keeping
    // the old value.
    uiLanguageCode = QStringLiteral("EN");
    makeWindow();
    QCOMPARE(uiLanguageCode, QStringLiteral("ZH"));
    QCOMPARE(m_window->topWidget->checkUpgradeAction->text(), QString::fromUtf8("检查更新"));
}

POMAREL_TEST_MAIN(TestLanguages)
#include "test_languages.moc"
