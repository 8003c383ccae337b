// The toolkit page in the real main window: the tile grid, opening a tool
// and going back, closing while a job runs, and a missing ffmpeg.
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/processvalues.h"
#include "shell/loadingwidget.h"
#include "shell/tubemainwidget.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/processinspector.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/toolpagedriver.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "toolkit/videoconverterwidget.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"

#include <QTreeWidget>

#include <memory>

namespace {
// Bound, in milliseconds, on every wait in this file for ffmpeg work: its process group appearing
// and going away, and the end message arriving.
const int kJobTimeoutMs = 120000;
}

// Each test gets a freshly built main window in init and loses it in cleanup, so a tool left open
// or a job left running cannot carry into the next test.
class TestToolKitManagerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tilesFillThreeColumns_data();
    void tilesFillThreeColumns();
    void downloadAndWallpaperTilesNeverShow();
    void tileOpensItsPageAndBackReturns();
    void closingStopsTheRunningJob();
    void missingFfmpegLeavesTheWindowUsable();

private:
    // Both accessors read through m_window, so they hold only between init and cleanup.
    ToolKitManagerWidget *toolkit() const { return m_window->toolKitWidget; }
    VideoConverterWidget *converter() const { return toolkit()->converterWidget; }
    void startConverting(DialogAnswerer &answerer, const QString &folder, const QStringList &names);

    std::unique_ptr<TuBeMainWidget> m_window;
};

void TestToolKitManagerWidget::initTestCase()
{
    initPomarelResources();
    // With this off, closing the last window between tests does not quit the application while
    // tests remain.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestToolKitManagerWidget::init()
{
    m_window = std::make_unique<TuBeMainWidget>();
    m_window->show();
    // Page 1 holds the toolkit, whose tiles every test here reads.
    m_window->showPage(1);
    // The layout and visibility checks below need the window mapped on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The window's first history load shows and hides the busy overlay too;
    // let it end before a test reads the overlay.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->dlManagerWidget->dlListWidget->loading, 30000);
}

void TestToolKitManagerWidget::cleanup()
{
    // Dropping the window ends its pages with it; init builds the next one.
    m_window.reset();
}

// At width 1000 the columns start at 80 and step by 280, a 200-wide tile plus an 80 gap. At width
// 500 they step by exactly the tile width from 0, so the third column reaches 600, past the page's
// right edge.
void TestToolKitManagerWidget::tilesFillThreeColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("wide") << 1000 << QList<int>{80, 360, 640};
    QTest::newRow("narrow, no gap") << 500 << QList<int>{0, 200, 400};
}

void TestToolKitManagerWidget::tilesFillThreeColumns()
{
    QFETCH(int, width);
    QFETCH(QList<int>, columns);
    // uiScaleFactor is global; pinning it to 1 makes the 200 by 80 tiles and the rows at 100, 240
    // and 380 exact pixel values.
    uiScaleFactor = 1.0f;
    toolkit()->resize(width, 600);
    // Laid out directly after the resize so the check reads positions for the new width.
    toolkit()->layoutToolButtons();
    const auto at = [](MyTempButton5 *tile) { return tile->geometry(); };
    QCOMPARE(at(toolkit()->covertButton), QRect(columns[0], 100, 200, 80));
    QCOMPARE(at(toolkit()->joinerButton), QRect(columns[1], 100, 200, 80));
    QCOMPARE(at(toolkit()->addsubtitleButton), QRect(columns[2], 100, 200, 80));
    // Later rows are 140 apart, and the seventh tile wraps back to the first column.
    QCOMPARE(at(toolkit()->spliteButton).topLeft(), QPoint(columns[0], 240));
    QCOMPARE(at(toolkit()->rotateButton).topLeft(), QPoint(columns[1], 240));
    QCOMPARE(at(toolkit()->cutterButton).topLeft(), QPoint(columns[2], 240));
    QCOMPARE(at(toolkit()->musicsButton).topLeft(), QPoint(columns[0], 380));
}

void TestToolKitManagerWidget::downloadAndWallpaperTilesNeverShow()
{
    // Round 0 checks the start state; round 1 checks it again after both reload slots, which must
    // not bring back the hidden tiles or change the title.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(toolkit()->covertButton->isVisible());
        QVERIFY(toolkit()->musicsButton->isVisible());
        QVERIFY(!toolkit()->downloadButton->isVisible());
        QVERIFY(!toolkit()->wallpaperButton->isVisible());
        QCOMPARE(toolkit()->covertButton->titleLabel->text(), QStringLiteral("Format Converter"));
        m_window->reLoadandFlushtext_slots();
        m_window->reLoadandLayout_slots();
    }
}

