#include "download/history/dliteminfo.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "shell/autodownloadwidget.h"
#include "shell/connectwidget.h"
#include "shell/dcachefolderwidget.h"
#include "shell/normalsetwidget.h"
#include "shell/settingwidget.h"
#include "shell/supportqwidget.h"
#include "shell/tubemainwidget.h"
#include "shell/webaddress.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "widgets/skincolormanager.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <memory>

// The preferences window and its pages on a real main window: every control
// against the key it stores and the live value it changes.
class TestSettingPages : public QObject
{
    Q_OBJECT

public:
    // The pages' sizes are checked at 96 DPI, where the offscreen screen reports 100.
    static void initMain() { setFontDpiUnlessSet(96); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingShowsTheAskedPage_data();
    void openingShowsTheAskedPage();
    void reopeningStartsOnTheNormalPage();
    void frameAndButtonsFollowTheScale_data();
    void frameAndButtonsFollowTheScale();
    void helpButtonOnlyInChinese_data();
    void helpButtonOnlyInChinese();
    void helpPictureFillsItsSquare();
    void helpPictureIsAScannableCodeOfTheChatLink_data();
    void helpPictureIsAScannableCodeOfTheChatLink();

    void normalControlStoresAndActs_data();
    void normalControlStoresAndActs();
    void mp4AndVrExcludeEachOther();
    void reselectingTheCountWritesNothing();
    void colourChoiceFollowsTheSkin_data();
    void colourChoiceFollowsTheSkin();
    void chosenSaveFolderIsStoredAndLive();
    void chosenFoldersShowAsWritten();

    void autoDownloadControlStoresAndActs_data();
    void autoDownloadControlStoresAndActs();
    void autoDownloadLoadsTheStore_data();
    void autoDownloadLoadsTheStore();
    void autoDownloadOffGreysOutItsChoices();

    void proxyFirstStartWritesNothing();
    void proxyTypedIsStoredAndUsed_data();
    void proxyTypedIsStoredAndUsed();
    void incompleteProxyIsRefusedOnThePage_data();
    void incompleteProxyIsRefusedOnThePage();
    void incompleteEditKeepsTheLastWholeProxy();
    void proxyOffKeepsItsParts();
    void storedProtocolIsClamped_data();
    void storedProtocolIsClamped();

    void cacheFolderChangeIsStoredWithSlashes();
    void cacheButtonsWaitForAnEmptyList();

private:
    static bool hasKey(const QString &key);
    QString liveValue(const QString &name) const;
    QWidget *normalControl(const QString &name) const;
    static void choose(QComboBox *box, int index);
    static void paste(QLineEdit *field, const QString &text);
    // Answers the next folder chooser with folder.
    static void chooseFolderIn(DialogAnswerer &answerer, const QString &folder);
    void openPage(void (SettingWidget::*slot)());

    std::unique_ptr<TuBeMainWidget> m_window;
    SettingWidget *m_settings = nullptr;
};

void TestSettingPages::initTestCase()
{
    initPomarelResources();
    TestSandbox::createDocuments();
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestSettingPages::init()
{
    QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).clear();
    SkinColorManager::getInstance()->loadSettings();
    uiScaleFactor = 1.0f;
    m_window = std::make_unique<TuBeMainWidget>();
    uiLanguageCode = QStringLiteral("EN");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_settings = m_window->settingWidget;
}

void TestSettingPages::cleanup()
{
    m_window.reset();
    uiScaleFactor = 1.0f;
}

bool TestSettingPages::hasKey(const QString &key)
{
    return QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).contains(key);
}

void TestSettingPages::choose(QComboBox *box, int index)
{
    // What a user's pick does: the index changes, then activated follows.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void TestSettingPages::paste(QLineEdit *field, const QString &text)
{
    if (text.isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), text);
}

