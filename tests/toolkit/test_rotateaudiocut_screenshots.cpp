// The rotate, add-audio and cut pages in the real window on an X server, each
// filled the way a user fills it through its file dialogs, saved as pictures
// beside the build.
#include "resources/pomarelresources.h"
#include "shell/tubeleftwidget.h"
#include "shell/tubemainwidget.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"
#include "tests/toolkit/toolpagedriver.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "toolkit/videoaddaudiowidget.h"
#include "toolkit/videocutterwidget.h"
#include "toolkit/videorotatewidget.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

// Drives the real main window on an X display through the rotate, add-audio and cut pages, picks
// files through DialogAnswerer as a user would in the file dialogs, and saves the window's part of
// an X screenshot for each page into SCREENSHOT_DIR. The slots share one window and depend on
// their order. initTestCase makes the clips and opens the toolkit. The rotate slot leaves the
// toolkit on its page, and each later slot clicks back before opening its own page.
class TestRotateAudioCutScreenshots : public QObject
{
    Q_OBJECT

public:
    // Screenshots at 96 DPI on any X server.
    static void initMain() { setFontDpiUnlessSet(96); }

private slots:
    void initTestCase();
    void rotatePageAfterABatch();
    void addAudioPageReady();
    void cutPageWithAProbedVideo();
    void cleanupTestCase();

private:
    // Crops a full-screen X grab to the window's geometry and saves it as a PNG; false when the
    // grab is empty or the save fails.
    bool saveWindow(const QString &name);

    // Shared by every slot; destroyed in cleanupTestCase while the application still runs.
    std::unique_ptr<TuBeMainWidget> m_window;
    QString m_folder;
};

// Needs DISPLAY, as XScreenshot grabs from the X server.
void TestRotateAudioCutScreenshots::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs the Xvfb display");
    initPomarelResources();
    // Keeps the application running when dialogs or windows close between slots.
    QApplication::setQuitOnLastWindowClosed(false);
    m_folder = TestSandbox::makeFolder("Videos");
    ClipMaker::Options tune;
    tune.audioOnly = true;
    // These three use the default clip options; tune is used only for the mp3 below.
    for (const char *name : {"Holiday in Lisbon.mp4", "Phone clip sideways.mov", "Skate park.mkv"})
        QVERIFY(ClipMaker::make(m_folder + '/' + name));
    ClipMaker::Options longer;
    longer.durationSeconds = 12;
    // A 12-second clip, so the cut page's probe gives totalSeconds 12, which
    // cutPageWithAProbedVideo checks.
    QVERIFY(ClipMaker::make(m_folder + "/Garden timelapse.mp4", longer));
    QVERIFY(ClipMaker::make(m_folder + "/Guitar theme.mp3", tune));
    m_window = std::make_unique<TuBeMainWidget>();
    // At 0,0 the window's geometry lines up with the screen grab, which saveWindow crops by that
    // geometry.
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Opens the toolkit panel, so the page buttons used by the slots are reachable.
    m_window->leftWidget->toolkitButton_slots();
}

void TestRotateAudioCutScreenshots::cleanupTestCase()
{
    m_window.reset();
}

bool TestRotateAudioCutScreenshots::saveWindow(const QString &name)
{
    m_window->raise();
    m_window->activateWindow();
    // Without this pause, the grab can miss widgets that are not yet painted.
    QTest::qWait(300);   // lets the X server draw before the picture is taken
    const QImage shot = XScreenshot::grab();
    return !shot.isNull() && shot.copy(m_window->geometry()).save(QStringLiteral(SCREENSHOT_DIR "/") + name);
}