void TestToolKitManagerWidget::tileOpensItsPageAndBackReturns()
{
    uiScaleFactor = 1.0f;
    // With the scale pinned, the back button lands 80 from the left and 66 above the page's bottom
    // edge, 90 by 30.
    toolkit()->reLayout();
    QTest::mouseClick(toolkit()->covertButton, Qt::LeftButton);
    QVERIFY(converter()->isVisible());
    QCOMPARE(converter()->focusPolicy(), Qt::StrongFocus);
    QVERIFY(toolkit()->backButton->isVisible());
    QCOMPARE(toolkit()->backButton->geometry(), QRect(80, toolkit()->height() - 66, 90, 30));
    QCOMPARE(converter()->geometry(), toolkit()->rect());

    // Leaving the main page and coming back keeps the tool open.
    m_window->showPage(0);
    m_window->showPage(1);
    QVERIFY(converter()->isVisible());

    // Back closes the tool and resets it: its file list empties, its start button turns off, and
    // with nothing left open closeAllTools reports false.
    QTest::mouseClick(toolkit()->backButton, Qt::LeftButton);
    QVERIFY(!converter()->isVisible());
    QVERIFY(!toolkit()->backButton->isVisible());
    QCOMPARE(converter()->fileListTreeWidget->topLevelItemCount(), 0);
    QVERIFY(!converter()->startButton->buttonEnabled);
    QVERIFY(!toolkit()->closeAllTools());
}

void TestToolKitManagerWidget::startConverting(DialogAnswerer &answerer, const QString &folder,
                                               const QStringList &names)
{
    QTest::mouseClick(toolkit()->covertButton, Qt::LeftButton);
    // The file choice and the end message are queued with the answerer before the clicks that
    // raise those dialogs.
    ToolPageDriver::chooseInNextFileDialog(answerer, folder, names);
    answerer.accept();   // the end message
    QTest::mouseClick(converter()->addfileButton, Qt::LeftButton);
    QTest::mouseClick(converter()->startButton, Qt::LeftButton);
}

void TestToolKitManagerWidget::closingStopsTheRunningJob()
{
    const QString folder = TestSandbox::makeFolder("close");
    ClipMaker::Options options;
    // Six seconds long, so ffmpeg is still converting when closeAllTools runs.
    options.durationSeconds = 6;
    QVERIFY(ClipMaker::make(folder + "/long.mp4", options));
    DialogAnswerer answerer;
    startConverting(answerer, folder, {"long.mp4"});
    // An id above 1 is what the test takes as the job having started in its own process group.
    QTRY_VERIFY_WITH_TIMEOUT(converter()->ffmpegProcess.processGroupId() > 1, kJobTimeoutMs);
    // Kept now so the test can wait on the group at the system level after the tool has stopped.
    const qint64 group = converter()->ffmpegProcess.processGroupId();
    // The busy overlay stays up while the job runs, which is why init waits for the first history
    // load to hide it.
    QVERIFY(m_window->loadingWidget->isVisible());

    QVERIFY(toolkit()->closeAllTools());
    QVERIFY(ProcessInspector::waitForGroupGone(group, kJobTimeoutMs));
    QVERIFY(!m_window->loadingWidget->isVisible());
    QVERIFY(!converter()->isVisible());
    QCOMPARE(converter()->fileListTreeWidget->topLevelItemCount(), 0);
    // Lets a queued end message surface, if there is one, before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(answerer.answeredCount(), 1);   // the file dialog; no end message
}

void TestToolKitManagerWidget::missingFfmpegLeavesTheWindowUsable()
{
    const QString folder = TestSandbox::makeFolder("missing");
    QVERIFY(ClipMaker::make(folder + "/a.mp4"));
    const QByteArray path = qgetenv("PATH");
    // With PATH naming only an empty folder, starting ffmpeg fails.
    qputenv("PATH", TestSandbox::makeFolder("empty-path").toUtf8());
    DialogAnswerer answerer;
    startConverting(answerer, folder, {"a.mp4"});
    // Two answers mean the file dialog and then the end message.
    const bool ended = QTest::qWaitFor([&] { return answerer.answeredCount() == 2; }, kJobTimeoutMs);
    // PATH is restored before QVERIFY, which would return early on failure and leave it broken for
    // the tests after.
    qputenv("PATH", path);
    QVERIFY(ended);

    const QString message = answerer.texts().last();
    QVERIFY2(message.contains("1 of 1 files failed.") && message.contains("ffmpeg could not be started."),
             qPrintable(message));
    // Column 1 of the file's row holds its status.
    QCOMPARE(converter()->fileListTreeWidget->topLevelItem(0)->text(1), QStringLiteral("Failed"));
    QVERIFY(!m_window->loadingWidget->isVisible());
    // Start is enabled again and back still closes the tool, so the window stays usable after the
    // failure.
    QVERIFY(converter()->startButton->buttonEnabled);
    QTest::mouseClick(toolkit()->backButton, Qt::LeftButton);
    QVERIFY(!converter()->isVisible());
}

POMAREL_TEST_MAIN(TestToolKitManagerWidget)
#include "test_toolkitmanagerwidget.moc"