void TestSettingPages::chooseFolderIn(DialogAnswerer &answerer, const QString &folder)
{
    answerer.answerWith([folder](QWidget *dialog) {
        auto *chooser = qobject_cast<QFileDialog *>(dialog);
        chooser->setDirectory(folder);
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

void TestSettingPages::openPage(void (SettingWidget::*slot)())
{
    m_window->showSettingWidget(0);
    (m_settings->*slot)();
}

// ---- the frame and its navigation ----

void TestSettingPages::openingShowsTheAskedPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("help");
    QTest::newRow("preferences") << 0 << false;
    QTest::newRow("other value") << 1 << false;
    QTest::newRow("help, even in English") << 3 << true;
}

void TestSettingPages::openingShowsTheAskedPage()
{
    QFETCH(int, page);
    QFETCH(bool, help);
    m_window->showSettingWidget(page);
    QVERIFY(m_settings->isVisible());
    QCOMPARE(m_settings->geometry(), QRect(QPoint(0, 0), m_window->size()));
    QWidget *shown = help ? static_cast<QWidget *>(m_settings->supportWidget) : m_settings->normalSetWidget;
    MyTempButton2 *selected = help ? m_settings->supportButton : m_settings->normalButton;
    const QList<QWidget *> pages = {m_settings->normalSetWidget, m_settings->connectWidget,
                                    m_settings->autoDownloadWidget, m_settings->dCacheFolderWidget,
                                    m_settings->supportWidget};
    for (QWidget *each : pages)
        QCOMPARE(each->isVisibleTo(m_settings), each == shown);
    for (MyTempButton2 *button : {m_settings->normalButton, m_settings->proxyButton, m_settings->autodlButton,
                                  m_settings->dlCacheButton, m_settings->supportButton})
        QCOMPARE(button->buttonEnabled, button != selected);
}

void TestSettingPages::reopeningStartsOnTheNormalPage()
{
    openPage(&SettingWidget::proxyButton_slots);
    QVERIFY(m_settings->connectWidget->isVisible());
    QTest::mouseClick(m_settings->closeButton, Qt::LeftButton);
    QVERIFY(!m_settings->isVisible());
    m_window->showSettingWidget(0);
    QVERIFY(m_settings->normalSetWidget->isVisible());
    QVERIFY(!m_settings->connectWidget->isVisible());
    QVERIFY(!m_settings->normalButton->buttonEnabled);
    QVERIFY(m_settings->proxyButton->buttonEnabled);
}

void TestSettingPages::frameAndButtonsFollowTheScale_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("firstButtonY");
    QTest::addColumn<int>("buttonHeight");
    QTest::newRow("1.0") << 1.0f << QSize(600, 420) << 100 << 40;
    QTest::newRow("1.5") << 1.5f << QSize(900, 630) << 150 << 60;
}

void TestSettingPages::frameAndButtonsFollowTheScale()
{
    QFETCH(float, scale);
    QFETCH(QSize, frame);
    QFETCH(int, firstButtonY);
    QFETCH(int, buttonHeight);
    uiScaleFactor = scale;
    m_settings->setGeometry(0, 0, 1200, 675);
    m_settings->updateLayout();
    QCOMPARE(m_settings->frame->size(), frame);
    QCOMPARE(m_settings->frame->pos(), QPoint((1200 - frame.width()) / 2, (675 - frame.height()) / 2));
    QCOMPARE(m_settings->normalButton->y(), firstButtonY);
    QCOMPARE(m_settings->normalButton->height(), buttonHeight);
    // Normal, Auto Download, Download Cache, Proxy from the top.
    QCOMPARE(m_settings->autodlButton->y(), firstButtonY + buttonHeight);
    QCOMPARE(m_settings->proxyButton->y(), firstButtonY + 3 * buttonHeight);
    const int column = int(120 * scale);
    QCOMPARE(m_settings->connectWidget->geometry(),
             QRect(column, int(30 * scale), frame.width() - 2 - column, frame.height() - 2 - int(30 * scale)));
}

void TestSettingPages::helpButtonOnlyInChinese_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("shown");
    QTest::newRow("ZH") << "ZH" << true;
    QTest::newRow("zh") << "zh" << true;
    QTest::newRow("EN") << "EN" << false;
}

void TestSettingPages::helpButtonOnlyInChinese()
{
    QFETCH(QString, code);
    QFETCH(bool, shown);
    m_window->showSettingWidget(0);
    uiLanguageCode = code;
    m_settings->applySkin();
    QCOMPARE(m_settings->supportButton->isVisible(), shown);
    if (shown)
        QCOMPARE(m_settings->supportButton->y(), m_settings->proxyButton->y() + 40);
    uiLanguageCode = QStringLiteral("EN");
}