void TestRotateAudioCutScreenshots::rotatePageAfterABatch()
{
    ToolKitManagerWidget *toolkit = m_window->toolKitWidget;
    QTest::mouseClick(toolkit->rotateButton, Qt::LeftButton);
    VideoRotateWidget *page = toolkit->rotateWidget;
    QVERIFY(page->isVisible());
    DialogAnswerer answerer;
    // The answer is queued before the click, because the file dialog opens inside the
    // addfileButton click.
    ToolPageDriver::chooseInNextFileDialog(answerer, m_folder,
                                           {"Holiday in Lisbon.mp4", "Phone clip sideways.mov", "Skate park.mkv"});
    answerer.accept();
    QTest::mouseClick(page->addfileButton, Qt::LeftButton);
    QCOMPARE(page->fileListTreeWidget->topLevelItemCount(), 3);
    QTest::mouseClick(page->R180Button, Qt::LeftButton);
    // The 180-degree button sets rotateIndex to 1.
    QCOMPARE(page->rotateIndex, 1);
    QTest::mouseClick(page->startButton, Qt::LeftButton);
    // Waits up to two minutes, because three real conversions run before the answerer's second
    // answer.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 2, 120000);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(page->fileListTreeWidget->topLevelItem(row)->text(1), QStringLiteral("Converted"));
    // The output takes the source's base name plus "_Rotate180" and keeps the source's suffix.
    QVERIFY(QFileInfo::exists(m_folder + "/Skate park_Rotate180.mkv"));
    QVERIFY(saveWindow("rotate-page.png"));
}

void TestRotateAudioCutScreenshots::addAudioPageReady()
{
    ToolKitManagerWidget *toolkit = m_window->toolKitWidget;
    QTest::mouseClick(toolkit->backButton, Qt::LeftButton);
    QTest::mouseClick(toolkit->musicsButton, Qt::LeftButton);
    VideoAddAudioWidget *page = toolkit->addAudioWidget;
    QVERIFY(page->isVisible());
    DialogAnswerer answerer;
    ToolPageDriver::chooseInNextFileDialog(answerer, m_folder, {"Holiday in Lisbon.mp4"});
    QTest::mouseClick(page->addfileButton, Qt::LeftButton);
    // Start stays disabled until both a video and a sound are chosen.
    QVERIFY(!page->startButton->buttonEnabled);
    ToolPageDriver::chooseInNextFileDialog(answerer, m_folder, {"Guitar theme.mp3"});
    QTest::mouseClick(page->addaudioButton, Qt::LeftButton);
    QCOMPARE(page->audioPathLabel->text(), m_folder + "/Guitar theme.mp3");
    QVERIFY(page->startButton->buttonEnabled);
    QVERIFY(saveWindow("add-audio-page.png"));
}

void TestRotateAudioCutScreenshots::cutPageWithAProbedVideo()
{
    ToolKitManagerWidget *toolkit = m_window->toolKitWidget;
    QTest::mouseClick(toolkit->backButton, Qt::LeftButton);
    QTest::mouseClick(toolkit->cutterButton, Qt::LeftButton);
    VideoCutterWidget *page = toolkit->cutterWidget;
    QVERIFY(page->isVisible());
    DialogAnswerer answerer;
    ToolPageDriver::chooseInNextFileDialog(answerer, m_folder, {"Garden timelapse.mp4"});
    QTest::mouseClick(page->addfileButton, Qt::LeftButton);
    // The cut page enables Start only after its duration probe ends, so this waits up to a minute.
    QTRY_VERIFY_WITH_TIMEOUT(page->startButton->buttonEnabled, 60000);
    QCOMPARE(page->totalSeconds, qint64(12));
    // selectAll makes the typed digits replace the probed values (0 and 12) instead of being
    // appended to them.
    page->startTimeLineEdit->selectAll();
    QTest::keyClicks(page->startTimeLineEdit, "3");
    page->durationsLineEdit->selectAll();
    QTest::keyClicks(page->durationsLineEdit, "5");
    QCOMPARE(page->startTimeLineEdit->text(), QStringLiteral("3"));
    QCOMPARE(page->durationsLineEdit->text(), QStringLiteral("5"));
    QVERIFY(saveWindow("cut-page.png"));
}

POMAREL_TEST_MAIN(TestRotateAudioCutScreenshots)
#include "test_rotateaudiocut_screenshots.moc"
