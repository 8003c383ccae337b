// The toolkit page and the convert page with finished rows on a real X
// server, saved as pictures beside the build.
#include "resources/pomarelresources.h"
#include "shell/tubeleftwidget.h"
#include "shell/tubemainwidget.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"
#include "tests/toolkit/toolpagedriver.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "toolkit/videoconverterwidget.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"

#include <QTreeWidget>

#include <memory>

class TestToolkitScreenshots : public QObject
{
    Q_OBJECT

public:
    // Screenshots at 96 DPI on any X server.
    static void initMain() { setFontDpiUnlessSet(96); }

private slots:
    void initTestCase();
    void toolkitPage();
    void convertPageWithRows();
    void cleanupTestCase();

private:
    bool saveWindow(const QString &path);

    // Created in initTestCase and destroyed in cleanupTestCase, so both screenshots show the same
    // window.
    std::unique_ptr<TuBeMainWidget> m_window;
};

void TestToolkitScreenshots::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs the Xvfb display");
    initPomarelResources();
    // Keeps the application from quitting when the last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    m_window = std::make_unique<TuBeMainWidget>();
    // At the origin, the window's geometry picks out the same area of the full-screen grab that
    // saveWindow crops.
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Opens the toolkit page, which both tests start from.
    m_window->leftWidget->toolkitButton_slots();
}

void TestToolkitScreenshots::cleanupTestCase()
{
    m_window.reset();
}

bool TestToolkitScreenshots::saveWindow(const QString &path)
{
    m_window->raise();
    m_window->activateWindow();
    QTest::qWait(300);   // lets the X server draw before the picture is taken
    const QImage shot = XScreenshot::grab();
    if (shot.isNull())
        return false;
    // The grab covers the whole screen and is cropped to the window's geometry.
    return shot.copy(m_window->geometry()).save(path);
}

void TestToolkitScreenshots::toolkitPage()
{
    QVERIFY(m_window->toolKitWidget->covertButton->isVisible());
    QVERIFY(saveWindow(QStringLiteral(SCREENSHOT_DIR "/toolkit-page.png")));
}

void TestToolkitScreenshots::convertPageWithRows()
{
    const QString folder = TestSandbox::makeFolder("Videos");
    const QStringList names = {"Holiday in Lisbon.mp4", "Birthday party.mov", "Garden timelapse.mkv",
                               "Concert clip.avi"};
    for (const QString &name : names)
        QVERIFY(ClipMaker::make(folder + '/' + name));
    ToolKitManagerWidget *toolkit = m_window->toolKitWidget;
    QTest::mouseClick(toolkit->covertButton, Qt::LeftButton);
    VideoConverterWidget *page = toolkit->converterWidget;
    DialogAnswerer answerer;
    // The next file dialog is answered by picking all four clips in the folder.
    ToolPageDriver::chooseInNextFileDialog(answerer, folder, names);
    answerer.accept();
    QTest::mouseClick(page->addfileButton, Qt::LeftButton);
    page->mkvButton_slots();
    QTest::mouseClick(page->startButton, Qt::LeftButton);
    // Waits up to 120 s for two dialogs to be answered, since four clips are converted to MKV.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, 120000);
    // Row 3 is the last of the four, so the whole batch has finished.
    QCOMPARE(page->fileListTreeWidget->topLevelItem(3)->text(1), QStringLiteral("Converted"));
    // A selected row is shown in the picture as well.
    page->fileListTreeWidget->topLevelItem(1)->setSelected(true);
    QVERIFY(saveWindow(QStringLiteral(SCREENSHOT_DIR "/convert-page.png")));
}

POMAREL_TEST_MAIN(TestToolkitScreenshots)
#include "test_toolkit_screenshots.moc"