void TestSettingPages::helpPictureFillsItsSquare()
{
    uiScaleFactor = 1.5f;
    SupportQWidget *help = m_settings->supportWidget;
    help->setGeometry(0, 0, 800, 600);
    help->updateLayout();
    help->applySkin();
    QCOMPARE(help->pictureLabel->geometry(), QRect(260, 270, 279, 279));
    QCOMPARE(help->pictureLabel->palette().brush(QPalette::Window).texture().size(), QSize(279, 279));
    QVERIFY(help->contactLabel->text().contains(QLatin1String("@")));
    QCOMPARE(help->contactLabel->textInteractionFlags(), Qt::TextSelectableByMouse);
}

void TestSettingPages::helpPictureIsAScannableCodeOfTheChatLink_data()
{
    QTest::addColumn<QString>("webHost");
    QTest::addColumn<QString>("chatLink");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("default, scale 1") << QString() << QString() << 1.0f << "https://www.tovanix.com/support/";
    QTest::newRow("own web host") << "https://pomarel.example.net/" << QString() << 1.25f
                                  << "https://pomarel.example.net/support/";
    QTest::newRow("chat link, scale 1.5") << QString() << "https://chat.example.org/join?group=pomarel&lang=zh"
                                          << 1.5f << "https://chat.example.org/join?group=pomarel&lang=zh";
}

// What a phone sees: the picture on the page, read by a QR reader.
void TestSettingPages::helpPictureIsAScannableCodeOfTheChatLink()
{
    QFETCH(QString, webHost);
    QFETCH(QString, chatLink);
    QFETCH(float, scale);
    QFETCH(QString, decoded);
    if (!webHost.isEmpty())
        setSettingValue(QStringLiteral("WebHost"), webHost);
    if (!chatLink.isEmpty())
        setSettingValue(QStringLiteral("SupportChatLink"), chatLink);
    uiScaleFactor = scale;
    SupportQWidget *help = m_settings->supportWidget;
    help->setGeometry(0, 0, 800, 600);
    help->updateLayout();
    help->applySkin();
    const QString picture = TestSandbox::makeFolder(QStringLiteral("help")) + QStringLiteral("/code.png");
    QVERIFY(help->pictureLabel->grab().save(picture));

    QProcess reader;
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), picture});
    QVERIFY2(reader.waitForFinished(60000), "zbarimg did not end");
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), decoded);
}

// ---- the Normal page ----

QWidget *TestSettingPages::normalControl(const QString &name) const
{
    const NormalSetWidget *page = m_settings->normalSetWidget;
    const QHash<QString, QWidget *> controls = {
        {"autoCheckUpdateBox", page->autoCheckUpdateBox},
        {"autoReDownloadBox", page->autoReDownloadBox},
        {"outmp3CheckBox", page->outmp3CheckBox},
        {"outmp4CheckBox", page->outmp4CheckBox},
        {"optimizingAudioBox", page->optimizingAudioBox},
        {"vrvideoconvertmkvBox", page->vrvideoconvertmkvBox},
        {"privacymodeCheckBox", page->privacymodeCheckBox},
        {"countComboBox", page->countComboBox},
        {"finishedActionComboBox", page->finishedActionComboBox},
    };
    return controls.value(name);
}

QString TestSettingPages::liveValue(const QString &name) const
{
    const DLManagerWidget *page = m_window->dlManagerWidget;
    const QHash<QString, QString> values = {
        {"autoCheckUpdate", QString::number(page->autoCheckUpdate)},
        {"autoReDownload", QString::number(page->autoReDownload)},
        {"convertVideo2mp4", QString::number(page->convertVideo2mp4)},
        {"convertAudio2mp3", QString::number(page->convertAudio2mp3)},
        {"optimizingAudio", QString::number(page->optimizingAudio)},
        {"support360VR", QString::number(page->support360VR)},
        {"privateModel", QString::number(page->privateModel)},
        {"countAtSameTime", QString::number(page->countAtSameTime)},
        {"finishAction", QString::number(m_window->finishAction)},
        {"autoDLEnabled", QString::number(page->autoDLEnabled)},
        {"autoDLSubtitle", QString::number(page->autoDLSubtitle)},
        {"autoDLQuality", page->autoDLQuality},
        {"autoDLSubtitleLang", page->autoDLSubtitleLang},
    };
    return values.value(name, QStringLiteral("<unknown live value>"));
}

