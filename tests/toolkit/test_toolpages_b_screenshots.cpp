// The split, join and add-subtitle pages in the real window on a real X
// server, each with files chosen, saved as pictures beside the build.
#include "resources/pomarelresources.h"
#include "shell/tubeleftwidget.h"
#include "shell/tubemainwidget.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"
#include "tests/toolkit/toolpagedriver.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "toolkit/videoaddsubtitlewidget.h"
#include "toolkit/videojionerwidget.h"
#include "toolkit/videospliterwidget.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

// Every slot drives one shared main window: openTool returns to the toolkit grid and opens a page,
// pick answers the file dialog that a page button opens, and saveWindow grabs the X screen and
// crops it to the window.
class TestToolPagesScreenshots : public QObject
{
    Q_OBJECT

public:
    // Screenshots at 96 DPI on any X server.
    static void initMain() { setFontDpiUnlessSet(96); }

private slots:
    void initTestCase();
    void splitPage();
    void joinPage();
    void addSubtitlePage();
    void cleanupTestCase();

private:
    void openTool(MyTempButton5 *tile);
    void pick(QWidget *button, const QStringList &names);
    bool saveWindow(const QString &path);

    // The window is made once in initTestCase and kept across slots, so each slot starts on
    // whatever page the slot before it left open.
    std::unique_ptr<TuBeMainWidget> m_window;
    QString m_folder;
    // A single answerer serves the whole run; pick arranges each file-dialog answer on it before
    // the click that opens the dialog.
    DialogAnswerer m_answerer;
};

void TestToolPagesScreenshots::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs the Xvfb display");
    initPomarelResources();
    // Keeps the application running when a window such as a file dialog closes between slots.
    QApplication::setQuitOnLastWindowClosed(false);
    m_folder = TestSandbox::makeFolder("Videos");
    ClipMaker::Options options;
    options.durationSeconds = 12;
    // Three 12-second clips give the join page three rows and the split page a length to divide.
    for (const char *name : {"Holiday in Lisbon.mp4", "Birthday party.mp4", "Garden timelapse.mp4"})
        QVERIFY(ClipMaker::make(m_folder + "/" + name, options));
    // The subtitle file is named after the first clip and uses CRLF line ends.
    QVERIFY(TestFiles::write(m_folder + "/Holiday in Lisbon.en.srt",
                             "1\r\n00:00:01,000 --> 00:00:03,000\r\nLisbon\r\n\r\n"));
    m_window = std::make_unique<TuBeMainWidget>();
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Switches the window to the toolkit view, so the tiles that openTool clicks are on screen.
    m_window->leftWidget->toolkitButton_slots();
}

void TestToolPagesScreenshots::cleanupTestCase()
{
    m_window.reset();
}

void TestToolPagesScreenshots::openTool(MyTempButton5 *tile)
{
    ToolKitManagerWidget *toolkit = m_window->toolKitWidget;
    // A page left open by an earlier slot hides the tile grid, so back is clicked first; on the
    // first slot the grid is already shown and this click is skipped.
    if (toolkit->backButton->isVisible())
        QTest::mouseClick(toolkit->backButton, Qt::LeftButton);
    QTest::mouseClick(tile, Qt::LeftButton);
}

void TestToolPagesScreenshots::pick(QWidget *button, const QStringList &names)
{
    // The answer is arranged before the click because the click is what opens the dialog.
    ToolPageDriver::chooseInNextFileDialog(m_answerer, m_folder, names);
    QTest::mouseClick(button, Qt::LeftButton);
}

bool TestToolPagesScreenshots::saveWindow(const QString &path)
{
    m_window->raise();
    m_window->activateWindow();
    QTest::qWait(300);   // lets the X server draw before the picture is taken
    // The grab covers the whole screen; because the window was moved to 0,0, its geometry marks
    // its area in the grab. A null grab or a failed save makes this return false.
    const QImage shot = XScreenshot::grab();
    return !shot.isNull() && shot.copy(m_window->geometry()).save(path);
}

void TestToolPagesScreenshots::splitPage()
{
    openTool(m_window->toolKitWidget->spliteButton);
    VideoSpliterWidget *page = m_window->toolKitWidget->spliterWidget;
    QVERIFY(page->isVisible());
    pick(page->addfileButton, {"Holiday in Lisbon.mp4"});
    // The page enables start only after the chosen clip is loaded, so this waits up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(page->startButton->buttonEnabled, 60000);
    page->countLineEdit->setText("3");
    QVERIFY(saveWindow(QStringLiteral(SCREENSHOT_DIR "/split-page.png")));
}

void TestToolPagesScreenshots::joinPage()
{
    openTool(m_window->toolKitWidget->joinerButton);
    VideoJionerWidget *page = m_window->toolKitWidget->jionerWidget;
    QVERIFY(page->isVisible());
    pick(page->addfileButton, {"Holiday in Lisbon.mp4", "Birthday party.mp4", "Garden timelapse.mp4"});
    // All three picks must be rows before the middle one is selected for the picture.
    QCOMPARE(page->fileListTreeWidget->topLevelItemCount(), 3);
    page->fileListTreeWidget->topLevelItem(1)->setSelected(true);
    QVERIFY(saveWindow(QStringLiteral(SCREENSHOT_DIR "/join-page.png")));
}

void TestToolPagesScreenshots::addSubtitlePage()
{
    openTool(m_window->toolKitWidget->addsubtitleButton);
    VideoAddSubtitleWidget *page = m_window->toolKitWidget->addSubtitleWidget;
    QVERIFY(page->isVisible());
    pick(page->addfileButton, {"Holiday in Lisbon.mp4"});
    pick(page->addaudioButton, {"Holiday in Lisbon.en.srt"});
    // Checked at once, without the wait the split page needs.
    QVERIFY(page->startButton->buttonEnabled);
    QVERIFY(saveWindow(QStringLiteral(SCREENSHOT_DIR "/add-subtitle-page.png")));
}

POMAREL_TEST_MAIN(TestToolPagesScreenshots)
#include "test_toolpages_b_screenshots.moc"
