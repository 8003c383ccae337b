/*
 * Tests the finished-downloads list on its own, against a history database and a fake file manager
 * exported on a private session bus. init gives each test a new sandbox folder, a new
 * DBManagerThread wired into DownloadHistory and an installed DLItemHost, and a shown list;
 * cleanup tears them down again. Rows come from addFinished, which writes the history row first
 * and hands its rowid to the list, so removing an entry can find its row. Every round also seeds
 * one unfinished row with an empty md5; historyMd5s lists it as "" and every removal must leave it
 * in place.
 */
#include "download/dlitemhost.h"
#include "download/downloadoptions.h"
#include "download/history/dbmanagerthread.h"
#include "download/history/dliteminfo.h"
#include "download/history/downloadhistory.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "pages/thumbnailcache.h"
#include "pages/thumbnaillabel.h"
#include "resources/pomarelresources.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "tests/download/historyinspector.h"
#include "tests/platform/fakefilemanager.h"
#include "tests/platform/privatebus.h"
#include "tests/support/jpegmaker.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/skincolormanager.h"

#include <QAction>
#include <QClipboard>
#include <QDBusConnection>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QSignalSpy>

namespace {

// One finished download: its link, the path of its file (present or missing) and its md5, which
// addFinished also puts into the title.
struct Seed
{
    QString url;
    QString file;
    QString md5;
};

// The download page's answer to "download again": accepts or refuses the link
// and, as the page does, removes the entry only when it accepted it.
class RedownloadAnswer : public QObject
{
    Q_OBJECT
public:
    // Records each link the list asks about in asked; the reference to the list must stay valid as
    // long as this object, which the tests ensure by creating it inside the test body.
    RedownloadAnswer(FinishedListWidget &list, bool accept)
        : m_list(list), m_accept(accept)
    {
        connect(&list, &FinishedListWidget::redownloadRequested, this, &RedownloadAnswer::answer);
    }
    QStringList asked;

private slots:
    void answer(FinishedItemInfo *entry)
    {
        asked << entry->url;
        if (m_accept)
            m_list.removeEntry(entry);
    }

private:
    FinishedListWidget &m_list;
    bool m_accept;
};

} // namespace