void TestSettingPages::normalControlStoresAndActs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");   // check state, or the combo index picked
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");  // "" when nothing may be stored
    QTest::addColumn<QString>("live");
    QTest::addColumn<QString>("expectedLive");
    QTest::newRow("update check off") << "autoCheckUpdateBox" << 0 << "AutoCheckUpdate" << "NO"
                                      << "autoCheckUpdate" << "0";
    QTest::newRow("update check on") << "autoCheckUpdateBox" << 1 << "AutoCheckUpdate" << "YES"
                                     << "autoCheckUpdate" << "1";
    QTest::newRow("re-download off") << "autoReDownloadBox" << 0 << "AutoReDownload" << "FALSE"
                                     << "autoReDownload" << "0";
    QTest::newRow("mp3 on") << "outmp3CheckBox" << 1 << "DL_ConvertAudio2mp3" << "TRUE" << "convertAudio2mp3"
                            << "1";
    QTest::newRow("mp4 on") << "outmp4CheckBox" << 1 << "DL_ConvertVideo2mp4" << "TRUE" << "convertVideo2mp4"
                            << "1";
    QTest::newRow("optimising on") << "optimizingAudioBox" << 1 << "OptimizingAudio" << "TRUE"
                                   << "optimizingAudio" << "1";
    QTest::newRow("VR on") << "vrvideoconvertmkvBox" << 1 << "Support360VR" << "TRUE" << "support360VR" << "1";
    QTest::newRow("privacy on") << "privacymodeCheckBox" << 1 << "PrivateModel" << "TRUE" << "privateModel"
                                << "1";
    QTest::newRow("count 3") << "countComboBox" << 2 << "CountAtSameTime" << "3" << "countAtSameTime" << "3";
    QTest::newRow("count 2") << "countComboBox" << 3 << "CountAtSameTime" << "2" << "countAtSameTime" << "2";
    QTest::newRow("shut down after") << "finishedActionComboBox" << 2 << "" << "" << "finishAction" << "2";
    QTest::newRow("restart after") << "finishedActionComboBox" << 1 << "" << "" << "finishAction" << "1";
}

void TestSettingPages::normalControlStoresAndActs()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, live);
    QFETCH(QString, expectedLive);
    m_window->showSettingWidget(0);
    QWidget *widget = normalControl(control);
    QVERIFY2(widget, qPrintable(control));
    if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        // Shown in the other state first, so that the click is a change.
        box->setChecked(!value);
        QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).clear();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        QCOMPARE(box->isChecked(), bool(value));
    } else {
        choose(qobject_cast<QComboBox *>(widget), value);
    }
    if (key.isEmpty())
        QVERIFY(QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).allKeys().filter("Finish").isEmpty());
    else
        QCOMPARE(getSettingValue(key), stored);
    QCOMPARE(liveValue(live), expectedLive);
}

void TestSettingPages::mp4AndVrExcludeEachOther()
{
    m_window->dlManagerWidget->convertVideo2mp4 = true;
    m_window->dlManagerWidget->support360VR = true;
    m_window->showSettingWidget(0);
    NormalSetWidget *page = m_settings->normalSetWidget;
    QVERIFY(page->vrvideoconvertmkvBox->isChecked());
    QVERIFY(!page->outmp4CheckBox->isChecked());
    QVERIFY(!m_window->dlManagerWidget->convertVideo2mp4);
    QCOMPARE(getSettingValue("DL_ConvertVideo2mp4"), QStringLiteral("FALSE"));

    page->outmp4CheckBox->setChecked(true);
    QVERIFY(!page->vrvideoconvertmkvBox->isChecked());
    QVERIFY(!m_window->dlManagerWidget->support360VR);
    QCOMPARE(getSettingValue("Support360VR"), QStringLiteral("FALSE"));
    QCOMPARE(getSettingValue("DL_ConvertVideo2mp4"), QStringLiteral("TRUE"));
}

void TestSettingPages::reselectingTheCountWritesNothing()
{
    m_window->dlManagerWidget->countAtSameTime = 4;
    m_window->showSettingWidget(0);
    QComboBox *count = m_settings->normalSetWidget->countComboBox;
    QCOMPARE(count->currentIndex(), 1);
    choose(count, 1);
    QVERIFY(!hasKey("CountAtSameTime"));
    QCOMPARE(m_window->dlManagerWidget->countAtSameTime, 4);
}

