/*
 * Drives the whole main window through download scenarios against a local site that the fixture
 * starts once in initTestCase, where it also serves one page whose link every test uses. Each test
 * opens a fresh window through startWindow, which returns the download page only after the window
 * is exposed and the download list has finished loading history; cleanup destroys that window
 * again. A DialogAnswerer is told which dialog button to press, so paste and redownload
 * confirmations go through without a person. Results are checked in the page's widgets, in the
 * fixture's save folder and in the history database.
 */
#include "download/dlitemdata.h"
#include "download/history/dbmanagerthread.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "shell/settingwidget.h"
#include "shell/tubemainwidget.h"
#include "tests/download/historyinspector.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"
#include "widgets/mylabel.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/mytempbutton2.h"

#include <QClipboard>
#include <QDir>
#include <QFile>

// The whole program window on a real X server: a link from the clipboard
// becomes a file and a Downloaded entry, and a missing file is downloaded
// again from that entry after a restart; what the page asks of its host (the
// settings panel, the finish action) reaches the window.
class TestDownloadFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initPomarelResources();
        // The tests destroy the main window in cleanup and in the middle of the restart test;
        // without this, closing the last window would end the application mid-run.
        QApplication::setQuitOnLastWindowClosed(false);
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        // The title holds an apostrophe, which the first test expects to be left out of the saved
        // file name.
        m_link = m_fx.servePage("/its.html", "It's a clip");
    }
    void init() { m_fx.beginRound(); }
    void cleanup() { m_window.reset(); }

    void pasteDownloadRestartAndDownloadAgain();
    void settingsButtonOpensTheWindowsSettings();
    void lastDownloadRunsTheFinishActionTheStatusAnnounces();
    void screenshotOfRowsInSeveralStates();

private:
    // Returns nullptr if the window is never exposed or the history load does not end within 30
    // seconds; every caller wraps the result in QVERIFY.
    DLManagerWidget *startWindow()
    {
        m_window = std::make_unique<TuBeMainWidget>();
        m_window->move(0, 0);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        DLManagerWidget *page = m_window->dlManagerWidget;
        // The first-load step starts the history load a second after start.
        if (!QTest::qWaitFor([page] { return !page->dlListWidget->loading; }, 30000))
            return nullptr;
        return page;
    }
    void click(QWidget *target)
    {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    }
    // Looks among the row widgets the table list currently holds for the one bound to data index
    // 0, the first entry; nullptr when no such widget exists.
    FinishedItemWidget *firstFinishedRow(DLManagerWidget *page)
    {
        for (MyTableItemWidget *row : page->finishedListWidget->tableList->itemWidgets) {
            if (row->dataIndex == 0)
                return static_cast<FinishedItemWidget *>(row);
        }
        return nullptr;
    }

    PageFixture m_fx;
    std::unique_ptr<TuBeMainWidget> m_window;
    QString m_link;
};

