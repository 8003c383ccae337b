#include "download/history/dbmanagerthread.h"
#include "download/history/dliteminfo.h"
#include "download/history/downloadhistory.h"
#include "services/settingsstore.h"
#include "tests/download/historyholder.h"
#include "tests/download/historyinspector.h"
#include "tests/download/recordinghost.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QFileInfo>
#include <QSignalSpy>

// The history's operations on a real data.db.
class TestDownloadHistory : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        static int round = 0;
        setSettingValue("DownloadTempFolder", TestSandbox::makeFolder(QStringLiteral("cache%1").arg(++round)));
        m_database = std::make_unique<DBManagerThread>();
        m_history = std::make_unique<DownloadHistory>(m_database.get());
    }
    void cleanup()
    {
        m_history.reset();
        m_database.reset();
    }

    void withoutADatabaseNothingIsWritten()
    {
        RecordingHistory none;
        QCOMPARE(none.addUrl("http://127.0.0.1/x"), qint64(0));
        none.removeUnfinished(DLItemInfo());
        none.removeFinished(0, QString(), QString());
        none.markFinished(DLItemInfo());
        QCOMPARE(none.statements, QStringList());
    }

    // An item writes its own row only: without one it writes nothing.
    void rowStatementsNeedTheItemsOwnRow()
    {
        RecordingHistory history;
        DLItemInfo info;
        info.url = "http://127.0.0.1/x";
        info.md5 = "md5-x";
        info.formatid = "18";
        history.saveProgress(info);
        history.saveChoice(info);
        history.saveFormat(info);
        QCOMPARE(history.statements, QStringList());
        info.rowid = 7;
        history.saveProgress(info);
        QCOMPARE(history.values.size(), 1);
        QCOMPARE(history.values.first().size(), 11);
        QCOMPARE(history.values.first().last(), QVariant(qint64(7)));
    }

    // The same link downloaded twice in the same quality: each download
    // keeps, finishes and loses its own row only.
    void twoDownloadsOfOneLinkKeepTheirOwnRows()
    {
        const QString url = "http://127.0.0.1/same";
        QList<DLItemInfo> downloads;
        for (const QString name : {"first", "second"}) {
            DLItemInfo info;
            info.url = url;
            info.rowid = m_history->addUrl(url);
            // A link waiting for its analysis has one row only.
            QCOMPARE(m_history->addUrl(url), info.rowid);
            info.isenabled = true;
            info.formatid = "18";
            info.md5 = "md5-same";
            m_history->saveChoice(info);
            info.name = name;
            info.finishfilename = "/saved/" + name + ".mp4";
            downloads << info;
        }
        QVERIFY(downloads.at(0).rowid > 0);
        QVERIFY(downloads.at(0).rowid != downloads.at(1).rowid);
        for (const DLItemInfo &info : qAsConst(downloads))
            m_history->markFinished(info);
        HistoryInspector file;
        QCOMPARE(file.column("select finishfilename from dldata where md5='md5-same' order by rowid"),
                 (QVariantList{"/saved/first.mp4", "/saved/second.mp4"}));

        const DLItemInfo &first = downloads.at(0);
        m_history->removeFinished(first.rowid, first.url, first.finishfilename);
        QCOMPARE(file.column("select name from dldata"), QVariantList{"second"});
        QCOMPARE(file.row("md5=?", {"md5-same"}).value("isfinished").toInt(), 1);
    }

    // A finished entry keeps the row number it was read with; after the
    // cache folder changed, that number in the new history is another
    // download's row, which stays.
    void finishedRemoveTakesOnlyTheRowItWasReadFrom_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("removed");
        QTest::newRow("the same download") << "http://127.0.0.1/b" << "/saved/b.mp4" << true;
        QTest::newRow("another link") << "http://127.0.0.1/a" << "/saved/b.mp4" << false;
        QTest::newRow("another file") << "http://127.0.0.1/b" << "/saved/a.mp4" << false;
    }
    void finishedRemoveTakesOnlyTheRowItWasReadFrom()
    {
        QFETCH(QString, url);
        QFETCH(QString, file);
        QFETCH(bool, removed);
        DLItemInfo info = analysedRow("http://127.0.0.1/b", "b");
        info.finishfilename = "/saved/b.mp4";
        m_history->markFinished(info);
        m_history->removeFinished(info.rowid, url, file);
        QCOMPARE(HistoryInspector().value("select count(*) from dldata").toInt(), removed ? 0 : 1);
    }

    // The link downloaded again in the quality of a finished download: the
    // new download's progress, saved when the program closes, and a No to the
    // restore question at the next start leave the finished row as it was.
    void finishedTwinOutlivesTheOthersExitAndANoToRestore()
    {
        const QString url = "http://127.0.0.1/same";
        DLItemInfo finished = analysedRow(url, "first copy");
        finished.finishfilename = "/saved/first copy.mp4";
        m_history->markFinished(finished);
        HistoryInspector file;
        const QVariantMap finishedRow = file.row("rowid=?", {finished.rowid});
        QCOMPARE(finishedRow.value("isfinished").toInt(), 1);

        DLItemInfo unfinished = analysedRow(url, "second copy");
        unfinished.progress = 4200;
        m_history->saveProgress(unfinished);
        QCOMPARE(file.row("rowid=?", {finished.rowid}), finishedRow);
        QCOMPARE(file.row("rowid=?", {unfinished.rowid}).value("progress").toInt(), 4200);
        QCOMPARE(file.row("rowid=?", {unfinished.rowid}).value("name").toString(), QStringLiteral("second copy"));
        // Not even its own download sets a finished row back, nor does its
        // removal from the downloading list take it.
        finished.progress = 100;
        m_history->saveProgress(finished);
        m_history->removeUnfinished(finished);
        QCOMPARE(file.row("rowid=?", {finished.rowid}), finishedRow);

        QList<int> questionCounts;
        QStringList delivered;
        DBManagerThread *database = m_database.get();
        connect(database, &DBManagerThread::checkwillLoad, this, [&questionCounts, database] {
            questionCounts << database->count();
            database->answerRestore(false);
        });
        connect(database, &DBManagerThread::updateloaditem, this, [&delivered, database] {
            delivered << database->row().name;
            database->takeRow();
        });
        QSignalSpy loaded(database, &QThread::finished);
        database->start();
        QVERIFY(loaded.wait(30000) || database->isFinished());
        QCOMPARE(questionCounts, QList<int>{1});
        QCOMPARE(delivered, QStringList{"first copy"});
        QCOMPARE(file.row("rowid=?", {finished.rowid}), finishedRow);
        QCOMPARE(file.value("select count(*) from dldata").toInt(), 1);
    }

    // The cached file of a finish goes only once the finish is in the
    // history: kept while another program holds it, at once without one.
    void cachedFileGoesOnceTheFinishIsWritten()
    {
        DLItemInfo info = analysedRow("http://127.0.0.1/cached", "cached");
        info.finishfilename = "/saved/cached.mp4";
        const QString cached = TestSandbox::makeFolder("work") + "/cached.mp4";
        QVERIFY(TestFiles::write(cached, "video"));
        HistoryHolder holder;
        QVERIFY(holder.hold(DBManagerThread::getDBPath()));
        m_history->markFinished(info, {cached});
        QVERIFY(QFileInfo::exists(cached));
        QCOMPARE(HistoryInspector().row("rowid=?", {info.rowid}).value("isfinished").toInt(), 0);

        holder.release();
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(cached), 30000);
        QCOMPARE(HistoryInspector().row("rowid=?", {info.rowid}).value("isfinished").toInt(), 1);

        QVERIFY(TestFiles::write(cached, "video"));
        DownloadHistory none;
        none.markFinished(info, {cached});
        QVERIFY(!QFileInfo::exists(cached));
    }

private:
    // A new row of url, analysed in format 18 and named name.
    DLItemInfo analysedRow(const QString &url, const QString &name)
    {
        DLItemInfo info;
        info.url = url;
        info.rowid = m_history->addUrl(url);
        info.isenabled = true;
        info.formatid = "18";
        info.md5 = "md5-same";
        m_history->saveChoice(info);
        info.name = name;
        return info;
    }

    std::unique_ptr<DBManagerThread> m_database;
    std::unique_ptr<DownloadHistory> m_history;
};

POMAREL_TEST_GUILESS_MAIN(TestDownloadHistory)
#include "test_downloadhistory.moc"