void TestSettingPages::colourChoiceFollowsTheSkin_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("hue");
    QTest::newRow("default") << 0 << "0" << "0";
    QTest::newRow("black") << 1 << "0" << "-300";
    QTest::newRow("white") << 2 << "1" << "0";
    QTest::newRow("custom") << 3 << "0" << "-50";
}

void TestSettingPages::colourChoiceFollowsTheSkin()
{
    QFETCH(int, choice);
    QFETCH(QString, index);
    QFETCH(QString, hue);
    m_window->showSettingWidget(0);
    // No stored colour: the skin's hue of -6 shows as "Custom".
    QCOMPARE(m_settings->normalSetWidget->uicolorComboBox->currentIndex(), 3);
    choose(m_settings->normalSetWidget->uicolorComboBox, choice);
    QCOMPARE(getSettingValue("SkincolorIndex"), index);
    QCOMPARE(getSettingValue("SkincolorDxy"), hue);
    QCOMPARE(SkinColorManager::getInstance()->skincolorDxy, hue.toInt());
    m_settings->applySkin();
    QCOMPARE(m_settings->normalSetWidget->uicolorComboBox->currentIndex(), choice);
}

void TestSettingPages::chosenSaveFolderIsStoredAndLive()
{
    const QString folder = TestSandbox::makeFolder(QStringLiteral("chosen-save"));
    m_window->showSettingWidget(0);
    DialogAnswerer answerer;
    chooseFolderIn(answerer, folder);
    m_settings->normalSetWidget->outputSelectButton_slots();
    QCOMPARE(answerer.answeredCount(), 1);
    QCOMPARE(getSettingValue("SaveDownloadPath"), folder);
    QCOMPARE(m_window->dlManagerWidget->saveFolder, folder);
    QCOMPARE(m_settings->normalSetWidget->outputPathLabel->text(), folder);
}

void TestSettingPages::chosenFoldersShowAsWritten()
{
    const QString folder = TestSandbox::makeFolder(QStringLiteral("<b>clips</b> <img src=x>"));
    m_window->showSettingWidget(0);
    DialogAnswerer answerer;
    chooseFolderIn(answerer, folder);
    m_settings->normalSetWidget->outputSelectButton_slots();
    QLabel *saveLabel = m_settings->normalSetWidget->outputPathLabel;
    QCOMPARE(saveLabel->text(), folder);
    QVERIFY(PlainTextCheck::showsAsWritten(saveLabel));
    m_settings->closeButton_slots();

    openPage(&SettingWidget::dlCacheButton_slots);
    chooseFolderIn(answerer, folder);
    m_settings->dCacheFolderWidget->changeButton_slots();
    QLabel *cacheLabel = m_settings->dCacheFolderWidget->folderLabel;
    QCOMPARE(cacheLabel->text(), folder);
    QVERIFY(PlainTextCheck::showsAsWritten(cacheLabel));
}

// ---- the Auto Download page ----

void TestSettingPages::autoDownloadControlStoresAndActs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QString>("expectedLive");
    QTest::newRow("enabled") << "enabled" << 1 << "AutoDL_Enabled" << "TRUE" << "autoDLEnabled" << "1";
    QTest::newRow("subtitles") << "subtitle" << 1 << "AutoDL_DLSubtitle" << "TRUE" << "autoDLSubtitle" << "1";
    QTest::newRow("1080P") << "quality" << 3 << "AutoDL_DLQuatily" << "3" << "autoDLQuality" << "1920x1080";
    QTest::newRow("720P") << "quality" << 4 << "AutoDL_DLQuatily" << "4" << "autoDLQuality" << "1080x720";
    QTest::newRow("8K") << "quality" << 0 << "AutoDL_DLQuatily" << "0" << "autoDLQuality" << "8192x4096";
    QTest::newRow("Auto quality") << "quality" << 6 << "AutoDL_DLQuatily" << "6" << "autoDLQuality" << "";
    QTest::newRow("English") << "language" << 1 << "AutoDL_DLSubtitleLang" << "en" << "autoDLSubtitleLang" << "en";
    QTest::newRow("Chinese") << "language" << 2 << "AutoDL_DLSubtitleLang" << "zh" << "autoDLSubtitleLang" << "zh";
    QTest::newRow("All") << "language" << 3 << "AutoDL_DLSubtitleLang" << "All" << "autoDLSubtitleLang" << "All";
    QTest::newRow("Auto language") << "language" << 0 << "AutoDL_DLSubtitleLang" << "" << "autoDLSubtitleLang"
                                   << "";
}

