/*
 * Drives the download page with no tools running, on a real data.db: rows are seeded straight into
 * dldata with SQL, a page is built, and the history is loaded through the page's manager thread
 * before the lists, tab buttons and status line are checked. Questions the page raises are
 * answered ahead of time by a DialogAnswerer, whose count and texts show whether a question was
 * asked at all. Several tests hold the history through another handle or make it read-only, then
 * free it and poll until the kept changes reach the file. Settings are written before makePage so
 * that the page reads them when it is built.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "download/history/dbmanagerthread.h"
#include "download/history/downloadhistory.h"
#include "download/history/historyjournal.h"
#include "download/history/itemfinishrecord.h"
#include "download/history/unlisteddownloads.h"
#include "pages/dlitemwidget.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishediteminfo.h"
#include "pages/finishedlistwidget.h"
#include "pages/pagehost.h"
#include "resources/pomarelresources.h"
#include "services/formatting.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "tests/download/historyholder.h"
#include "tests/download/historyinspector.h"
#include "tests/download/historysteps.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mylabel.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/mytempbutton2.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>

// The download page without tools: settings, status line, buttons and the
// history load with its restore question, on a real data.db.
class TestDLManagerWidget : public QObject
{
    Q_OBJECT

private slots:
    // Resources are set up once for the whole run, before any page is made.
    void initTestCase() { initPomarelResources(); }
    // Each test gets a fresh round; the tests make their page themselves, after their history and
    // settings are in place.
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    void historyRestoresOrDropsUnfinishedRows_data();
    void historyRestoresOrDropsUnfinishedRows();
    void historyWithoutUnfinishedRowsAsksNothing();
    void queueRunsOnceTheHistorysOwnRowsAreListed();
    void unreadableHistoryIsToldOnce();
    void historyThatCannotOpenIsToldOnTheStatusLine_data();
    void historyThatCannotOpenIsToldOnTheStatusLine();
    void historyHeldAtStartLeavesThePageUsable();
    void readOnlyHistoryAtStartLetsTheListSchedule();
    void changeThatCannotBeKeptIsToldOnTheStatusLine();
    void keptRowsOfAnEarlierRunShowInTheListsWhileHeld();
    void removingOneOfTwoEqualDownloadsKeepsTheOther_data();
    void removingOneOfTwoEqualDownloadsKeepsTheOther();
    void liveSettingsAreTheCoresOptions();
    void privateModeOnlyEverSwitchesOn();
    void countAtSameTimeIsClamped_data();
    void countAtSameTimeIsClamped();
    void speedComboSetsTheLimit_data();
    void speedComboSetsTheLimit();
    void statusLineAndPauseResumeButtons();
    void downloadedTabHidesAndRestoresPauseAll();
    void exitWithAnEmptyListAsksNothing();

private:
    // Writes with a DBManagerThread of its own, before any page exists. Unfinished row i gets
    // progress 1000*i and the name Clip i, so the third has progress 2000. Finished row i points
    // at /nowhere/fi.mp4, a file that is never made. Every link goes to port 9 on the local host.
    void seedHistory(int unfinished, int finished)
    {
        DBManagerThread writer;
        for (int i = 0; i < unfinished; ++i) {
            writer.execSql("INSERT INTO dldata (url,md5,formatid,isfinished,progress,name) values(?,?,'18','0',?,?)",
                           {QStringLiteral("http://127.0.0.1:9/u%1").arg(i), QStringLiteral("md5-unfinished-%1").arg(i),
                            1000 * i, QStringLiteral("Clip %1").arg(i)});
        }
        for (int i = 0; i < finished; ++i) {
            writer.execSql("INSERT INTO dldata (url,md5,isfinished,finishfilename,name,duration,extformat,size) "
                           "values(?,?,'1',?,?,'00:05','mp4','1.00 M')",
                           {QStringLiteral("http://127.0.0.1:9/f%1").arg(i), QStringLiteral("md5-finished-%1").arg(i),
                            QStringLiteral("/nowhere/f%1.mp4").arg(i), QStringLiteral("Done %1").arg(i)});
        }
    }
    // Loads the history; the list stays idle because the count of running
    // items is kept at its lowest and the links lead nowhere.
    bool load()
    {
        // The spy is made before the load starts, so a thread that finishes quickly is not missed;
        // the result is false if the thread has not finished within 30 seconds.
        QSignalSpy finished(m_fx.page->managerThread, &QThread::finished);
        m_fx.page->startLoadingDatabase();
        return finished.wait(30000);
    }

    PageFixture m_fx;
};

void TestDLManagerWidget::historyRestoresOrDropsUnfinishedRows_data()
{
    // The answer given to the restore question, and how many of the three unfinished rows should
    // come back as items.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("restored");
    QTest::newRow("Yes") << "Yes" << 3;
    QTest::newRow("No") << "No" << 0;
}

// Three unfinished and two finished rows: Yes lists all three and keeps their rows, No leaves them
// out of both the list and the history, and the two finished rows show either way.
void TestDLManagerWidget::historyRestoresOrDropsUnfinishedRows()
{
    QFETCH(QString, answer);
    QFETCH(int, restored);
    seedHistory(3, 2);
    m_fx.makePage();
    DialogAnswerer answerer;
    answerer.clickButton(answer);
    QVERIFY(load());
    QCOMPARE(answerer.answeredCount(), 1);
    // The question names the count of unfinished rows, here 3.
    QVERIFY2(answerer.texts().first().contains("3 video(s) were failed to download last time. Restore download(s)?"),
             qPrintable(answerer.texts().first()));
    QCOMPARE(m_fx.page->dlListWidget->itemCount(), restored);
    QCOMPARE(m_fx.page->finishedListWidget->finishedCount, 2);
    QVERIFY(!m_fx.page->dlListWidget->loading);
    HistoryInspector history;
    // The history agrees with the list: with No, the unfinished rows are deleted from dldata, not
    // only left unlisted.
    QCOMPARE(history.value("select count(*) from dldata where isfinished='0'").toInt(), restored);
    if (restored) {
        const QList<DLItemData *> items = m_fx.page->dlListWidget->items();
        // Items keep the seeded order: index 1 is Clip 1, and index 2 carries the progress 2000
        // and the md5 that seedHistory gave it.
        QCOMPARE(items.at(1)->m_info->name, QStringLiteral("Clip 1"));
        QCOMPARE(items.at(2)->m_info->progress, 2000);
        QCOMPARE(items.at(2)->md5(), QStringLiteral("md5-unfinished-2"));
        // The tab label counts the listed items.
        QCOMPARE(m_fx.page->downloadingButton->text(), QStringLiteral("Downloading (3)"));
    }
    QCOMPARE(m_fx.page->downloadedButton->text(), QStringLiteral("Downloaded (2)"));
}

void TestDLManagerWidget::historyWithoutUnfinishedRowsAsksNothing()
{
    // Only finished rows, so the No queued below is never used.
    seedHistory(0, 3);
    m_fx.makePage();
    DialogAnswerer answerer;
    answerer.clickButton("No");
    QVERIFY(load());
    QCOMPARE(answerer.answeredCount(), 0);
    QCOMPARE(m_fx.page->finishedListWidget->finishedCount, 3);
}

namespace {

// The main window's busy overlay, as the page shows and hides it.
class OverlayHost : public PageHost
{
public:
    // The host is installed for as long as this object lives; the destructor puts nullptr back in
    // its place.
    OverlayHost() { PageHost::install(this); }
    ~OverlayHost() override { PageHost::install(nullptr); }
    // Keeps only whether the overlay is shown; the message is ignored.
    void showLoading(bool show, const QString &) override { shown = show; }
    bool shown = false;
};

} // namespace

// A saved download whose row the history lost is given back from its item
// folder after the history's own rows: the page is the user's again and the
// queue runs from then on, so a link pasted meanwhile does not wait for that
// repair.
void TestDLManagerWidget::queueRunsOnceTheHistorysOwnRowsAreListed()
{
    // One finished row of the history's own; the download given back makes the second.
    seedHistory(0, 1);
    const QString cache = m_fx.cacheFolder();
    const QString url = "http://127.0.0.1:9/given-back";
    // The row's md5 comes from the url joined with format id 18, the same id the info file lists.
    const QString md5 = getStringMd5(url + "18");
    const QString saved = m_fx.saveFolder() + "/Given Back.mp4";
    // The item folder is named by the md5 of the bare url, not by the row's md5.
    QVERIFY(QDir().mkpath(cache + "/" + getStringMd5(url)));
    QVERIFY(TestFiles::write(cache + "/" + getStringMd5(url) + "/clip.info.json",
                             "{\"original_url\": \"" + url.toUtf8() + "\", \"formats\": [{\"format_id\": \"18\"}]}"));
    QVERIFY(TestFiles::write(saved, "the video's bytes"));
    // The file is recorded as placed and its folder is marked unlisted, so the load has a finished
    // download to give back that has no row in dldata.
    HistorySteps::recordPlacedFile(url, md5, saved);
    QVERIFY(UnlistedDownloads(cache).noteFolderOf(url));
    QVERIFY(ItemFinishRecord::markUnlisted(cache, url, md5, {saved, "Given Back", "", "", "", "mp4"}));
    m_fx.makePage();
    OverlayHost overlay;
    // Once the page has added the row given back, a link is pasted.
    int pastedState = -1;
    // Starts true, so a handler that never runs makes the check below fail.
    bool overlaidMeanwhile = true;
    connect(m_fx.page->managerThread, &DBManagerThread::updateloaditem, this, [&] {
        // Acts once, at the first loaded item after both finished rows are listed; pastedState
        // stays -1 until then.
        if (pastedState >= 0 || m_fx.page->finishedListWidget->finishedCount < 2)
            return;
        overlaidMeanwhile = overlay.shown;
        DLItemData *pasted = m_fx.page->dlListWidget->queue->addItem("http://127.0.0.1:9/pasted", false);
        // -2 marks an addItem that gave no item; DL_Parsing shows the queue began analysing the
        // pasted link while the manager thread was still running.
        pastedState = pasted ? pasted->m_state : -2;
    });
    QVERIFY(load());
    QCOMPARE(m_fx.page->finishedListWidget->finishedCount, 2);
    // The overlay was already down when the link was pasted.
    QVERIFY(!overlaidMeanwhile);
    QCOMPARE(pastedState, int(DL_Parsing));
    QVERIFY(!overlay.shown);
}

void TestDLManagerWidget::unreadableHistoryIsToldOnce()
{
    // 4096 bytes of 'x' fill the path where the database file goes, so it cannot be opened as
    // SQLite.
    QFile garbage(DBManagerThread::getDBPath());
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    m_fx.makePage();
    DialogAnswerer answerer;
    answerer.clickButton("OK");
    QVERIFY(load());
    QCOMPARE(answerer.answeredCount(), 1);
    // The unreadable file is moved aside under a name that begins with the database path and
    // '.unreadable-'; the rest of the name is not checked.
    QVERIFY2(answerer.texts().first().contains("The download history could not be read. It was kept as "
                                               + DBManagerThread::getDBPath() + ".unreadable-"),
             qPrintable(answerer.texts().first()));
    // A new history takes its place: one row added gives a count of one.
    m_fx.page->history->addUrl("http://127.0.0.1:9/after");
    HistoryInspector history;
    QCOMPARE(history.value("select count(*) from dldata").toInt(), 1);
}

void TestDLManagerWidget::historyThatCannotOpenIsToldOnTheStatusLine_data()
{
    // One of the folder names looks like HTML, to show that the status line prints the path as
    // text.
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain name") << "plain";
    QTest::newRow("name like markup") << "<b>x</b>";
}

// The cache folder cannot be made (a file holds its place): a new link's row
// cannot be written, and the status line says why instead of the counts,
// with the folder's name as written.
void TestDLManagerWidget::historyThatCannotOpenIsToldOnTheStatusLine()
{
    QFETCH(QString, folder);
    QVERIFY(QDir().mkpath(m_fx.cacheFolder() + "/" + folder));
    const QString plainFile = m_fx.cacheFolder() + "/" + folder + "/a file";
    QFile blocker(plainFile);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The temp folder lies below a plain file, so no folder can be made there and data.db cannot
    // be opened.
    setSettingValue("DownloadTempFolder", plainFile + "/cache");
    m_fx.makePage();
    m_fx.page->history->addUrl("http://127.0.0.1:9/lost");
    // The message carries the full path of data.db, then a cause that is not checked.
    const QString expected = "The download history " + plainFile + "/cache/data.db cannot be opened: ";
    QTRY_VERIFY2(m_fx.page->statusInfoLabel->text().startsWith(expected),
                 qPrintable(m_fx.page->statusInfoLabel->text()));
    // With plain text the markup-like folder name keeps its angle brackets instead of turning
    // bold.
    QCOMPARE(m_fx.page->statusInfoLabel->textFormat(), Qt::PlainText);
}

// Another program holds an older history at start: the page answers at
// once, the rows are listed at once, the status line says why the history
// waits for as long as it does, and the changes land once the file is free.
void TestDLManagerWidget::historyHeldAtStartLeavesThePageUsable()
{
    // An older history is written and then held by another handle before the page exists.
    QVERIFY(HistoryHolder::writeOlderHistory(DBManagerThread::getDBPath()));
    HistoryHolder holder;
    QVERIFY(holder.hold(DBManagerThread::getDBPath()));
    m_fx.makePage();
    DialogAnswerer answerer;
    answerer.clickButton("No");
    QSignalSpy loaded(m_fx.page->managerThread, &QThread::finished);
    m_fx.page->startLoadingDatabase();
    const QString trouble = "The download history cannot be written: ";
    QTRY_VERIFY2_WITH_TIMEOUT(m_fx.page->statusInfoLabel->text().startsWith(trouble),
                              qPrintable(m_fx.page->statusInfoLabel->text()), 30000);
    // Timed from when the status line reports the trouble: adding a row and switching tabs must
    // not wait on the held file.
    QElapsedTimer answered;
    answered.start();
    const qint64 row = m_fx.page->history->addUrl("http://127.0.0.1:9/pasted");
    m_fx.page->downloadedButton_slots();
    // Generous: SQLite's own busy wait took 10 s for each statement.
    QVERIFY2(answered.elapsed() < 3000, qPrintable(QString::number(answered.elapsed())));
    // addUrl still gives a nonzero row id while the file is held.
    QVERIFY(row != 0);
    QVERIFY(m_fx.page->finishedListWidget->isVisibleTo(m_fx.page.get()));

    // Read before the release: the load may be done already, may end within 30 s, or the thread
    // may have finished between these checks; each way it finished while the file was held.
    const bool loadedWhileHeld =
        !loaded.isEmpty() || loaded.wait(30000) || m_fx.page->managerThread->isFinished();
    // Also read before the release, so the count shows rows listed while held.
    const int listedWhileHeld = m_fx.page->finishedListWidget->finishedCount;
    holder.release();
    QVERIFY(loadedWhileHeld);
    QCOMPARE(listedWhileHeld, 2);
    QCOMPARE(m_fx.page->downloadedButton->text(), QStringLiteral("Downloaded (2)"));
    QTRY_VERIFY2_WITH_TIMEOUT(!m_fx.page->statusInfoLabel->text().startsWith(trouble),
                              qPrintable(m_fx.page->statusInfoLabel->text()), 30000);
    // Once free, the pasted link's row reaches the file.
    QTRY_COMPARE_WITH_TIMEOUT(HistoryInspector().value("select count(*) from dldata where url=?",
                                                       {"http://127.0.0.1:9/pasted"}).toInt(), 1, 30000);
}

// The journal cannot take a change made while another program holds the
// history: the status line says so until the change is kept, which it is as
// soon as the journal can take it, and the history writes it once free.
void TestDLManagerWidget::changeThatCannotBeKeptIsToldOnTheStatusLine()
{
    m_fx.makePage();
    QVERIFY(load());
    const QString path = DBManagerThread::getDBPath();
    HistoryHolder holder;
    QVERIFY(holder.hold(path));
    // A directory is made at the journal's file path, so the journal cannot take a change until it
    // is removed.
    const QString journal = HistoryJournal(path).filePath();
    QVERIFY(QDir().mkpath(journal));
    m_fx.page->history->addUrl("http://127.0.0.1:9/pasted");
    const QString notKept = "Changes to the download history cannot be kept in " + journal + ": ";
    QTRY_VERIFY2(m_fx.page->statusInfoLabel->text().contains(notKept), qPrintable(m_fx.page->statusInfoLabel->text()));
    // A second later the message is still there: it stays while the change is not kept.
    QTest::qWait(1000);
    QVERIFY(m_fx.page->statusInfoLabel->text().contains(notKept));
    // Removing the directory lets the journal take the change, which clears the message.
    QVERIFY(QDir().rmdir(journal));
    QTRY_VERIFY2_WITH_TIMEOUT(!m_fx.page->statusInfoLabel->text().contains(notKept),
                              qPrintable(m_fx.page->statusInfoLabel->text()), 30000);
    // Measured while the history is still held: a nonempty journal shows the change was kept there
    // and not yet written to the file.
    const qint64 kept = QFileInfo(journal).size();

    holder.release();
    QVERIFY(kept > 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        HistoryInspector().value("select count(*) from dldata where url=?", {"http://127.0.0.1:9/pasted"}).toInt(), 1,
        30000);
}

// An earlier run, while another program held the history, removed a
// finished download with X and saw another one finish: at the next start,
// still held, the Downloaded list shows what the history will hold.
void TestDLManagerWidget::keptRowsOfAnEarlierRunShowInTheListsWhileHeld()
{
    // Two finished rows, f0 and f1.
    seedHistory(0, 2);
    const QString path = DBManagerThread::getDBPath();
    HistoryHolder holder;
    QVERIFY(holder.hold(path));
    {
        // The earlier run lives only in this scope, so its kept changes exist before the page is
        // made.
        DBManagerThread earlier;
        DownloadHistory writes(&earlier);
        writes.removeFinished(1, "http://127.0.0.1:9/f0", "/nowhere/f0.mp4");
        DLItemInfo added;
        added.url = "http://127.0.0.1:9/added";
        added.rowid = earlier.addUrl(added.url);
        added.md5 = "md5-added";
        added.name = "Added";
        added.finishfilename = "/nowhere/added.mp4";
        writes.saveChoice(added);
        writes.markFinished(added);
        // Four changes in all, the removal, the new row, its choice and its finish, are kept and
        // none written.
        QCOMPARE(earlier.keptChanges(), 4);
        // Set before the scope closes, since the warning comes when the earlier run ends with
        // changes not written.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("changes of the download history .* could not be written"));
    }
    m_fx.makePage();
    QVERIFY(load());
    QCOMPARE(m_fx.page->finishedListWidget->finishedCount, 2);
    QStringList files;
    for (void *entry : qAsConst(m_fx.page->finishedListWidget->tableList->dataList))
        files << static_cast<FinishedItemInfo *>(entry)->filePath;
    files.sort();
    // While held, the list shows f1 and the added download but not f0: the kept changes count on
    // top of the file's rows.
    QCOMPARE(files, (QStringList{"/nowhere/added.mp4", "/nowhere/f1.mp4"}));

    holder.release();
    // No kept changes left means all were written; the file then holds f1 and the added row in
    // rowid order.
    QTRY_COMPARE_WITH_TIMEOUT(m_fx.page->managerThread->keptChanges(), 0, 30000);
    QCOMPARE(HistoryInspector().column("select finishfilename from dldata order by rowid"),
             (QVariantList{"/nowhere/f1.mp4", "/nowhere/added.mp4"}));
}

// A read-only history at start holds an unfinished download of an earlier
// run: "No" ends the load, so the list schedules what is pasted, the status
// line says why the history waits, and the removal lands once writable.
void TestDLManagerWidget::readOnlyHistoryAtStartLetsTheListSchedule()
{
    // One unfinished row, to bring the restore question, and two finished ones.
    seedHistory(1, 2);
    const QString path = DBManagerThread::getDBPath();
    if (!TestFiles::setReadOnly(path, true))
        QSKIP("this file system cannot make the history read-only for this user");
    m_fx.makePage();
    DialogAnswerer answerer;
    answerer.clickButton("No");
    // Results are taken first and checked only after the file is writable again, so a failing
    // check does not return with the history still read-only.
    const bool loaded = load();
    const bool listLoading = m_fx.page->dlListWidget->loading;
    const QString trouble = "The download history cannot be written: ";
    // qWaitFor instead of a QTRY macro, since a failed QTRY would return before the file is made
    // writable.
    const bool said = QTest::qWaitFor([&] { return m_fx.page->statusInfoLabel->text().startsWith(trouble); }, 30000);
    const QString status = m_fx.page->statusInfoLabel->text();
    QVERIFY(TestFiles::setReadOnly(path, false));
    QVERIFY(loaded);
    QVERIFY(!listLoading);
    QVERIFY2(said, qPrintable(status));
    QCOMPARE(answerer.answeredCount(), 1);
    // No leaves no item in the list.
    QCOMPARE(m_fx.page->dlListWidget->itemCount(), 0);
    QCOMPARE(m_fx.page->finishedListWidget->finishedCount, 2);
    // The unfinished row is deleted once the file can be written.
    QTRY_COMPARE_WITH_TIMEOUT(HistoryInspector().value("select count(*) from dldata where isfinished='0'").toInt(), 0,
                              30000);
    QTRY_VERIFY2_WITH_TIMEOUT(!m_fx.page->statusInfoLabel->text().startsWith(trouble),
                              qPrintable(m_fx.page->statusInfoLabel->text()), 30000);
}

void TestDLManagerWidget::removingOneOfTwoEqualDownloadsKeepsTheOther_data()
{
    QTest::addColumn<bool>("finished");
    QTest::newRow("Downloaded") << true;
    QTest::newRow("Downloading") << false;
}

// The same link twice in the same quality: both rows have the same md5.
void TestDLManagerWidget::removingOneOfTwoEqualDownloadsKeepsTheOther()
{
    QFETCH(bool, finished);
    {
        DBManagerThread writer;
        // Both rows share url, md5 and format id; only the name and file name differ.
        for (const QString name : {"First", "Second"}) {
            writer.execSql("INSERT INTO dldata (url,md5,formatid,isfinished,progress,name,finishfilename) "
                           "values('http://127.0.0.1:9/same','md5-same','18',?,'0',?,?)",
                           {finished ? "1" : "0", name, "/nowhere/" + name + ".mp4"});
        }
    }
    // Restoring the unfinished rows at both starts.
    DialogAnswerer answerer;
    // Only the unfinished case needs answers: one Yes for each of the two starts below.
    for (int start = 0; start < 2 && !finished; ++start)
        answerer.clickButton("Yes");
    m_fx.makePage();
    QVERIFY(load());
    if (finished) {
        FinishedListWidget *list = m_fx.page->finishedListWidget;
        QCOMPARE(list->finishedCount, 2);
        // Removes the first listed entry, so only Second should remain.
        list->removeEntry(static_cast<FinishedItemInfo *>(list->tableList->dataList.first()));
    } else {
        // Never two items of one link: the second waits in the history.
        DLListWidget *list = m_fx.page->dlListWidget;
        QCOMPARE(list->itemCount(), 1);
        QVERIFY2(m_fx.page->statusInfoLabel->text().contains("The link is analyzing or downloading now"),
                 qPrintable(m_fx.page->statusInfoLabel->text()));
        auto *row = static_cast<DLItemWidget *>(list->tableList->getItemWidget(list->items().first()));
        QVERIFY(row);
        emit row->deleteitem(row);
    }

    // A second start on the same history shows what the removal left.
    m_fx.endRound();
    m_fx.makePage();
    QVERIFY(load());
    QStringList names;
    if (finished) {
        for (void *entry : qAsConst(m_fx.page->finishedListWidget->tableList->dataList))
            names << static_cast<FinishedItemInfo *>(entry)->title;
    } else {
        for (DLItemData *item : m_fx.page->dlListWidget->items())
            names << item->m_info->name;
    }
    // Two questions in the unfinished case, one at each start; none with only finished rows.
    QCOMPARE(answerer.answeredCount(), finished ? 0 : 2);
    QCOMPARE(names, QStringList{"Second"});
    // Only the removed download's row is gone; the equal one stays.
    QCOMPARE(HistoryInspector().column("select name from dldata"), QVariantList{"Second"});
}

void TestDLManagerWidget::liveSettingsAreTheCoresOptions()
{
    setSettingValue("AutoDL_Enabled", "TRUE");
    setSettingValue("AutoDL_DLQuatily", "4");
    setSettingValue("AutoDL_DLSubtitleLang", "de");
    setSettingValue("AutoReDownload", "FALSE");
    setSettingValue("DL_ConvertVideo2mp4", "TRUE");
    DLManagerWidget *page = m_fx.makePage();
    const DownloadOptions &options = downloadOptions();
    QVERIFY(options.AutoDL_Enabled);
    // Quality setting 4 is given to the core as 1080x720.
    QCOMPARE(options.AutoDL_DLQuatily, QStringLiteral("1080x720"));
    QCOMPARE(options.AutoDL_DLSubtitleLang, QStringLiteral("de"));
    QVERIFY(!options.AutoReDownload);
    QVERIFY(options.DL_ConvertVideo2mp4);
    QCOMPARE(options.saveFolder, m_fx.saveFolder());
    // A settings page writes the page's member; the core sees it at once.
    page->autoReDownload = true;
    QVERIFY(options.AutoReDownload);
    // A value that is no number gives the largest quality, 8192x4096.
    setSettingValue("AutoDL_DLQuatily", "nonsense");
    page->loadDownloadSettings();
    QCOMPARE(page->autoDLQuality, QStringLiteral("8192x4096"));
    // 99 gives an empty quality string in the options.
    setSettingValue("AutoDL_DLQuatily", "99");
    page->loadDownloadSettings();
    QCOMPARE(options.AutoDL_DLQuatily, QString());
}

void TestDLManagerWidget::privateModeOnlyEverSwitchesOn()
{
    // On at construction, private mode stays on after the setting turns FALSE and is read again.
    setSettingValue("PrivateModel", "TRUE");
    DLManagerWidget *page = m_fx.makePage();
    QVERIFY(page->privateModel);
    setSettingValue("PrivateModel", "FALSE");
    page->loadDownloadSettings();
    QVERIFY(page->privateModel);
}

void TestDLManagerWidget::countAtSameTimeIsClamped_data()
{
    // The stored value, null when none is written, and the count the page ends with.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("count");
    // Absent gives 5 and 9 is cut to 5; 1 is raised to 2, text falls to 2, and 3 lies in range and
    // stays.
    QTest::newRow("absent") << QString() << 5;
    QTest::newRow("9") << "9" << 5;
    QTest::newRow("1") << "1" << 2;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("text") << "many" << 2;
}

void TestDLManagerWidget::countAtSameTimeIsClamped()
{
    QFETCH(QString, stored);
    QFETCH(int, count);
    if (!stored.isNull())
        setSettingValue("CountAtSameTime", stored);
    QCOMPARE(m_fx.makePage()->countAtSameTime, count);
}

void TestDLManagerWidget::speedComboSetsTheLimit_data()
{
    // The combo index and the string it puts in downloadSpeedLimit; index 1 gives "speedl", not a
    // rate.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("limit");
    QTest::newRow("Unlimited") << 0 << "";
    QTest::newRow("multithreaded") << 1 << "speedl";
    QTest::newRow("4 Mbps") << 2 << "4M";
    QTest::newRow("2 Mbps") << 3 << "2M";
    QTest::newRow("1 Mbps") << 4 << "1M";
}

void TestDLManagerWidget::speedComboSetsTheLimit()
{
    QFETCH(int, index);
    QFETCH(QString, limit);
    DLManagerWidget *page = m_fx.makePage();
    // The stored choice holds from the start, not the program's "1M".
    QCOMPARE(downloadSpeedLimit, QString());
    page->speedComboBox->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so it is
    // emitted here to run the page's handler.
    emit page->speedComboBox->activated(index);
    QCOMPARE(downloadSpeedLimit, limit);
    // The setting keeps the index, not the limit string.
    QCOMPARE(getSettingValue("DownloadSpeed"), QString::number(index));
    // A second page reads the stored index back and sets the same limit again.
    QCOMPARE(m_fx.makePage()->speedComboBox->currentIndex(), index);
    QCOMPARE(downloadSpeedLimit, limit);
}

void TestDLManagerWidget::statusLineAndPauseResumeButtons()
{
    DLManagerWidget *page = m_fx.makePage();
    QWidget *pause = page->pauseeAllButton;
    QWidget *resume = page->resumeAllButton;
    // With acceptAnySite false the expected line has no leading "> ".
    page->acceptAnySite = false;
    page->updateStatusInfo();
    QCOMPARE(page->statusInfoLabel->text(), QStringLiteral("Downloading: 0 Video(s) "));
    // Neither button shows while the list is empty.
    QVERIFY(!pause->isVisibleTo(page) && !resume->isVisibleTo(page));

    // The history is not loaded, so the items wait.
    DLListWidget *list = page->dlListWidget;
    for (int i = 0; i < 3; ++i)
        list->addItem(QStringLiteral("http://127.0.0.1:9/%1").arg(i), true, false);
    page->updateStatusInfo();
    QVERIFY(pause->isVisibleTo(page) && !resume->isVisibleTo(page));
    // 1536 KiB/s set straight on the list shows as 1.50MB/s, since 1536 / 1024 = 1.5.
    list->totalSpeed = 1536 * 1024;
    page->updateStatusInfo();
    QCOMPARE(page->statusInfoLabel->text(), QStringLiteral("Downloading: 3 Video(s) Total Speed: 1.50MB/s "));

    page->pauseeAllButton_slots();
    // Pause All leaves no running item and turns every waiting one to DL_ParsePaused.
    QCOMPARE(list->activeCount, 0);
    QVERIFY(!pause->isVisibleTo(page) && resume->isVisibleTo(page));
    for (DLItemData *item : list->items())
        QCOMPARE(item->m_state, int(DL_ParsePaused));
    // One resumed by its row: the buttons stay.
    list->activeCount = 1;
    page->updateStatusInfo();
    QVERIFY(!pause->isVisibleTo(page) && resume->isVisibleTo(page));
}

void TestDLManagerWidget::downloadedTabHidesAndRestoresPauseAll()
{
    DLManagerWidget *page = m_fx.makePage();
    page->dlListWidget->addItem("http://127.0.0.1:9/x", true, false);
    page->updateStatusInfo();
    QVERIFY(page->pauseeAllButton->isVisibleTo(page));
    // Switching to the Downloaded tab hides both buttons and shows the finished list.
    page->downloadedButton_slots();
    QVERIFY(!page->pauseeAllButton->isVisibleTo(page));
    QVERIFY(!page->resumeAllButton->isVisibleTo(page));
    QVERIFY(page->finishedListWidget->isVisibleTo(page));
    // The shown tab's button is the disabled one.
    QVERIFY(!page->downloadedButton->buttonEnabled);
    // Pause All does nothing from the Downloaded tab.
    page->pauseeAllButton_slots();
    // The item is still DL_WaitParse: neither started nor paused.
    QCOMPARE(page->dlListWidget->items().first()->m_state, int(DL_WaitParse));
    page->downloadingButton_slots();
    QVERIFY(page->pauseeAllButton->isVisibleTo(page));
    QVERIFY(!page->downloadingButton->buttonEnabled);
}

void TestDLManagerWidget::exitWithAnEmptyListAsksNothing()
{
    DLManagerWidget *page = m_fx.makePage();
    DialogAnswerer answerer;
    answerer.clickButton("No");
    // With no item the page exits without asking, and still marks the list as closing.
    QVERIFY(page->confirmExit());
    QCOMPARE(answerer.answeredCount(), 0);
    QVERIFY(page->dlListWidget->closing);
}

POMAREL_TEST_MAIN(TestDLManagerWidget)
#include "test_dlmanagerwidget.moc"