class TestFinishedListWidget : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    FakeFileManager m_fileManager;
    // Created in init and deleted in cleanup, after the list and the host installation that use it
    // are gone.
    DBManagerThread *m_history = nullptr;
    DownloadHistory m_operations;
    DLItemHost m_host;
    QString m_folder;
    std::unique_ptr<FinishedListWidget> m_list;

    // Writes a file of the given number of 'v' bytes into this round's folder; 3000 bytes show as
    // "2.93 KB" because 3000 / 1024 = 2.93.
    QString presentFile(const QString &name, int bytes)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        TestFiles::write(path, QByteArray(bytes, 'v'));
        return path;
    }

    // Finished history rows and their entries in the list, in this order.
    void addFinished(const QList<Seed> &seeds)
    {
        for (const Seed &seed : seeds) {
            m_history->execSql("INSERT INTO dldata (url,md5,isfinished,finishfilename,progress) "
                               "values(?,?,'1',?,'10000')",
                               {seed.url, seed.md5, seed.file});
            // The largest rowid is the row just inserted, since nothing else writes to the history
            // while a test runs.
            const qint64 rowid = HistoryInspector().value("SELECT max(rowid) FROM dldata").toLongLong();
            // All rows point at the same thumb.jpg, which exists only in the tests that write it.
            m_list->addFinishedItem(seed.url, seed.file, QStringLiteral("Title of ") + seed.md5,
                                    m_folder + "/thumb.jpg", QStringLiteral("03:25"), QStringLiteral("mp4"),
                                    QString(), seed.md5, rowid);
        }
    }

    // Goes from a position in the list's data to the row widget showing it, so indexes follow the
    // data after removals.
    FinishedItemWidget *rowOf(int index)
    {
        return static_cast<FinishedItemWidget *>(m_list->tableList->getItemWidget(m_list->tableList->dataList.at(index)));
    }

    // Sorted by md5, so the seeded unfinished row with its empty md5 always comes first.
    QVariantList historyMd5s()
    {
        return HistoryInspector().column("SELECT md5 FROM dldata ORDER BY md5");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Claiming the file manager's name and exporting the fake's slots makes "show in folder"
        // calls land in m_fileManager.shownUris.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_fileManager,
                                   QDBusConnection::ExportAllSlots));
        initPomarelResources();
        TestSandbox::createDocuments();
    }

    void init()
    {
        // The counter lives across rounds, giving every test its own folder (round1, round2, ...),
        // so files from one test never show up in the next.
        static int round = 0;
        m_folder = TestSandbox::makeFolder(QStringLiteral("round%1").arg(++round));
        setSettingValue("DownloadTempFolder", m_folder);
        m_history = new DBManagerThread;
        m_operations.setDatabase(m_history);
        m_host.setHistory(&m_operations);
        // The host is installed globally; cleanup installs nullptr again before the history it
        // points to is deleted.
        DLItemHost::install(&m_host);
        // A link still waiting for its analysis: no md5 yet.
        m_history->execSql("INSERT INTO dldata (url,md5,isfinished,progress) values('http://127.0.0.1/new','','0','0')");
        m_list = std::make_unique<FinishedListWidget>(nullptr);
        m_list->resize(900, 400);
        m_list->layoutChildren();
        m_list->applySkin();
        m_list->setEmptyPicture();
        m_list->show();
    }

    void cleanup()
    {
        // The list goes first, then the host, then the history, so nothing is left pointing at a
        // deleted object.
        m_list.reset();
        DLItemHost::install(nullptr);
        delete m_history;
        m_history = nullptr;
        // Emptied so each test counts file-manager calls from zero.
        m_fileManager.shownUris.clear();
    }

    void presentAndMissingFilesLookApart()
    {
        QVERIFY(m_list->emptyView->isVisible());
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 3000), "md5a"},
                     {"http://127.0.0.1/b", m_folder + "/gone.mp4", "md5b"}});
        QVERIFY(!m_list->emptyView->isVisible());
        QCOMPARE(m_list->finishedCount, 2);

        FinishedItemWidget *present = rowOf(0);
        QVERIFY(present->entry.fileExists);
        QCOMPARE(present->titleLabel->text(), QStringLiteral("Title of md5a"));
        QVERIFY(present->infoGroup->isVisible());
        QVERIFY(present->openButton->isVisible());
        QVERIFY(!present->redownloadButton->isVisible());
        QVERIFY(!present->urlLabel->isVisible());
        QCOMPARE(present->durationValue->text(), QStringLiteral("03:25"));
        QCOMPARE(present->formatValue->text(), QStringLiteral("mp4"));
        QCOMPARE(present->sizeValue->text(), QStringLiteral("2.93 KB"));
        // The red colour in the title's style sheet marks a row whose file is missing; row 1 below
        // must carry it.
        QVERIFY(!present->titleLabel->styleSheet().contains("#ed2621"));

        FinishedItemWidget *missing = rowOf(1);
        QVERIFY(!missing->entry.fileExists);
        QVERIFY(!missing->infoGroup->isVisible());
        QVERIFY(!missing->openButton->isVisible());
        QVERIFY(missing->redownloadButton->isVisible());
        QVERIFY(missing->urlLabel->isVisible());
        QCOMPARE(missing->urlLabel->text(), QStringLiteral("http://127.0.0.1/b"));
        // A missing file has no size to show, only this placeholder.
        QCOMPARE(missing->entry.size, QStringLiteral(" -- "));
        QVERIFY(missing->titleLabel->styleSheet().contains("#ed2621"));
    }

    void removeDeletesTheHistoryRowAndKeepsTheFile()
    {
        const QString fileB = presentFile("b.mp4", 100);
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 100), "md5a"},
                     {"http://127.0.0.1/b", fileB, "md5b"},
                     {"http://127.0.0.1/c", presentFile("c.mp4", 100), "md5c"}});
        QSignalSpy countChanged(m_list.get(), SIGNAL(countChanged()));
        // Deleting the middle row removes its history row but leaves b.mp4 on disk; the last entry
        // then moves up, so index 1 holds md5c.
        QTest::mouseClick(rowOf(1)->deleteButton, Qt::LeftButton);
        QCOMPARE(m_list->finishedCount, 2);
        QCOMPARE(countChanged.count(), 1);
        QCOMPARE(historyMd5s(), (QVariantList{"", "md5a", "md5c"}));
        QVERIFY(QFileInfo::exists(fileB));
        QCOMPARE(rowOf(1)->entry.md5, QStringLiteral("md5c"));

        // Triggered twice at index 0: the first removes a, c moves up, and the second removes c,
        // leaving only the unfinished row.
        rowOf(0)->removeAction->trigger();
        rowOf(0)->removeAction->trigger();
        QCOMPARE(historyMd5s(), QVariantList{""});
        QVERIFY(m_list->emptyView->isVisible());
    }

    void removeAllEmptiesTheListAndItsHistory()
    {
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 100), "md5a"},
                     {"http://127.0.0.1/b", m_folder + "/gone.mp4", "md5b"},
                     {"http://127.0.0.1/c", presentFile("c.mp4", 100), "md5c"}});
        // Selecting a row first checks that removing everything also clears the current item.
        QTest::mouseClick(rowOf(1)->titleLabel, Qt::LeftButton);
        QCOMPARE(m_list->currentItem, m_list->tableList->dataList.at(1));
        QSignalSpy countChanged(m_list.get(), SIGNAL(countChanged()));
        // Removing everything is triggered from the last row, not the selected one.
        rowOf(2)->removeAllAction->trigger();
        QCOMPARE(m_list->finishedCount, 0);
        QVERIFY(m_list->tableList->dataList.isEmpty());
        QVERIFY(!m_list->currentItem);
        QCOMPARE(countChanged.count(), 1);
        QVERIFY(m_list->emptyView->isVisible());
        // The link still waiting for its analysis keeps its row.
        QCOMPARE(historyMd5s(), QVariantList{""});
    }

    // Finished entries leave the history alone: their item folders' records
    // stay as the finish left them, however many entries go.
    void removeAllLeavesTheItemFoldersAlone()
    {
        // Item folder contents captured after each entry is finished, to compare byte for byte
        // once every entry is removed.
        QMap<QString, QByteArray> records;
        for (int n = 0; n < 20; ++n) {
            DLItemInfo info;
            info.url = QStringLiteral("http://127.0.0.1/clip%1").arg(n);
            // The entry's md5 and the item folder's name are both hashes derived from the link,
            // but of different strings, so they differ.
            info.md5 = getStringMd5(info.url + "18");
            info.finishfilename = presentFile(QStringLiteral("clip%1.mp4").arg(n), 100);
            info.name = QStringLiteral("Clip %1").arg(n);
            info.rowid = m_history->addUrl(info.url);
            const QString itemFolder = m_folder + "/" + getStringMd5(info.url);
            QVERIFY(QDir().mkpath(itemFolder));
            QVERIFY(TestFiles::write(itemFolder + "/config.ini",
                                     "[General]\ncompleted%3A" + itemFolder.toUtf8() + ".mp4="
                                         + info.finishfilename.toUtf8() + "\n"));
            // The history row is finished through DownloadHistory, as a real download would be,
            // before the list gets its entry.
            m_operations.markFinished(info);
            m_list->addFinishedItem(info.url, info.finishfilename, info.name, QString(), QStringLiteral("00:10"),
                                    QStringLiteral("mp4"), QString(), info.md5, info.rowid);
            records.insert(itemFolder + "/config.ini", TestFiles::read(itemFolder + "/config.ini"));
        }
        rowOf(0)->removeAllAction->trigger();
        QCOMPARE(historyMd5s(), QVariantList{""});
        for (auto record = records.cbegin(); record != records.cend(); ++record)
            QCOMPARE(TestFiles::read(record.key()), *record);
    }

    void clickSelectsOneRowAtATime()
    {
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 100), "md5a"},
                     {"http://127.0.0.1/b", presentFile("b.mp4", 100), "md5b"}});
        // Clicking a and then b must leave only b selected, both as currentItem and by background
        // colour.
        QTest::mouseClick(rowOf(0)->titleLabel, Qt::LeftButton);
        QTest::mouseClick(rowOf(1)->titleLabel, Qt::LeftButton);
        QCOMPARE(m_list->currentItem, m_list->tableList->dataList.at(1));
        const QString selectColour = SkinColorManager::getInstance()->getColor("linecolor_select");
        QVERIFY(!rowOf(0)->backgroundFrame->styleSheet().contains(selectColour));
        QVERIFY(rowOf(1)->backgroundFrame->styleSheet().contains(selectColour));
    }

    void copyLinkPutsItOnTheClipboard()
    {
        // A link with ? and & checks that the whole link is copied, query included.
        addFinished({{"http://127.0.0.1/watch?v=a&list=b", presentFile("a.mp4", 100), "md5a"}});
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        rowOf(0)->copyUrlAction->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1/watch?v=a&list=b"));
    }

    void showInFolderHandsThePathOverWhole()
    {
        // Quotes, a semicolon, an ampersand and a tilde in the name: the file manager must receive
        // a URI that turns back into exactly this path, with nothing split or interpreted.
        const QString awkward = presentFile(QStringLiteral("it's a \"clip\"; rm -rf ~ & echo.mp4"), 100);
        addFinished({{"http://127.0.0.1/a", awkward, "md5a"}, {"http://127.0.0.1/b", m_folder + "/gone.mp4", "md5b"}});
        QTest::mouseClick(rowOf(0)->openButton, Qt::LeftButton);
        QCOMPARE(m_fileManager.shownUris.size(), 1);
        QCOMPARE(QUrl(m_fileManager.shownUris.first()).toLocalFile(), awkward);

        rowOf(0)->openAction->trigger();
        QCOMPARE(m_fileManager.shownUris.size(), 2);
        // The row whose file is missing must not call the file manager; the count stays at 2.
        rowOf(1)->openAction->trigger();
        QCOMPARE(m_fileManager.shownUris.size(), 2);
    }

    void downloadAgainRemovesOnlyWhatThePageAccepted_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    void downloadAgainRemovesOnlyWhatThePageAccepted()
    {
        QFETCH(bool, accept);
        // Connected before the click, so it answers the list's request at once, accepting or
        // refusing by the data row.
        RedownloadAnswer page(*m_list, accept);
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 100), "md5a"},
                     {"http://127.0.0.1/b", m_folder + "/gone.mp4", "md5b"}});
        QTest::mouseClick(rowOf(1)->redownloadButton, Qt::LeftButton);
        QCOMPARE(page.asked, QStringList{"http://127.0.0.1/b"});
        QCOMPARE(m_list->finishedCount, accept ? 1 : 2);
        // Only an accepted request removes md5b's history row; a refused one leaves all three
        // rows.
        QCOMPARE(historyMd5s(), accept ? (QVariantList{"", "md5a"}) : (QVariantList{"", "md5a", "md5b"}));
    }

    void privateModeShowsTheDefaultPicture()
    {
        // A red picture saved as the shared thumbnail, so a red centre in a row means the
        // thumbnail was painted.
        QImage red(64, 36, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(m_folder + "/thumb.jpg", "PNG"));
        const auto centre = [this] {
            const QImage painted = rowOf(0)->thumbLabel->palette().window().texture().toImage();
            return painted.pixelColor(painted.width() / 2, painted.height() / 2);
        };
        // Private mode is on only while the first row is added: that row must show the default
        // picture although the red thumbnail exists.
        downloadOptions().PrivateModel = true;
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 100), "md5a"}});
        downloadOptions().PrivateModel = false;
        QVERIFY(centre() != QColor(Qt::red));
        QTest::mouseClick(rowOf(0)->deleteButton, Qt::LeftButton);
        // Added again with private mode off; QTRY because the thumbnail shows up only after it has
        // been read.
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 100), "md5a"}});
        QTRY_COMPARE(centre(), QColor(Qt::red));
    }

    // A thumbnail of 16000x16000 pixels: the row shows the default picture,
    // and the program's memory stays where it was.
    void absurdThumbnailLeavesTheMemoryAlone()
    {
        const auto centre = [this](int index) {
            const QImage painted = rowOf(index)->thumbLabel->palette().window().texture().toImage();
            return painted.pixelColor(painted.width() / 2, painted.height() / 2);
        };
        addFinished({{"http://127.0.0.1/a", presentFile("a.mp4", 100), "md5a"}});
        // Taken while this round's folder has no thumb.jpg yet, so it is the default picture's
        // colour.
        const QColor placeholder = centre(0);
        // Decoded into 32-bit pixels, 16000 x 16000 would take 16000 * 16000 * 4 = 1,024,000,000
        // bytes, far above the 150 MiB of growth allowed below.
        QVERIFY(TestFiles::write(m_folder + "/thumb.jpg", JpegMaker::grey(16000, 16000, 60)));
        const qint64 pid = QCoreApplication::applicationPid();
        const qint64 peakBefore = ProcessInspector::peakMemoryKiB(pid);
        QVERIFY(peakBefore > 0);
        addFinished({{"http://127.0.0.1/b", presentFile("b.mp4", 100), "md5b"}});
        // Waits for the thumbnail cache to finish reading before the row and the memory peak are
        // checked.
        QVERIFY(QTest::qWaitFor([] { return !ThumbnailCache::instance()->isReading(); }, 60000));
        QCOMPARE(centre(1), placeholder);
        const qint64 grownKiB = ProcessInspector::peakMemoryKiB(pid) - peakBefore;
        QVERIFY2(grownKiB < 150 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grownKiB)));
    }

    // A download whose subtitles could not all be saved says which, after its
    // size; a language as long as a site makes it is cut to the line.
    void rowNamesTheSubtitlesNotSaved_data()
    {
        QTest::addColumn<QStringList>("unsaved");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("note"); // "" when no note shows
        // 300 characters are more than the row can show, so the text must be cut with an ellipsis
        // while the tooltip keeps the whole note.
        const QString longLanguage(300, QLatin1Char('x'));
        QTest::newRow("all saved") << QStringList() << true << QString();
        QTest::newRow("one with a slash") << QStringList{"a/b"} << true << QStringLiteral("Subtitles not saved: a/b");
        QTest::newRow("a slash and 300 characters")
            << QStringList{"a/b", longLanguage} << true << "Subtitles not saved: a/b, " + longLanguage;
        // With the file gone, no note shows even though a subtitle was not saved.
        QTest::newRow("file gone") << QStringList{"a/b"} << false << QString();
    }

    void rowNamesTheSubtitlesNotSaved()
    {
        QFETCH(QStringList, unsaved);
        QFETCH(bool, fileThere);
        QFETCH(QString, note);
        DLItemInfo record;
        record.url = QStringLiteral("http://127.0.0.1/subs");
        record.name = QStringLiteral("Subtitled");
        record.finishfilename = fileThere ? presentFile("Subtitled.mp4", 100) : m_folder + "/gone.mp4";
        record.md5 = QStringLiteral("md5s");
        record.unsavedSubtitles = unsaved;
        m_list->addFinishedDownload(record);
        FinishedItemWidget *row = rowOf(0);
        QCOMPARE(row->subtitleNote->isVisibleTo(row), !note.isEmpty());
        if (note.isEmpty())
            return;
        QCOMPARE(row->subtitleNote->toolTip(), note);
        const QString shown = row->subtitleNote->text();
        // Either the whole note fits, or the text ends in an ellipsis (U+2026) and everything
        // before it begins the note.
        QVERIFY2(shown == note || (shown.endsWith(QChar(0x2026)) && note.startsWith(shown.chopped(1))),
                 qPrintable(shown));
        // The note fits its own width, sits to the right of the size, ends inside the info group
        // and is red.
        QVERIFY(row->subtitleNote->fontMetrics().horizontalAdvance(shown) <= row->subtitleNote->width());
        QVERIFY(row->subtitleNote->x() > row->sizeValue->x());
        QVERIFY(row->subtitleNote->geometry().right() < row->infoGroup->width());
        QVERIFY(row->subtitleNote->styleSheet().contains("#ed2621"));
    }
};

POMAREL_TEST_MAIN(TestFinishedListWidget)
#include "test_finishedlistwidget.moc"
