#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "download/outputnames.h"
#include "services/formatting.h"
#include "tests/download/driverfixture.h"
#include "tests/download/historyinspector.h"
#include "tests/download/itemfixture.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A megabyte of UTF-8 in three-byte characters, as a site's og:title may be.
QString megabyteTitle()
{
    return QString((1 << 20) / 3, QChar(0x65e5));
}

} // namespace

// What a site's title becomes: a name of bounded length, cut without work
// that grows with the title, stored and shown cut.
class TestTitleNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
    }
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    void cutToUtf8Bytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("cut");
        QTest::newRow("fits") << "Harbour" << 7 << "Harbour";
        QTest::newRow("one byte too many") << "Harbour" << 6 << "Harbou";
        QTest::newRow("nothing may stay") << "Harbour" << 0 << "";
        QTest::newRow("empty") << "" << 10 << "";
        QTest::newRow("two-byte characters are not split") << utf8("\u00e9\u00e9\u00e9") << 5 << utf8("\u00e9\u00e9");
        QTest::newRow("three-byte characters are not split") << utf8("\u65e5\u65e5") << 5 << utf8("\u65e5");
        QTest::newRow("a surrogate pair goes whole") << utf8("a\U0001F600b") << 4 << "a";
        QTest::newRow("a surrogate pair that fits stays") << utf8("a\U0001F600b") << 5 << utf8("a\U0001F600");
        // toUtf8 writes an unpaired surrogate as one "?".
        QTest::newRow("unpaired surrogate counts one byte")
            << QStringLiteral("a") + QChar(0xd800) + QStringLiteral("bc") << 3 << QStringLiteral("a") + QChar(0xd800)
                                                                                 + QStringLiteral("b");
        QTest::newRow("mixed widths") << utf8("a\u00e9\u65e5\U0001F600z") << 10 << utf8("a\u00e9\u65e5\U0001F600");
    }

    void cutToUtf8Bytes()
    {
        QFETCH(QString, name);
        QFETCH(int, maxBytes);
        QFETCH(QString, cut);
        const QString result = ::cutToUtf8Bytes(name, maxBytes);
        QCOMPARE(result, cut);
        QVERIFY(result.toUtf8().size() <= maxBytes);
    }

    // A cut removing one character at a time and encoding the rest again each
    // time does hundreds of thousands of whole encodings of a megabyte title
    // (minutes); a linear one needs less than one. The bound allows a hundred,
    // and at least a second, so that only the growth decides, not the machine.
    void cutOfAMegabyteTitleNeedsNoMoreThanItsLength()
    {
        const QString title = megabyteTitle();
        QElapsedTimer timer;
        timer.start();
        const int encodedBytes = title.toUtf8().size();
        const qint64 oneEncodingNs = timer.nsecsElapsed();
        QVERIFY(encodedBytes > 1000000);

        timer.restart();
        const QString cut = ::cutToUtf8Bytes(title, maxFileNameBytes);
        const qint64 cutNs = timer.nsecsElapsed();
        QCOMPARE(cut, QString(maxFileNameBytes / 3, QChar(0x65e5)));
        const qint64 allowedNs = qMax(100 * oneEncodingNs, qint64(1000000000));
        QVERIFY2(cutNs <= allowedNs, qPrintable(QStringLiteral("the cut took %1 ms, one encoding %2 ms")
                                                     .arg(cutNs / 1e6)
                                                     .arg(oneEncodingNs / 1e6)));
    }

    // A page's megabyte og:title: the row's name and the history's hold
    // its first maxTitleLength characters, the file its first bytes.
    void megabyteTitleIsStoredShownAndSavedCut()
    {
        const QString title = megabyteTitle();
        MediaPages::PageInfo page;
        page.title = title;
        page.videoUrl = m_fx.site.clipUrl();
        m_fx.server.serveData("/long.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
        const QString url = m_fx.server.url("/long.html");
        const qint64 rowid = m_fx.history->addUrl(url);

        DLItemData item;
        item.setUrl(url, false);
        item.m_info->rowid = rowid;
        item.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        const QString name = title.left(maxTitleLength);
        QCOMPARE(item.m_info->name, name);
        item.saveProgress();
        QCOMPARE(HistoryInspector().row("url=?", {url}).value("name").toString(), name);

        QSignalSpy finished(&item, &DLItemData::downloadFinished);
        item.startDownloadAndShow();
        QVERIFY(finished.wait(ItemFixture::toolTimeoutMs));
        QCOMPARE(item.m_state, int(DL_Finished));
        const QString stem = QFileInfo(item.takeFileInfo()->finishfilename).completeBaseName();
        QVERIFY2(!stem.isEmpty() && name.startsWith(stem), qPrintable(stem));
        QVERIFY(stem.toUtf8().size() < maxFileNameBytes);
    }

    // A list and its entry named by a megabyte each: the entry's row keeps
    // the first maxTitleLength characters of both.
    void megabyteListAndEntryTitlesAreStoredCut()
    {
        const QString title = megabyteTitle();
        const QString listUrl = "https://www.youtube.com/channel/UClong";
        const QJsonObject entry{{"id", "e1"}, {"url", m_fx.server.url("/watch.html?e=1")}, {"title", title}};
        const QJsonObject list{{"_type", "playlist"}, {"title", title}, {"entries", QJsonArray{entry}}};
        const QString json = TestSandbox::makeFolder("playlist") + "/list.json";
        QVERIFY(TestFiles::write(json, QJsonDocument(list).toJson(QJsonDocument::Compact)));
        DriverFixture::installStandIn("#!/bin/sh\ncat '" + json.toUtf8() + "'\n");
        downloadOptions().AutoDL_Enabled = true;
        // The downloading list, still loading: it writes the entry's row and
        // starts nothing.
        DownloadQueue queue;
        m_fx.host->list = &queue;

        DLItemData item;
        item.setUrl(listUrl, true);
        item.m_info->rowid = m_fx.history->addUrl(listUrl);
        QSignalSpy removed(&item, &DLItemData::deleteDataItem);
        item.startAnalysis();
        QVERIFY(removed.wait(ItemFixture::toolTimeoutMs));
        QCOMPARE(m_fx.host->readded.size(), 1);
        const DLItemInfo &added = m_fx.host->readded.first();
        QCOMPARE(added.name, title.left(maxTitleLength));
        QCOMPARE(added.dlfolder, title.left(maxTitleLength));
        const QVariantMap row = HistoryInspector().row("url=?", {added.url});
        QCOMPARE(row.value("name").toString(), added.name);
        QCOMPARE(row.value("dlfolder").toString(), added.dlfolder);
    }

private:
    ItemFixture m_fx;
};

POMAREL_TEST_GUILESS_MAIN(TestTitleNames)
#include "test_titlenames.moc"
