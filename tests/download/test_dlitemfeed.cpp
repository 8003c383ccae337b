/*
 * Tests serve RSS feeds from the fixture's local server, expand them through a DLItemData as the
 * downloading list would, then download each re-added entry in a fresh item and check what lands
 * in the save folder. The fixture's host answers the entry question with the chosen indexes and a
 * quality and collects the records the feed hands on in readded. A feed item does not finish: it
 * emits deleteDataItem once its entries are handed on, and the helpers wait for that signal. The
 * three-entry feed is served once for all tests.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "services/folders.h"
#include "tests/download/itemfixture.h"
#include "tests/download/loadreceiver.h"
#include "tests/support/mediapages.h"
#include "tests/support/poll.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <algorithm>

// A feed is not a known list link, but its analysis returns a list: every
// chosen entry becomes its own item and arrives under its own name.
class TestDLItemFeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        // Each entry points at the same clip, told apart by its e query, and declares the clip's
        // real size.
        const qint64 size = QFileInfo(m_fx.site.clipPath()).size();
        QList<MediaPages::FeedItem> items;
        for (int i = 0; i < entryTitles().size(); ++i)
            items.append({entryTitles().at(i), m_fx.site.clipUrl() + "?e=" + QString::number(i), "video/mp4", size});
        m_fx.server.serveData("/three.rss", MediaPages::rssFeed(feedTitle, m_fx.site.pageUrl(), items),
                              "application/rss+xml");
    }
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    void everyChosenEntryArrivesUnderItsOwnName_data()
    {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QStringList>("expectedFiles");
        // Answers are entry indexes as text; each file is named by its title plus .mp4, and the
        // quote marks of the third title do not appear in its name.
        QTest::newRow("all three") << QStringList{"0", "1", "2"}
                                   << QStringList{"Café ☕.mp4", "東京.mp4", "naïve quote.mp4"};
        // Unticking entry 1 leaves its file out.
        QTest::newRow("one unticked") << QStringList{"0", "2"} << QStringList{"Café ☕.mp4", "naïve quote.mp4"};
    }
    void everyChosenEntryArrivesUnderItsOwnName()
    {
        QFETCH(QStringList, answer);
        QFETCH(QStringList, expectedFiles);
        m_fx.host->entryAnswer.chosen = answer;
        m_fx.host->entryAnswer.quality = "640x360";

        const QString feedUrl = m_fx.server.url("/three.rss");
        DLItemData feed;
        feed.setUrl(feedUrl, false);
        QSignalSpy feedFinished(&feed, &DLItemData::downloadFinished);
        QSignalSpy removed(&feed, &DLItemData::deleteDataItem);
        feed.startAnalysis();
        // The feed item hands its entries on and removes itself, so this waits for deleteDataItem
        // rather than downloadFinished.
        QVERIFY(removed.wait(ItemFixture::toolTimeoutMs));
        QCOMPARE(m_fx.host->entriesAsked, 1);
        // The entry answer carries the quality, so no separate quality question comes.
        QCOMPARE(m_fx.host->qualityAsked, 0);
        // The feed item stays in DL_ListExpanding and never finishes.
        QCOMPARE(feed.m_state, int(DL_ListExpanding));
        QCOMPARE(feedFinished.count(), 0);
        // One record comes back per chosen index.
        QCOMPARE(m_fx.host->readded.size(), answer.size());

        for (const DLItemInfo &record : qAsConst(m_fx.host->readded)) {
            // Each entry's dlfolder is the feed title, so its file goes into a subfolder of that
            // name.
            QCOMPARE(record.dlfolder, QString(feedTitle));
            downloadEntry(record);
        }

        const QDir listFolder(downloadOptions().saveFolder + "/" + feedTitle);
        QStringList files = listFolder.entryList(QDir::Files);
        // Both sides are sorted because the folder listing need not follow the order of the
        // answer.
        files.sort();
        expectedFiles.sort();
        QCOMPARE(files, expectedFiles);
        const QByteArray clip = TestFiles::read(m_fx.site.clipPath());
        for (const QString &name : qAsConst(files))
            QCOMPARE(TestFiles::read(listFolder.filePath(name)), clip);
    }

    // A feed titled with blanks and dots, whose entries' titles are dots or
    // hide characters: no subfolder named by blanks, and names that show
    // what they are.
    void blankTitlesLeaveNoBlankNames()
    {
        const qint64 size = QFileInfo(m_fx.site.clipPath()).size();
        const QList<MediaPages::FeedItem> items{
            {QStringLiteral("...."), m_fx.site.clipUrl() + "?blank=0", "video/mp4", size},
            {QString::fromUtf8("evil\u202Egpjexe"), m_fx.site.clipUrl() + "?blank=1", "video/mp4", size}};
        // A feed title made only of blanks and dots.
        m_fx.server.serveData("/blank.rss", MediaPages::rssFeed(" . . . . ", m_fx.site.pageUrl(), items),
                              "application/rss+xml");
        QVERIFY(expandFeed("/blank.rss", {"0", "1"}));
        QCOMPARE(m_fx.host->readded.size(), 2);
        for (const DLItemInfo &record : qAsConst(m_fx.host->readded))
            downloadEntry(record);

        const QDir saveFolder(downloadOptions().saveFolder);
        // No subfolder at all, hidden ones included: the entries land directly in the save folder.
        QCOMPARE(saveFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        const QStringList files = saveFolder.entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        // The override character is removed from the name, leaving its letters in the order
        // written.
        QVERIFY2(files.contains("evilgpjexe.mp4"), qPrintable(files.join(" | ")));
        for (const QString &name : files) {
            const QString stem = QFileInfo(name).completeBaseName();
            // Each name has a stem that is not empty and has no blanks at either end.
            QVERIFY2(!stem.isEmpty() && stem == stem.trimmed(), qPrintable(name));
        }
        // The title of dots gives way to the entry's id, which names its link.
        const QString dotsEntry = files.at(files.indexOf("evilgpjexe.mp4") == 0 ? 1 : 0);
        QVERIFY2(dotsEntry.contains("clip"), qPrintable(dotsEntry));
    }

    // The entries of a feed leave before any is saved, taken out of the list
    // or refused at the next start after a stop: no folder of the feed stays
    // in the save folder.
    void entriesLeavingUnsavedLeaveNoFolder_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("remove all") << false;
        QTest::newRow("a stop, then No") << true;
    }
    void entriesLeavingUnsavedLeaveNoFolder()
    {
        QFETCH(bool, stopped);
        const qint64 size = QFileInfo(m_fx.site.clipPath()).size();
        // The entries come slowly, so they are still downloading when removed or stopped.
        m_fx.server.serveFile("/slow-entry.mp4", m_fx.site.clipPath(), "video/mp4");
        m_fx.server.throttle("/slow-entry.mp4", 8 * 1024);
        QList<MediaPages::FeedItem> items;
        for (int i = 0; i < entryTitles().size(); ++i)
            items.append({entryTitles().at(i), m_fx.server.url("/slow-entry.mp4?e=" + QString::number(i)),
                          "video/mp4", size});
        m_fx.server.serveData("/slow.rss", MediaPages::rssFeed("Slow feed", m_fx.site.pageUrl(), items),
                              "application/rss+xml");
        QVERIFY(expandFeed("/slow.rss", {"0", "1", "2"}));
        QCOMPARE(m_fx.host->readded.size(), 3);

        {
            // The queue lives in this block and is destroyed at its closing brace, as it would be
            // at a stop.
            DownloadQueue queue;
            // Once loading is finished, the queue starts the entries it takes.
            queue.finishLoading();
            QList<DLItemData *> entries;
            for (const DLItemInfo &record : qAsConst(m_fx.host->readded))
                entries << queue.addItemFromRecord(record);
            QVERIFY(!entries.contains(nullptr));
            // Waits until at least one entry is downloading and has a temp file named from its
            // md5, so something partial exists to clean up.
            QVERIFY(Poll::until(ItemFixture::toolTimeoutMs, [&entries] {
                return std::any_of(entries.cbegin(), entries.cend(), [](const DLItemData *entry) {
                    return entry->m_state == DL_Downloading
                           && !QDir(getDownloadTempFolder()).entryList({entry->md5() + "*"}, QDir::Files).isEmpty();
                });
            }));
            // Without a stop, every entry is taken out of the list while it downloads.
            if (!stopped)
                queue.removeAll();
        }
        if (stopped) {
            // The fixture's history is closed, and a fresh one loads it as at the next start,
            // answering No to taking up the unfinished entries.
            m_fx.history.reset();
            DBManagerThread history;
            LoadReceiver receiver(history, false);
            QVERIFY(LoadReceiver::runLoad(history));
            // The load asks once, about all three entries.
            QCOMPARE(receiver.askedCounts, QList<int>{3});
        }

        // Nothing stays in the save folder: no folder of the feed and no file.
        QCOMPARE(QDir(downloadOptions().saveFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

private:
    static constexpr const char *feedTitle = "Feed of Three";

    static QStringList entryTitles() { return {"Café ☕", "東京", "naïve 'quote'"}; }

    // Expands the feed at path as the downloading list does, its chosen
    // entries at 640x360; true once the feed handed them on.
    bool expandFeed(const QString &path, const QStringList &chosen)
    {
        // The same answer as the main test: the chosen indexes at 640x360.
        m_fx.host->entryAnswer.chosen = chosen;
        m_fx.host->entryAnswer.quality = "640x360";
        DLItemData feed;
        feed.setUrl(m_fx.server.url(path), false);
        QSignalSpy removed(&feed, &DLItemData::deleteDataItem);
        feed.startAnalysis();
        // False if the feed did not hand its entries on in time.
        return removed.wait(ItemFixture::toolTimeoutMs);
    }

    // What the downloading list does with a re-added entry.
    void downloadEntry(const DLItemInfo &record)
    {
        // A fresh item per record; setInfo gives it the folder and settings the feed chose, and it
        // is analysed and downloaded to the end.
        DLItemData entry;
        entry.setUrl(record.url, false);
        entry.setInfo(record);
        entry.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(entry.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        QSignalSpy finished(&entry, &DLItemData::downloadFinished);
        entry.startDownloadAndShow();
        QVERIFY(finished.wait(ItemFixture::toolTimeoutMs));
        QCOMPARE(entry.m_state, int(DL_Finished));
    }

    ItemFixture m_fx;
};

POMAREL_TEST_GUILESS_MAIN(TestDLItemFeed)
#include "test_dlitemfeed.moc"
