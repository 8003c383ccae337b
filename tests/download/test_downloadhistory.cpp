#include "download/dbmanagerthread.h"
#include "download/dliteminfo.h"
#include "download/downloadhistory.h"
#include "services/settingsstore.h"
#include "tests/download/historyinspector.h"
#include "tests/download/recordinghost.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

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
        none.remove(0);
        none.markFinished(DLItemInfo());
        QCOMPARE(none.statements, QStringList());
    }

    void rowStatementNeedsALinkOrDigest()
    {
        RecordingHistory history;
        history.saveProgress(DLItemInfo());
        QCOMPARE(history.statements, QStringList());
        DLItemInfo info;
        info.url = "http://127.0.0.1/x";
        history.saveProgress(info);
        QCOMPARE(history.values.size(), 1);
        QCOMPARE(history.values.first().size(), 12);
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

        m_history->remove(downloads.at(0).rowid);
        QCOMPARE(file.column("select name from dldata"), QVariantList{"second"});
        QCOMPARE(file.row("md5=?", {"md5-same"}).value("isfinished").toInt(), 1);
    }

private:
    std::unique_ptr<DBManagerThread> m_database;
    std::unique_ptr<DownloadHistory> m_history;
};

POMAREL_TEST_GUILESS_MAIN(TestDownloadHistory)
#include "test_downloadhistory.moc"
