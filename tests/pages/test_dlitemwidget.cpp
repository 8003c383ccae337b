/*
 * Tests the download row widget against items set into each state. The checks cover which buttons,
 * status text, information line, progress bar and menu entries are visible; how failures and the
 * auto-redownload countdown read; and how clicks change the item's state and emit signals.
 * Thumbnails are read through the shared thumbnail cache, including files that are not pictures or
 * are very large. Helpers fill an item the way the download core would, bind a row in the
 * downloading list's order, and follow updateShow the way the list does.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "pages/dlitemwidget.h"
#include "pages/thumbnailcache.h"
#include "pages/thumbnaillabel.h"
#include "resources/pomarelresources.h"
#include "tests/platform/openedurls.h"
#include "tests/support/jpegmaker.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytablelistwidget.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Serves as the item's link, as the title when the name is empty, and as the text the copy action
// must put on the clipboard.
const char clipUrl[] = "http://127.0.0.1:8080/watch?v=clip1";
// Ten MiB, which the row shows as 10.00 M.
const qint64 tenMegabytes = 10 * 1024 * 1024;

// An item as the download core leaves it after an analysis and some progress.
void fillItem(DLItemData &item, int state, int progress = 4507)
{
    // The state is set as a plain int, so the tests can also use values such as -1 and 10.
    item.m_state = state;
    item.m_info->url = QString::fromLatin1(clipUrl);
    item.m_info->name = QStringLiteral("Harbour at dawn, it's calm");
    item.m_info->frame = QStringLiteral("1920x1080");
    item.m_info->duration = QStringLiteral("03:25");
    item.m_info->extformat = QStringLiteral("mp4");
    // Progress is in hundredths of a percent: 4507 shows as 45.07%, and 45.07% of 10 MiB shows as
    // 4.51 M in the status line.
    item.m_info->progress = progress;
    item.m_fileSize = tenMegabytes;
    item.m_speedText = QStringLiteral("1.50MiB/s");
    item.m_etaText = QStringLiteral("00:05");
}

// Binds the row to the item in the order the downloading list uses.
void bind(DLItemWidget &row, DLItemData *item)
{
    row.dataPtr = item;
    // 0 marks a bound row and -1 an unbound one.
    row.dataIndex = item ? 0 : -1;
    row.updateStyle();
    row.refreshFromItem();
    row.loadItemData();
    row.updateProgressText();
}

// What the downloading list does on the item's updateShow.
void followItem(DLItemWidget &row, DLItemData &item)
{
    // The row is the context object, so the connection ends with the row; the lambda holds the row
    // by reference.
    QObject::connect(&item, &DLItemData::updateShow, &row, [&row] {
        row.refreshFromItem();
        row.loadItemData();
        row.updateProgressText();
    });
}

std::unique_ptr<DLItemWidget> makeRow()
{
    auto row = std::make_unique<DLItemWidget>(nullptr);
    // The geometry is set before layoutItem, so the parts are laid out for a 1000x90 row, which
    // the position checks rely on.
    row->setGeometry(0, 0, 1000, 90);
    row->layoutItem();
    row->createButtons();
    row->updateStyle();
    row->show();
    return row;
}

QColor thumbnailCentre(const DLItemWidget &row)
{
    // The thumbnail is painted as the texture of the label's window brush, so it is read back from
    // the palette, and only the centre pixel is compared.
    const QImage painted = row.thumbLabel->palette().window().texture().toImage();
    return painted.pixelColor(painted.width() / 2, painted.height() / 2);
}

bool isRed(const QColor &colour)
{
    // The bounds are loose so that JPEG-compressed red still counts: (254, 0, 2) passes, while a
    // grey or default picture does not.
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

bool saveRedPicture(const QString &path, const QSize &size, const char *format)
{
    QImage red(size, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red.save(path, format);
}

// Until the thumbnails asked for are read and shown.
bool waitForThumbnails()
{
    // Polls the shared cache for up to 60 seconds and is true only if reading stopped in that
    // time.
    return QTest::qWaitFor([] { return !ThumbnailCache::instance()->isReading(); }, 60000);
}

// Binds row to a downloading item whose thumbnail is at thumb, and waits
// until the thumbnail is read.
bool bindWithThumbnail(DLItemWidget &row, DLItemData &item, const QString &thumb)
{
    fillItem(item, DL_Downloading);
    item.m_info->thumb = thumb;
    bind(row, &item);
    return waitForThumbnails();
}

bool shown(const QWidget *part, const DLItemWidget &row)
{
    // isVisibleTo answers whether the part would show together with the row, whatever the row's
    // own window does.
    return part->isVisibleTo(&row);
}

// Names of the visible parts of the button column, left to right in the table.
QStringList visibleButtons(const DLItemWidget &row)
{
    QStringList names;
    // The names follow the order that the expected lists in the tests use.
    const QList<QPair<QString, QWidget *>> parts{
        {"waiting", row.waitingLabel},   {"busy", row.loadingLabel},        {"pause", row.pausedownloadButton},
        {"resume", row.resumedownloadButton}, {"retry", row.redownloadButton}, {"open", row.openButton},
        {"delete", row.deleteButton}};
    for (const auto &part : parts) {
        if (shown(part.second, row))
            names << part.first;
    }
    return names;
}

QStringList visibleActions(const DLItemWidget &row)
{
    QStringList texts;
    for (const QAction *action : row.contextMenu->actions()) {
        // Separators and hidden actions are left out, so only the menu entries a user sees are
        // compared.
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// Built from fillItem's values: 45.07% of 10 MiB gives 4.51 M of 10.00 M, at 1.50MiB/s with 00:05
// left.
const QString downloadingLine = QStringLiteral(
    "Downloading...    Completed: 45.07%  4.51 M / 10.00 M   1.50MiB/s  Remaining: 00:05");
// The menu of a row that can neither be paused nor resumed.
const QStringList allActions{"Copy URL", "Remove", "Pause All", "Resume All", "Remove All"};

} // namespace

class TestDLItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initPomarelResources();
        // Turned on once for the run; the tests that depend on this setting set it themselves
        // before binding.
        downloadOptions().AutoReDownload = true;
    }

    void eachStateHasItsLook_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("status");         // "" when the status line is hidden
        QTest::addColumn<bool>("failure");
        QTest::addColumn<bool>("infoLine");          // information line and link
        QTest::addColumn<QString>("percent");        // "" when the bar is hidden
        QTest::addColumn<QStringList>("actions");

        const QStringList withPause{"Copy URL", "Remove", "Pause", "Pause All", "Resume All", "Remove All"};
        const QStringList withResume{"Copy URL", "Remove", "Resume", "Pause All", "Resume All", "Remove All"};
        // Each row gives the state number, then the buttons, status text, failure colour,
        // information line, percentage and menu entries expected; -1 and 10 show only the delete
        // button and no status.
        QTest::newRow("-1 reset") << -1 << QStringList{"delete"} << "" << false << false << "" << allActions;
        QTest::newRow("0 waiting") << 0 << QStringList{"waiting", "delete"} << "" << false << false << ""
                                   << allActions;
        QTest::newRow("1 analysing") << 1 << QStringList{"busy", "pause", "delete"} << "Analyzing..." << false
                                     << false << "" << withPause;
        QTest::newRow("2 analysed") << 2 << QStringList{"busy", "delete"} << "" << false << true << ""
                                    << allActions;
        QTest::newRow("3 downloading") << 3 << QStringList{"busy", "pause", "delete"} << downloadingLine << false
                                       << true << "45.07%" << withPause;
        QTest::newRow("4 done") << 4 << QStringList{"open", "delete"} << "Download success." << false << true << ""
                                << allActions;
        QTest::newRow("5 analysis failed") << 5 << QStringList{"retry", "delete"} << "Analyzing Failed." << true
                                           << false << "" << allActions;
        QTest::newRow("6 download failed") << 6 << QStringList{"retry", "delete"} << "Download Failed." << true
                                           << false << "" << allActions;
        // Queued and paused both keep the bar at the item's 45.07%, but only paused also shows a
        // status.
        QTest::newRow("7 queued") << 7 << QStringList{"waiting", "delete"} << "" << false << true << "45.07%"
                                  << allActions;
        QTest::newRow("8 paused") << 8 << QStringList{"resume", "delete"} << "Paused..." << false << true
                                  << "45.07%" << withResume;
        // State 9 shows no buttons and no menu entries, only the analysing status.
        QTest::newRow("9 expanding") << 9 << QStringList{} << "Analyzing..." << false << false << ""
                                     << QStringList{};
        QTest::newRow("10 unused") << 10 << QStringList{"delete"} << "" << false << false << "" << allActions;
        QTest::newRow("11 analysis paused") << 11 << QStringList{"resume", "delete"} << "Paused..." << false
                                            << false << "" << withResume;
    }

    void eachStateHasItsLook()
    {
        QFETCH(int, state);
        QFETCH(QStringList, buttons);
        QFETCH(QString, status);
        QFETCH(bool, failure);
        QFETCH(bool, infoLine);
        QFETCH(QString, percent);
        QFETCH(QStringList, actions);

        auto row = makeRow();
        DLItemData item;
        fillItem(item, state);
        bind(*row, &item);

        QCOMPARE(row->titleLabel->text(), item.m_info->name);
        QCOMPARE(visibleButtons(*row), buttons);
        QCOMPARE(shown(row->statusLabel, *row), !status.isEmpty());
        if (!status.isEmpty())
            QCOMPARE(row->statusLabel->text(), status);
        // A failure is recognised by the #FF6000 colour in the status style sheet, which only the
        // two failed states carry.
        QCOMPARE(row->statusLabel->styleSheet().contains("#FF6000"), failure);
        QCOMPARE(shown(row->infoWidget, *row), infoLine);
        QCOMPARE(shown(row->urlLabel, *row), infoLine);
        QCOMPARE(shown(row->progressBgWidget, *row), !percent.isEmpty());
        QCOMPARE(shown(row->progressWidget, *row), !percent.isEmpty());
        QCOMPARE(shown(row->progressLabel, *row), !percent.isEmpty());
        if (!percent.isEmpty())
            QCOMPARE(row->progressLabel->text(), percent);
        QCOMPARE(visibleActions(*row), actions);
        // The value labels are checked only where the line is visible, and they show fillItem's
        // values.
        if (infoLine) {
            QCOMPARE(row->resolutionValueLabel->text(), QStringLiteral("1920x1080"));
            QCOMPARE(row->durationValueLabel->text(), QStringLiteral("03:25"));
            QCOMPARE(row->formatValueLabel->text(), QStringLiteral("mp4"));
            QCOMPARE(row->sizeValueLabel->text(), QStringLiteral("10.00 M"));
        }
    }

    void failureSaysItsCause_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("status");
        QTest::newRow("analysis") << int(DL_ParseFailed) << "Analyzing Failed.";
        QTest::newRow("download") << int(DL_DownloadFailed) << "Download Failed.";
    }

    void failureSaysItsCause()
    {
        QFETCH(int, state);
        QFETCH(QString, status);
        // With the countdown setting off, the status is the failure text, a space and then the
        // item's error text.
        downloadOptions().AutoReDownload = false;
        auto row = makeRow();
        DLItemData item;
        fillItem(item, state);
        item.m_dlObj = new DrovitzObj(&item);
        item.m_dlObj->m_errorText = QStringLiteral("The proxy in Settings is not a valid address.");
        bind(*row, &item);
        QCOMPARE(row->statusLabel->text(), status + " " + item.m_dlObj->m_errorText);
    }

    // Rows are recycled: a row that showed one item's percentage and is then
    // bound to a queued or paused item shows that item's own percentage.
    void recycledRowShowsItsOwnPercentage_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("7 queued") << 7;
        QTest::newRow("8 paused") << 8;
    }

    void recycledRowShowsItsOwnPercentage()
    {
        QFETCH(int, state);
        MyTableListWidget list(nullptr);
        list.resize(1020, 300);
        // 90 matches the height the rows are given below.
        list.rowHeight = 90;
        // The list asks a row to load through this signal, and binding here as the downloading
        // list does sends recycling through the same path.
        QObject::connect(&list, &MyTableListWidget::loadDataSingal, [](MyTableItemWidget *row) {
            if (row->dataPtr)
                bind(*static_cast<DLItemWidget *>(row), static_cast<DLItemData *>(row->dataPtr));
        });
        // Five rows of 90 pixels cover the 300-pixel list, so both items get a row.
        for (int k = 0; k < 5; ++k) {
            auto *row = new DLItemWidget(list.contentWidget);
            row->setGeometry(10, -180, 1000, 90);
            row->layoutItem();
            row->createButtons();
            row->updateStyle();
            list.addItemWidget(row);
        }
        list.updateLayout();
        list.show();

        DLItemData running;
        DLItemData other;
        fillItem(running, DL_Downloading, 4507);
        // 1234 shows as 12.34%, which differs from the running item's 45.07%, so a label left from
        // the earlier item would be caught.
        fillItem(other, state, 1234);
        list.appendData(&running);
        list.appendData(&other);
        auto *firstRow = static_cast<DLItemWidget *>(list.getItemWidget(&running));
        QVERIFY(firstRow);
        QCOMPARE(firstRow->progressLabel->text(), QStringLiteral("45.07%"));

        // Removing the first item moves the other item onto the row that showed 45.07%.
        list.removeData(&running);
        QCOMPARE(list.getItemWidget(&other), firstRow);
        QVERIFY(shown(firstRow->progressLabel, *firstRow));
        QCOMPARE(firstRow->progressLabel->text(), QStringLiteral("12.34%"));
    }

    void informationLineShowsDashesForMissingValues()
    {
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_Downloading);
        item.m_info->name.clear();
        // 0x0, 00:00 and a zero size all count as missing and show dashes.
        item.m_info->frame = QStringLiteral("0x0");
        item.m_info->duration = QStringLiteral("00:00");
        item.m_fileSize = 0;
        bind(*row, &item);
        // With no name, the title falls back to the link, and the link line stays hidden.
        QCOMPARE(row->titleLabel->text(), QString::fromLatin1(clipUrl));
        QVERIFY(!shown(row->urlLabel, *row));
        QCOMPARE(row->resolutionValueLabel->text(), QStringLiteral("--"));
        QCOMPARE(row->durationValueLabel->text(), QStringLiteral("--"));
        QCOMPARE(row->sizeValueLabel->text(), QStringLiteral(" -- "));
        // The zero size shows as dashes on both sides of the slash in the downloading status line.
        QVERIFY(row->statusLabel->text().contains(QStringLiteral(" --  /  -- ")));
        // Values follow their captions in one line.
        QCOMPARE(row->durationLabel->x(), row->resolutionValueLabel->geometry().right() + 1 + 10);
        QCOMPARE(row->sizeValueLabel->x(), row->sizeLabel->geometry().right() + 1);
    }

    void progressFillFollowsTheTrack()
    {
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_Downloading, 0);
        bind(*row, &item);
        // At zero progress the fill is hidden, while the label shows 00.00% with two digits before
        // the point.
        QVERIFY(!shown(row->progressWidget, *row));
        QCOMPARE(row->progressLabel->text(), QStringLiteral("00.00%"));

        item.m_info->progress = 10000;
        row->updateProgressText();
        QVERIFY(shown(row->progressWidget, *row));
        // A full bar fills the background less 4 pixels; at 5000 (50%) it fills half less 4, so a
        // 400-pixel background gives 196.
        QCOMPARE(row->progressWidget->width(), row->progressBgWidget->width() - 4);
        QCOMPARE(row->progressLabel->text(), QStringLiteral("100.00%"));

        item.m_info->progress = 5000;
        row->updateProgressText();
        QCOMPARE(row->progressWidget->width(), row->progressBgWidget->width() / 2 - 4);
    }

    void progressTickOfARunningDownloadAsksForTheStatusLine()
    {
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_WaitDownload);
        bind(*row, &item);
        QSignalSpy shownSpy(row.get(), SIGNAL(progressShown()));
        row->updateProgressText();
        // While waiting to download, a progress update does not emit progressShown.
        QCOMPARE(shownSpy.count(), 0);
        item.m_state = DL_Downloading;
        item.m_speedText = QStringLiteral("800.00KiB/s");
        item.m_etaText.clear();
        item.m_info->progress = 5000;
        // The new state is read in before the progress update, which then emits progressShown
        // once.
        row->refreshFromItem();
        row->updateProgressText();
        QCOMPARE(shownSpy.count(), 1);
        // With an empty remaining time, the line ends after the speed and a trailing space, with
        // no Remaining part.
        QCOMPARE(row->statusLabel->text(),
                 QStringLiteral("Downloading...    Completed: 50.00%  5.00 M / 10.00 M   800.00KiB/s "));
    }

    void failedDownloadCountsDownWhileItsTimerRuns_data()
    {
        QTest::addColumn<bool>("autoReDownload");
        QTest::addColumn<bool>("timerRunning");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("status");
        const QString counting = QStringLiteral("Download Failed. Automatically re-download after 42 seconds. ");
        // The countdown shows only when the setting is on, the timer is running and the count is
        // above zero; each other row leaves out one of these and shows the bare failure.
        QTest::newRow("counting") << true << true << 42 << counting;
        QTest::newRow("setting off") << false << true << 42 << "Download Failed.";
        QTest::newRow("timer stopped") << true << false << 42 << "Download Failed.";
        QTest::newRow("count zero") << true << true << 0 << "Download Failed.";
    }

    void failedDownloadCountsDownWhileItsTimerRuns()
    {
        QFETCH(bool, autoReDownload);
        QFETCH(bool, timerRunning);
        QFETCH(int, count);
        QFETCH(QString, status);
        downloadOptions().AutoReDownload = autoReDownload;
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_DownloadFailed);
        item.m_timer_autoredl = new QTimer(&item);
        // An interval of an hour keeps the timer from firing during the test; only whether it is
        // active matters.
        item.m_timer_autoredl->setInterval(3600 * 1000);
        if (timerRunning)
            item.m_timer_autoredl->start();
        item.m_autoredlCount = count;
        bind(*row, &item);
        // Restored before the comparison, which runs without an event loop, so the label still
        // holds the text built at bind.
        downloadOptions().AutoReDownload = true;
        QCOMPARE(row->statusLabel->text(), status);
    }

    void countdownTicksOnScreen()
    {
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_DownloadFailed);
        item.m_timer_autoredl = new QTimer(&item);
        // Started with an hour's interval, so it stays active without firing.
        item.m_timer_autoredl->start(3600 * 1000);
        item.m_autoredlCount = 42;
        bind(*row, &item);
        // Only the count changes and no signal is sent, so the row must rebuild the text by itself
        // within 5 seconds.
        item.m_autoredlCount = 41;
        QTRY_COMPARE_WITH_TIMEOUT(row->statusLabel->text(),
                                  QStringLiteral("Download Failed. Automatically re-download after 41 seconds. "),
                                  5000);
    }

    void pauseAndResumeByClicks()
    {
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_Parsing);
        // Followed before binding, so the state changes made by the clicks reach the row through
        // updateShow.
        followItem(*row, item);
        bind(*row, &item);
        QSignalSpy paused(row.get(), SIGNAL(pauseditem(DLItemWidget *)));
        QSignalSpy resumed(row.get(), SIGNAL(resumeditem(DLItemWidget *)));

        QTest::mouseClick(row->pausedownloadButton, Qt::LeftButton);
        // Pausing an analysis gives DL_ParsePaused, and resuming it queues the item as
        // DL_WaitParse rather than going straight back to analysing.
        QCOMPARE(item.m_state, int(DL_ParsePaused));
        QCOMPARE(paused.count(), 1);
        QCOMPARE(row->statusLabel->text(), QStringLiteral("Paused..."));
        // The status moves up to begin just below where the hidden information line ends.
        QCOMPARE(row->statusLabel->y(), row->infoWidget->geometry().bottom() + 1);
        QVERIFY(!shown(row->infoWidget, *row));

        QTest::mouseClick(row->resumedownloadButton, Qt::LeftButton);
        QCOMPARE(item.m_state, int(DL_WaitParse));
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(visibleButtons(*row), (QStringList{"waiting", "delete"}));

        // Set directly and then refreshed, so the next pause acts on a running download.
        item.m_state = DL_Downloading;
        row->refreshFromItem();
        QTest::mouseClick(row->pausedownloadButton, Qt::LeftButton);
        QCOMPARE(item.m_state, int(DL_DownloadPaused));
        QTest::mouseClick(row->resumedownloadButton, Qt::LeftButton);
        // A paused download resumes to DL_WaitDownload, the download counterpart of DL_WaitParse.
        QCOMPARE(item.m_state, int(DL_WaitDownload));
        QCOMPARE(paused.count(), 2);
        QCOMPARE(resumed.count(), 2);
    }

    void retryClickQueuesTheFailedItem_data()
    {
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("queued");
        QTest::newRow("download failed") << int(DL_DownloadFailed) << int(DL_WaitDownload);
        QTest::newRow("analysis failed") << int(DL_ParseFailed) << int(DL_WaitParse);
    }

    void retryClickQueuesTheFailedItem()
    {
        QFETCH(int, failed);
        QFETCH(int, queued);
        auto row = makeRow();
        DLItemData item;
        fillItem(item, failed);
        followItem(*row, item);
        bind(*row, &item);
        // Retry queues the item for the step that failed: a failed download waits to download
        // again, and a failed analysis waits to be analysed again.
        QTest::mouseClick(row->redownloadButton, Qt::LeftButton);
        QCOMPARE(item.m_state, queued);
        QVERIFY(shown(row->waitingLabel, *row));
    }

    void removeAndAllActionsAreReportedEvenUnbound()
    {
        // No item is bound to this row.
        auto row = makeRow();
        QSignalSpy deleted(row.get(), SIGNAL(deleteitem(DLItemWidget *)));
        QSignalSpy removeAll(row.get(), SIGNAL(signal_removeAllAction()));
        QSignalSpy pauseAll(row.get(), SIGNAL(signal_pauseAllAction()));
        QSignalSpy resumeAll(row.get(), SIGNAL(signal_resumeAllAction()));
        QSignalSpy paused(row.get(), SIGNAL(pauseditem(DLItemWidget *)));
        QTest::mouseClick(row->deleteButton, Qt::LeftButton);
        row->removeAction->trigger();
        row->removeAllAction->trigger();
        row->pauseAllAction->trigger();
        row->resumeAllAction->trigger();
        // On an unbound row, the pause action sends no pauseditem, while remove is still reported.
        row->pauseAction->trigger();
        // Two deletes, one from the button click and one from the Remove action, each carrying the
        // row itself.
        QCOMPARE(deleted.count(), 2);
        QCOMPARE(deleted.first().first().value<DLItemWidget *>(), row.get());
        QCOMPARE(removeAll.count(), 1);
        QCOMPARE(pauseAll.count(), 1);
        QCOMPARE(resumeAll.count(), 1);
        QCOMPARE(paused.count(), 0);
    }

    void clickSelectsAndCopyPutsTheLinkOnTheClipboard()
    {
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_Downloading);
        bind(*row, &item);
        QSignalSpy clicked(row.get(), SIGNAL(clickeditem(DLItemWidget *)));
        // A right click on the title also counts as a click on the row.
        QTest::mouseClick(row->titleLabel, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
        // Other text is put on the clipboard first, so the check can only pass through a new copy.
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        row->copyurlAction->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(clipUrl));
    }

    void openShowsTheDownloadedFile()
    {
        // Collects the links that are opened while it lives.
        OpenedUrls opened;
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_Finished);
        // A name with quotes, a semicolon and shell words checks that the path reaches the opener
        // unchanged, as one local file.
        const QString path = TestSandbox::makeFolder("done") + QStringLiteral("/it's a \"clip\"; rm -rf x.mp4");
        item.m_info->finishfilename = path;
        bind(*row, &item);
        QTest::mouseClick(row->openButton, Qt::LeftButton);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
        // Converting back gives the same path, so no character was escaped or lost.
        QCOMPARE(opened.urls.first().toLocalFile(), path);
    }

    void privateModeHidesTheThumbnail()
    {
        const QString thumb = TestSandbox::makeFolder("thumbs") + QStringLiteral("/thumb.jpg");
        // Saved as PNG under a .jpg name.
        QVERIFY(saveRedPicture(thumb, QSize(64, 36), "PNG"));
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_Downloading);
        item.m_info->thumb = thumb;
        bind(*row, &item);
        // QTRY is used because the cache reads the thumbnail in the background.
        QTRY_COMPARE(thumbnailCentre(*row), QColor(Qt::red));
        downloadOptions().PrivateModel = true;
        row->refreshFromItem();
        // Restored right after the refresh, so later tests see the mode off, while the check below
        // reads what that refresh painted.
        downloadOptions().PrivateModel = false;
        QVERIFY(thumbnailCentre(*row) != QColor(Qt::red));
    }

    // A site's thumbnail of 16000x16000 pixels (1.5 MB of JPEG, a gigabyte
    // decoded), bound to a row that its item refreshes again and again: the
    // row shows the default picture and the program's memory stays where it was.
    void absurdThumbnailLeavesTheMemoryAlone()
    {
        const QString thumb = TestSandbox::makeFolder("absurd") + QStringLiteral("/thumb.jpg");
        QVERIFY(TestFiles::write(thumb, JpegMaker::grey(16000, 16000, 60)));
        const qint64 pid = QCoreApplication::applicationPid();
        // Peak memory is the process's high-water mark, so a decode of the picture at any point in
        // the test would raise it.
        const qint64 peakBefore = ProcessInspector::peakMemoryKiB(pid);
        QVERIFY(peakBefore > 0);
        auto row = makeRow();
        DLItemData item;
        fillItem(item, DL_Downloading);
        item.m_info->thumb = thumb;
        followItem(*row, item);
        bind(*row, &item);
        // The centre colour taken at bind is the default look that the row must still show after
        // all the reads.
        const QColor placeholder = thumbnailCentre(*row);
        // Ten updateShow signals make the row ask for the thumbnail again and again.
        for (int update = 0; update < 10; ++update)
            emit item.updateShow(&item);
        QVERIFY(waitForThumbnails());
        QCOMPARE(thumbnailCentre(*row), placeholder);
        const qint64 grownKiB = ProcessInspector::peakMemoryKiB(pid) - peakBefore;
        // 150 MiB of room, far below the 16000 x 16000 x 4 bytes (about 1 GB) that a full decode
        // would take.
        QVERIFY2(grownKiB < 150 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grownKiB)));
    }

    void thumbnailIsShownAtTheRowsSize_data()
    {
        QTest::addColumn<QByteArray>("format"); // of QImage::save; "" for the bytes below
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("picture"); // false: the default picture
        QTest::newRow("usual jpeg") << QByteArray("JPG") << QSize(480, 360) << QByteArray() << true;
        QTest::newRow("4K jpeg") << QByteArray("JPG") << QSize(3840, 2160) << QByteArray() << true;
        QTest::newRow("png under the jpg name") << QByteArray("PNG") << QSize(320, 180) << QByteArray() << true;
        // A script, an empty file and a JPEG cut to 200 bytes, each named .jpg, must all fall back
        // to the default picture.
        QTest::newRow("a shell script") << QByteArray() << QSize() << QByteArray("#!/bin/sh\necho hi\n") << false;
        QTest::newRow("empty file") << QByteArray() << QSize() << QByteArray() << false;
        QTest::newRow("jpeg cut short") << QByteArray() << QSize() << JpegMaker::grey(640, 480, 60).left(200)
                                        << false;
    }

    void thumbnailIsShownAtTheRowsSize()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, picture);
        // A folder for each data tag, so each row writes its own thumb.jpg.
        const QString thumb = TestSandbox::makeFolder(QStringLiteral("shown-%1").arg(QTest::currentDataTag()))
            + QStringLiteral("/thumb.jpg");
        // Pictures are saved red, so isRed tells a shown picture from the default one.
        QVERIFY(format.isEmpty() ? TestFiles::write(thumb, bytes) : saveRedPicture(thumb, size, format.constData()));
        auto row = makeRow();
        DLItemData item;
        QVERIFY(bindWithThumbnail(*row, item, thumb));
        QCOMPARE(isRed(thumbnailCentre(*row)), picture);
        // The texture takes the label's size whatever the source, from 320x180 up to 3840x2160, or
        // the default picture.
        QCOMPARE(row->thumbLabel->palette().window().texture().size(), row->thumbLabel->size());
    }

    // An item without a thumbnail yet, whose thumbnail arrives later: the
    // row shows it at the item's next refresh.
    void thumbnailWrittenLaterIsShown()
    {
        const QString thumb = TestSandbox::makeFolder("later") + QStringLiteral("/thumb.jpg");
        auto row = makeRow();
        DLItemData item;
        // The file does not exist yet at bind, so the default picture is shown.
        QVERIFY(bindWithThumbnail(*row, item, thumb));
        QVERIFY(!isRed(thumbnailCentre(*row)));
        QVERIFY(saveRedPicture(thumb, QSize(480, 360), "JPG"));
        // The refresh alone makes the row ask again; the read is awaited for up to 60 seconds.
        row->refreshFromItem();
        QTRY_VERIFY_WITH_TIMEOUT(isRed(thumbnailCentre(*row)), 60000);
    }
};

POMAREL_TEST_MAIN(TestDLItemWidget)
#include "test_dlitemwidget.moc"
