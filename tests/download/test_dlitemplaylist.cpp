/*
 * Tests replace the downloader with a shell script that prints a fixed flat playlist as JSON,
 * analyse the list link through a DLItemData and check what it hands on. The checks cover which
 * entries come back and in what order, the folder, frame and subtitle language on each, the
 * history rows, and the config written for the last entry. Each data row varies whether downloads
 * start by themselves, whether entries carry titles and what the entry dialog answers.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "tests/download/driverfixture.h"
#include "tests/download/historyinspector.h"
#include "tests/download/itemfixture.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>

// A playlist becomes one item per chosen entry, each with its history row.
class TestDLItemPlaylist : public QObject
{
    Q_OBJECT

private slots:
    // Only the local server is started; the script supplies the list.
    void initTestCase() { QVERIFY2(m_fx.server.start(), "the local server did not start"); }
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    void playlistExpandsIntoOneItemPerEntry_data()
    {
        QTest::addColumn<bool>("autoDownload");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QList<int>>("expected");
        QList<int> all;
        for (int i = 0; i < 40; ++i)
            all << i;
        // With auto-download, or with untitled entries, no dialog is shown and all 40 entries come
        // back.
        QTest::newRow("auto-download, no dialog") << true << true << QStringList() << 0 << all;
        QTest::newRow("entries without titles, no dialog") << false << false << QStringList() << 0 << all;
        // The dialog's picks keep the order given, 7 before 2.
        QTest::newRow("dialog picks two") << false << true << QStringList{"7", "2"} << 1 << QList<int>{7, 2};
        QTest::newRow("dialog picks none") << false << true << QStringList() << 1 << QList<int>();
    }
    void playlistExpandsIntoOneItemPerEntry()
    {
        QFETCH(bool, autoDownload);
        QFETCH(bool, titled);
        QFETCH(QStringList, answer);
        QFETCH(int, asked);
        QFETCH(QList<int>, expected);
        // The link is never fetched: the script prints the same list whatever it is given.
        const QString listUrl = "https://www.youtube.com/channel/UCharness";
        installPlaylistTool(40, titled, listUrl);
        downloadOptions().AutoDL_Enabled = autoDownload;
        downloadOptions().AutoDL_DLSubtitleLang = "en";
        m_fx.host->entryAnswer.chosen = answer;
        m_fx.host->entryAnswer.quality = "1280x720";

        // The downloading list, still loading: it takes the entries and
        // starts none.
        DownloadQueue list;
        m_fx.host->list = &list;
        const qint64 listRow = m_fx.history->addUrl(listUrl);
        DLItemData item;
        item.setUrl(listUrl, true);
        item.m_info->rowid = listRow;
        QSignalSpy removed(&item, &DLItemData::deleteDataItem);
        item.startAnalysis();
        QVERIFY(removed.wait(ItemFixture::toolTimeoutMs));
        QCOMPARE(m_fx.host->entriesAsked, asked);
        QCOMPARE(item.m_state, int(DL_ListExpanding));

        QList<int> added;
        for (const DLItemInfo &entry : qAsConst(m_fx.host->readded)) {
            // The index is read after the last '='; the list link has no '=', so section returns
            // the whole link and toInt gives 0, which is entry 0's index.
            added << entry.url.section('=', -1).toInt();
            QVERIFY(entry.isenabled);
            QCOMPARE(entry.dlfolder, QStringLiteral("Harness List"));
            // The dialog's quality is used only when the dialog was shown.
            QCOMPARE(entry.frame, autoDownload || !titled ? QStringLiteral("1920x1080p") : QStringLiteral("1280x720"));
            QCOMPARE(entry.subtitlelang, QStringLiteral("en"));
        }
        QCOMPARE(added, expected);
        // With no entries picked there are no rows or texts to check.
        if (expected.isEmpty())
            return;
        // Exactly one re-add is marked last, and it is the final one.
        QCOMPARE(m_fx.host->readdedLast.count(true), 1);
        QVERIFY(m_fx.host->readdedLast.last());
        QCOMPARE(m_fx.host->loadingTexts.last(), QStringLiteral("<hidden>"));
        QVERIFY(m_fx.host->loadingTexts.contains(QStringLiteral("Analyzing...%1 / %1").arg(expected.size())));

        HistoryInspector file;
        QCOMPARE(file.value("select count(*) from dldata where dlfolder='Harness List'").toInt(), expected.size());
        const QString lastUrl = m_fx.host->readded.last().url;
        // Each entry has a temp folder named by the md5 of its url; the last one's ChannelIndex
        // equals the entry count, 40 for all or 2 for the two picks.
        QSettings config(getDownloadTempFolder() + "/" + getStringMd5(lastUrl) + "/config.ini", QSettings::IniFormat);
        QCOMPARE(config.value("ChannelIndex").toString(), QString::number(expected.size()));

        // Entry 0 is the list's own link and took over its row: removing the
        // list item then leaves that row alone.
        const bool ownUrlAdded = expected.contains(0);
        QCOMPARE(item.m_ownUrlReadded, ownUrlAdded);
        item.deleteItem();
        // Without entry 0 among the picks, deleting the list item removes the list's own row.
        QCOMPARE(file.value("select count(*) from dldata where url=?", {listUrl}).toInt(), ownUrlAdded ? 1 : 0);
    }

private:
    // A stand-in downloader that prints a flat playlist of n entries; entry 0 is the list's own link.
    void installPlaylistTool(int n, bool titled, const QString &listUrl)
    {
        QJsonArray entries;
        for (int i = 0; i < n; ++i) {
            // Entry 0 carries the list link itself; the others point at watch pages on the local
            // server.
            QJsonObject entry{{"id", QStringLiteral("e%1").arg(i)},
                              {"url", i == 0 ? listUrl : m_fx.server.url(QStringLiteral("/watch.html?e=%1").arg(i))}};
            if (titled)
                entry.insert("title", QStringLiteral("Entry %1").arg(i));
            entries.append(entry);
        }
        // The list title becomes each entry's dlfolder.
        const QJsonObject list{{"_type", "playlist"}, {"title", "Harness List"}, {"entries", entries}};
        const QString json = TestSandbox::makeFolder("playlist") + "/list.json";
        TestFiles::write(json, QJsonDocument(list).toJson(QJsonDocument::Compact));
        // The path sits in single quotes inside the script.
        DriverFixture::installStandIn("#!/bin/sh\ncat '" + json.toUtf8() + "'\n");
    }

    ItemFixture m_fx;
};

POMAREL_TEST_GUILESS_MAIN(TestDLItemPlaylist)
#include "test_dlitemplaylist.moc"