void TestSettingPages::autoDownloadControlStoresAndActs()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, live);
    QFETCH(QString, expectedLive);
    setSettingValue("AutoDL_DLSubtitleLang", "de");
    setSettingValue("AutoDL_DLQuatily", "5");
    openPage(&SettingWidget::autodlButton_slots);
    AutoDownloadWidget *page = m_settings->autoDownloadWidget;
    if (control != QLatin1String("enabled"))
        page->enabledCheckBox->setChecked(true);
    if (control == QLatin1String("enabled"))
        QTest::mouseClick(page->enabledCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 15));
    else if (control == QLatin1String("subtitle"))
        QTest::mouseClick(page->subtitleCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 15));
    else
        choose(control == QLatin1String("quality") ? page->quatilyComboBox : page->subtitleComboBox, value);
    QCOMPARE(getSettingValue(key, QStringLiteral("<absent>")), stored);
    // Taken up by the download page before the dialog closes.
    QVERIFY(m_settings->isVisible());
    QCOMPARE(liveValue(live), expectedLive);
}

void TestSettingPages::autoDownloadLoadsTheStore_data()
{
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("shownEnabled");
    QTest::addColumn<int>("qualityIndex");
    QTest::addColumn<int>("languageIndex");
    QTest::newRow("empty store") << "" << "" << "" << false << 6 << 0;
    QTest::newRow("quality 9 is Auto") << "TRUE" << "9" << "en" << true << 6 << 1;
    QTest::newRow("quality -3 is 8K") << "TRUE" << "-3" << " EN " << true << 0 << 1;
    QTest::newRow("quality abc is 8K") << "TRUE" << "abc" << "all" << true << 0 << 3;
    QTest::newRow("lower-case true is off") << "true" << "3" << "de" << false << 3 << 0;
}

void TestSettingPages::autoDownloadLoadsTheStore()
{
    QFETCH(QString, enabled);
    QFETCH(QString, quality);
    QFETCH(QString, language);
    QFETCH(bool, shownEnabled);
    QFETCH(int, qualityIndex);
    QFETCH(int, languageIndex);
    const auto storeIfGiven = [](const char *key, const QString &value) {
        if (!value.isEmpty())
            setSettingValue(QLatin1String(key), value);
    };
    storeIfGiven("AutoDL_Enabled", enabled);
    storeIfGiven("AutoDL_DLQuatily", quality);
    storeIfGiven("AutoDL_DLSubtitleLang", language);
    openPage(&SettingWidget::autodlButton_slots);
    AutoDownloadWidget *page = m_settings->autoDownloadWidget;
    QCOMPARE(page->enabledCheckBox->isChecked(), shownEnabled);
    QCOMPARE(page->quatilyComboBox->currentIndex(), qualityIndex);
    QCOMPARE(page->subtitleComboBox->currentIndex(), languageIndex);
    QCOMPARE(page->quatilyComboBox->isEnabled(), shownEnabled);
    QCOMPARE(getSettingValue("AutoDL_Enabled"), shownEnabled ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    // An unknown language stays in the store until the user picks one.
    if (!language.isEmpty())
        QCOMPARE(getSettingValue("AutoDL_DLSubtitleLang"), language);
}

void TestSettingPages::autoDownloadOffGreysOutItsChoices()
{
    setSettingValue("AutoDL_Enabled", "TRUE");
    setSettingValue("AutoDL_DLSubtitle", "TRUE");
    setSettingValue("AutoDL_DLQuatily", "2");
    openPage(&SettingWidget::autodlButton_slots);
    AutoDownloadWidget *page = m_settings->autoDownloadWidget;
    QVERIFY(page->subtitleCheckBox->isEnabled());
    QTest::mouseClick(page->enabledCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 15));
    QVERIFY(!page->subtitleCheckBox->isEnabled());
    QVERIFY(!page->quatilyComboBox->isEnabled());
    QVERIFY(!page->subtitleComboBox->isEnabled());
    QVERIFY(page->subtitleCheckBox->isChecked());
    QCOMPARE(getSettingValue("AutoDL_Enabled"), QStringLiteral("FALSE"));
    QCOMPARE(getSettingValue("AutoDL_DLSubtitle"), QStringLiteral("TRUE"));
    QCOMPARE(getSettingValue("AutoDL_DLQuatily"), QStringLiteral("2"));
    QVERIFY(!m_window->dlManagerWidget->autoDLEnabled);
}