void TestDownloadFlow::pasteDownloadRestartAndDownloadAgain()
{
    DLManagerWidget *page = startWindow();
    QVERIFY(page);
    // Armed before the paste so the dialog it opens is answered with Download; the check on
    // answeredCount shows exactly one dialog came up.
    DialogAnswerer answerer;
    answerer.clickButton("Download");
    QGuiApplication::clipboard()->setText(m_link);
    click(page->pasteURLButton);
    // The item is in the download list as soon as the click returns; only finishing it needs the
    // timed wait below.
    QCOMPARE(page->dlListWidget->itemCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(page->finishedListWidget->finishedCount, 1, PageFixture::toolTimeoutMs);
    QCOMPARE(answerer.answeredCount(), 1);

    const QStringList files = QDir(m_fx.saveFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The core leaves the apostrophe out of file names.
    QVERIFY2(files.first().startsWith("Its a clip"), qPrintable(files.first()));
    // Switches the page to the Downloaded list, so the finished row has a widget to find.
    click(page->downloadedButton);
    FinishedItemWidget *row = firstFinishedRow(page);
    QVERIFY(row);
    QCOMPARE(row->titleLabel->text(), row->entry.title);
    QVERIFY2(row->entry.title.contains("a clip"), qPrintable(row->entry.title));
    // A duration with a colon, an mp4 format and a size in KB are what the small served clip
    // yields.
    QVERIFY2(row->durationValue->text().contains(':'), qPrintable(row->durationValue->text()));
    QCOMPARE(row->formatValue->text(), QStringLiteral("mp4"));
    QVERIFY2(row->sizeValue->text().endsWith("KB"), qPrintable(row->sizeValue->text()));
    QVERIFY(row->openButton->isVisibleTo(row));

    // The file goes; after a restart the entry offers to download it again.
    QVERIFY(QFile::remove(QDir(m_fx.saveFolder()).filePath(files.first())));
    // Destroying the window and building a new one makes the page reload everything from the
    // history, standing in for a restart.
    m_window.reset();
    page = startWindow();
    QVERIFY(page);
    QCOMPARE(page->finishedListWidget->finishedCount, 1);
    click(page->downloadedButton);
    row = firstFinishedRow(page);
    QVERIFY(row);
    QVERIFY(row->redownloadButton->isVisibleTo(row));
    answerer.clickButton("Download");
    click(row->redownloadButton);
    // Accepting moves the entry out of the finished list at once and back into the download list.
    QCOMPARE(page->finishedListWidget->finishedCount, 0);
    QCOMPARE(page->dlListWidget->itemCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(page->finishedListWidget->finishedCount, 1, PageFixture::toolTimeoutMs);
    // Exactly the same single file name as before, so the download recreated the file instead of
    // saving a second copy.
    QCOMPARE(QDir(m_fx.saveFolder()).entryList(QDir::Files), files);
    HistoryInspector history;
    // One finished row for the link and one row in all: the redownload reused the history row
    // instead of adding one.
    QCOMPARE(history.value("select count(*) from dldata where url=? and isfinished='1'", {m_link}).toInt(), 1);
    QCOMPARE(history.value("select count(*) from dldata").toInt(), 1);
}

void TestDownloadFlow::settingsButtonOpensTheWindowsSettings()
{
    DLManagerWidget *page = startWindow();
    QVERIFY(page);
    QVERIFY(m_window->settingWidget->isHidden());
    click(page->settingButton);
    QVERIFY(m_window->settingWidget->isVisible());
}

void TestDownloadFlow::lastDownloadRunsTheFinishActionTheStatusAnnounces()
{
    // The script writes its first argument into record.txt, so the record shows what argument the
    // finish action passed to the configured command.
    const QString folder = TestSandbox::makeFolder(QStringLiteral("power"));
    const QString record = folder + QStringLiteral("/record.txt");
    const QString script = folder + QStringLiteral("/power.sh");
    QVERIFY(TestFiles::writeScript(script, QByteArray("echo \"$1\" > '") + record.toUtf8() + "'\n"));
    setSettingValue(QStringLiteral("PowerOffCommand"), script + QStringLiteral(" poweroff"));
    // Both settings are written before startWindow, so the new window is built with them in place.
    setSettingValue("AutoDL_Enabled", "TRUE");
    DLManagerWidget *page = startWindow();
    QVERIFY(page);
    // Set on the window after it starts; the status text and the script's argument checked below
    // are the ones that go with this value.
    m_window->finishAction = 2;

    QVERIFY(page->addURL(m_link, true));
    QVERIFY2(page->statusInfoLabel->text().contains("Turn off the PC after all items are completed."),
             qPrintable(page->statusInfoLabel->text()));
    QTRY_COMPARE_WITH_TIMEOUT(page->finishedListWidget->finishedCount, 1, PageFixture::toolTimeoutMs);
    QVERIFY(TestFiles::waitForFile(record, 10000, 9));
    QCOMPARE(TestFiles::read(record).trimmed(), QByteArray("poweroff"));
}

// Not a check: a picture of the page with rows in several states.
void TestDownloadFlow::screenshotOfRowsInSeveralStates()
{
    setSettingValue("AutoDL_Enabled", "TRUE");
    setSettingValue("CountAtSameTime", "2");
    // Slows the clip, so downloads are still in progress when the picture is taken.
    m_fx.server.throttle("/clip.mp4", 6 * 1024);
    QStringList links;
    // Each page path is the title with every non-letter removed, e.g. "Cooking: bread at home"
    // becomes "/Cookingbreadathome.html".
    for (const QString &title : {"Morning walk by the river", "Concert recording, part 2", "Cooking: bread at home",
                                 "Lecture on the history of maps"})
        links << m_fx.servePage("/" + QString(title).remove(QRegularExpression("[^A-Za-z]")) + ".html", title);
    // This link is never served with servePage, and its item is expected to end in DL_ParseFailed,
    // giving the picture a failed row in third place.
    links.insert(2, m_fx.server.url("/gone.html"));
    {
        // The writer lives only inside this block, so the rows are written before startWindow
        // loads the history.
        DBManagerThread writer;
        for (const QString &link : links)
            writer.addUrl(link);
        // A finished entry whose file path does not exist, so the Downloaded list holds a row with
        // a missing file.
        writer.execSql("INSERT INTO dldata (url,md5,isfinished,finishfilename,name,duration,extformat,size) "
                       "values('http://127.0.0.1:9/old','md5-old','1','/nowhere/old.mp4','An older video',"
                       "'03:25','mp4','12.50 M')");
    }
    DialogAnswerer answerer;
    // Armed before the window starts, so a dialog opened during startup is answered Yes.
    answerer.clickButton("Yes");
    DLManagerWidget *page = startWindow();
    QVERIFY(page);
    const QList<DLItemData *> items = page->dlListWidget->items();
    // Four served pages plus the unserved link: the five links written above.
    QCOMPARE(items.size(), 5);
    QTRY_VERIFY_WITH_TIMEOUT(items.at(0)->m_state == DL_Downloading && items.at(0)->m_info->progress > 2000
                                 && items.at(1)->m_state == DL_Downloading && items.at(1)->m_info->progress > 500,
                             PageFixture::toolTimeoutMs);
    // Pausing the second item adds a paused row beside the downloading ones.
    items.at(1)->pauseDownload();
    QTRY_VERIFY_WITH_TIMEOUT(items.at(2)->m_state == DL_ParseFailed, PageFixture::toolTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(items.at(3)->m_state == DL_Downloading || items.at(3)->m_state == DL_WaitDownload,
                             PageFixture::toolTimeoutMs);
    // Leaves the page time to repaint before the X server is asked for the picture.
    QTest::qWait(600);
    const QString shot = QDir(QStringLiteral(POMAREL_SCREENSHOT_DIR)).filePath("download-page.png");
    QString error;
    QVERIFY2(XScreenshot::capture(shot, QString(), &error), qPrintable(error));
}

POMAREL_TEST_MAIN(TestDownloadFlow)
#include "test_downloadflow.moc"