// ---- the Proxy page ----

void TestSettingPages::proxyFirstStartWritesNothing()
{
    openPage(&SettingWidget::proxyButton_slots);
    ConnectWidget *page = m_settings->connectWidget;
    QVERIFY(!page->enabledCheckBox->isChecked());
    QCOMPARE(page->protocalComboBox->currentText(), QStringLiteral("SOCKS5"));
    QVERIFY(page->serverLineEdit->text().isEmpty());
    QVERIFY(!page->serverLineEdit->isEnabled());
    QVERIFY(!page->portLineEdit->isEnabled());
    QVERIFY(!page->protocalComboBox->isEnabled());
    for (const char *key : {"Proxy_enabled", "Proxy_protocal", "Proxy_server", "Proxy_port"})
        QVERIFY2(!hasKey(QLatin1String(key)), key);
}

void TestSettingPages::proxyTypedIsStoredAndUsed_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("proxy");
    QTest::newRow("socks5") << 0 << "proxy.lan" << "1080" << "socks5://proxy.lan:1080";
    QTest::newRow("https") << 1 << "10.0.0.2" << "8443" << "https://10.0.0.2:8443";
    QTest::newRow("http with login") << 2 << "ann:s3cret@proxy.lan" << "3128" << "http://ann:s3cret@proxy.lan:3128";
    QTest::newRow("IPv6") << 2 << "[::1]" << "8080" << "http://[::1]:8080";
}

void TestSettingPages::proxyTypedIsStoredAndUsed()
{
    QFETCH(int, protocol);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, proxy);
    openPage(&SettingWidget::proxyButton_slots);
    ConnectWidget *page = m_settings->connectWidget;
    QTest::mouseClick(page->enabledCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 15));
    choose(page->protocalComboBox, protocol);
    QTest::keyClicks(page->serverLineEdit, server);
    QVERIFY(!page->problemLabel->text().isEmpty());
    QTest::keyClicks(page->portLineEdit, port);
    QVERIFY2(page->problemLabel->text().isEmpty(), qPrintable(page->problemLabel->text()));
    QCOMPARE(getSettingValue("Proxy_enabled"), QStringLiteral("1"));
    QCOMPARE(getSettingValue("Proxy_protocal"), QString::number(protocol));
    QCOMPARE(getSettingValue("Proxy_server"), server);
    QCOMPARE(getSettingValue("Proxy_port"), port);
    QCOMPARE(programProxy().userProxy, proxy);
}

void TestSettingPages::incompleteProxyIsRefusedOnThePage_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no port") << "proxy.lan" << "" << "Enter the proxy port.";
    QTest::newRow("port not a number") << "proxy.lan" << "80a" << "The port must be a number.";
    QTest::newRow("port too large") << "proxy.lan" << "70000" << "between 1 and 65535";
    QTest::newRow("port zero") << "proxy.lan" << "0" << "between 1 and 65535";
    QTest::newRow("no server") << "" << "1080" << "host name or address.";
    QTest::newRow("scheme in the server") << "http://proxy.lan" << "1080" << "without \"://\"";
    QTest::newRow("blank in the server") << "proxy lan" << "1080" << "must be a host name";
    QTest::newRow("path in the server") << "proxy.lan/x" << "1080" << "must be a host name";
}

void TestSettingPages::incompleteProxyIsRefusedOnThePage()
{
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, reason);
    openPage(&SettingWidget::proxyButton_slots);
    ConnectWidget *page = m_settings->connectWidget;
    QTest::mouseClick(page->enabledCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 15));
    // Pasted whole, so that no half-typed state in between is a whole address.
    paste(page->serverLineEdit, server);
    paste(page->portLineEdit, port);
    QVERIFY2(page->problemLabel->text().contains(reason), qPrintable(page->problemLabel->text()));
    QVERIFY(page->problemLabel->isVisible());
    for (const char *key : {"Proxy_enabled", "Proxy_server", "Proxy_port"})
        QVERIFY2(!hasKey(QLatin1String(key)), key);
    QVERIFY(programProxy().userProxy.isEmpty());
}

void TestSettingPages::incompleteEditKeepsTheLastWholeProxy()
{
    setSettingValue("Proxy_enabled", "1");
    setSettingValue("Proxy_server", "proxy.lan");
    setSettingValue("Proxy_port", "1080");
    openPage(&SettingWidget::proxyButton_slots);
    ConnectWidget *page = m_settings->connectWidget;
    QCOMPARE(programProxy().userProxy, QStringLiteral("socks5://proxy.lan:1080"));
    page->portLineEdit->selectAll();
    QTest::keyClick(page->portLineEdit, Qt::Key_Backspace);
    QVERIFY(page->problemLabel->text().contains(QLatin1String("port")));
    QCOMPARE(getSettingValue("Proxy_port"), QStringLiteral("1080"));
    QCOMPARE(programProxy().userProxy, QStringLiteral("socks5://proxy.lan:1080"));
    // Reopened, the page shows what is stored and in use.
    m_window->showSettingWidget(0);
    QCOMPARE(page->portLineEdit->text(), QStringLiteral("1080"));
    QVERIFY(page->problemLabel->text().isEmpty());
}

void TestSettingPages::proxyOffKeepsItsParts()
{
    setSettingValue("Proxy_enabled", "1");
    setSettingValue("Proxy_protocal", "1");
    setSettingValue("Proxy_server", "proxy.lan");
    setSettingValue("Proxy_port", "8443");
    openPage(&SettingWidget::proxyButton_slots);
    ConnectWidget *page = m_settings->connectWidget;
    QVERIFY(page->serverLineEdit->isEnabled());
    QTest::mouseClick(page->enabledCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 15));
    QCOMPARE(getSettingValue("Proxy_enabled"), QStringLiteral("0"));
    QCOMPARE(getSettingValue("Proxy_server"), QStringLiteral("proxy.lan"));
    QCOMPARE(getSettingValue("Proxy_port"), QStringLiteral("8443"));
    QCOMPARE(getSettingValue("Proxy_protocal"), QStringLiteral("1"));
    QVERIFY(programProxy().userProxy.isEmpty());
    QVERIFY(!page->serverLineEdit->isEnabled());
}

void TestSettingPages::storedProtocolIsClamped_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("7") << "7" << "HTTP";
    QTest::newRow("x") << "x" << "SOCKS5";
    QTest::newRow("1") << "1" << "HTTPS";
}

void TestSettingPages::storedProtocolIsClamped()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    setSettingValue("Proxy_protocal", stored);
    openPage(&SettingWidget::proxyButton_slots);
    QCOMPARE(m_settings->connectWidget->protocalComboBox->currentText(), shown);
}

// ---- the Download Cache page ----

void TestSettingPages::cacheFolderChangeIsStoredWithSlashes()
{
    const QString folder = TestSandbox::makeFolder(QStringLiteral("new-cache"));
    openPage(&SettingWidget::dlCacheButton_slots);
    DialogAnswerer answerer;
    chooseFolderIn(answerer, folder);
    m_settings->dCacheFolderWidget->changeButton_slots();
    QCOMPARE(answerer.answeredCount(), 1);
    QCOMPARE(getSettingValue("DownloadTempFolder"), folder);
    QCOMPARE(m_settings->dCacheFolderWidget->folderLabel->text(), folder);
    QCOMPARE(getDownloadTempFolder(), folder);
}

void TestSettingPages::cacheButtonsWaitForAnEmptyList()
{
    openPage(&SettingWidget::dlCacheButton_slots);
    DCacheFolderWidget *page = m_settings->dCacheFolderWidget;
    QVERIFY(page->changeButton->buttonEnabled);
    QVERIFY(page->cleanButton->buttonEnabled);
    QCOMPARE(page->folderLabel->text(), getDownloadTempFolder());
    m_settings->closeButton_slots();

    // Any item in the downloading list, even one that waits.
    DLListWidget *list = m_window->dlManagerWidget->dlListWidget;
    list->loading = true;
    DLItemInfo record;
    record.url = QStringLiteral("http://127.0.0.1:9/waiting.mp4");
    list->addItemFromRecord(&record);
    QCOMPARE(list->itemCount(), 1);
    openPage(&SettingWidget::dlCacheButton_slots);
    QVERIFY(!page->changeButton->buttonEnabled);
    QVERIFY(!page->cleanButton->buttonEnabled);
}

POMAREL_TEST_MAIN(TestSettingPages)
#include "test_settingpages.moc"
