/*
 * Tests DBManagerThread both as the thread that runs the start-up load and as the object whose
 * addUrl and execSql write rows into data.db in the cache folder. init gives each test a fresh
 * cache folder; rows are seeded through the same kind of object, and the file is then checked with
 * HistoryInspector. HistoryHolder stands in for another program holding the file, so the tests can
 * follow changes kept while writing fails, the journal that keeps them, and their later writing in
 * order. LoadReceiver answers the load as the GUI does.
 */
#include "download/history/dbmanagerthread.h"
#include "download/history/downloadhistory.h"
#include "download/history/historyjournal.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "tests/download/catchupprobe.h"
#include "tests/download/historyholder.h"
#include "tests/download/historyinspector.h"
#include "tests/download/historysteps.h"
#include "tests/download/loadreceiver.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QStandardPaths>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

#include <csignal>

#include <sys/stat.h>

namespace {

// Writes a row straight through execSql rather than addUrl, with progress 700 and a finishfilename
// only when isfinished is "1": seedRow(h, "f1", "m1", "1") stores "f1.mp4", which loadDeliversRows
// expects back through finishfilename().
void seedRow(DBManagerThread &history, const QString &url, const QString &md5, const QString &isfinished,
             const QString &isenabled = "1", const QString &issubtitle = "0")
{
    history.execSql("INSERT INTO dldata (url,md5,isfinished,isenabled,issubtitle,progress,finishfilename) "
                    "values(?,?,?,?,?,'700',?)",
                    {url, md5, isfinished, isenabled, issubtitle, isfinished == "1" ? url + ".mp4" : QString()});
}

// Generous: SQLite's own busy wait took 10 s for each statement.
const qint64 momentMs = 3000;

// Where the program keeps what the history could not take yet.
QString journalFolder()
{
    // The generic config location plus Tovanix/history; the finish test expects no files there
    // once every kept change has been written.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tovanix/history";
}

// A program that keeps the finish of row (the history is held) and is
// killed while it waits.
bool keepFinishThenKill(qint64 row, const QString &finishFileName)
{
    // history_keeper sits next to this test binary and gets the row and the finish file name as
    // its two arguments.
    QProcess keeper;
    keeper.start(QCoreApplication::applicationDirPath() + "/history_keeper",
                 {QString::number(row), finishFileName});
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    // Polls in 100 ms steps until a whole first line has arrived, the keeper has ended, or 30 s
    // have passed.
    while (!output.contains('\n') && !deadline.hasExpired() && keeper.state() != QProcess::NotRunning) {
        keeper.waitForReadyRead(100);
        output += keeper.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(keeper.processId()), SIGKILL);
    keeper.waitForFinished(10000);
    // True only when the first line reports one kept change; a timeout or an early exit leaves
    // other output.
    return output.startsWith("kept 1");
}

} // namespace

using namespace HistorySteps;

class TestDBManagerThread : public QObject
{
    Q_OBJECT

private slots:
    // Each test function, and each data row, gets its own numbered cache folder, so every test
    // starts with no data.db. The counter is static because init runs again before each of them.
    void init()
    {
        static int folders = 0;
        setSettingValue("DownloadTempFolder", TestSandbox::makeFolder(QStringLiteral("cache%1").arg(++folders)));
    }

    // A missing data.db is created with the dldata table. With no rows, the load asks no question
    // and delivers nothing.
    void newFileGetsTheTableAndLoadsNothing()
    {
        DBManagerThread history;
        LoadReceiver receiver(history, true);
        QVERIFY(LoadReceiver::runLoad(history));
        QCOMPARE(receiver.questions, 0);
        QCOMPARE(receiver.rows.size(), 0);

        HistoryInspector file;
        // The schema text is compared exactly, so any change to the CREATE statement, even in
        // spacing, must also change this string.
        QCOMPARE(file.value("select sql from sqlite_master where type='table' and name='dldata'").toString(),
                 QStringLiteral(
                     "CREATE TABLE dldata (autoid int auto_increment primary key, url varchar(2048), "
                     "formatid varchar(32),frame varchar(32),name varchar(1024),dlfolder varchar(1024),"
                     "savepath varchar(1024),convertformat varchar(64),issubtitle int,subtitlelang varchar(64),"
                     "progress int,isfinished int,isenabled int,md5 varchar(64),finishfilename varchar(2048),"
                     "thumb varchar(1024),duration varchar(64),size varchar(64),extformat varchar(64))"));
        // In WAL mode, readers such as HistoryInspector can look in while another connection
        // writes.
        QCOMPARE(file.value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    }

    void addUrlInsertsOneUnanalysedRowPerLink()
    {
        DBManagerThread history;
        history.addUrl("http://127.0.0.1/a");
        history.addUrl("http://127.0.0.1/a");
        HistoryInspector file;
        // Two calls for one unanalysed url leave a single row, with isfinished, issubtitle and
        // progress all 0 and md5 empty, which reads as 000[].
        QCOMPARE(file.value("select count(*) from dldata where url='http://127.0.0.1/a'").toInt(), 1);
        QCOMPARE(file.value("select isfinished||issubtitle||progress||'['||md5||']' from dldata").toString(),
                 QStringLiteral("000[]"));

        // Once the row has an md5 it is analysed, so the next addUrl for the same link inserts a
        // second row instead of reusing it.
        history.execSql("UPDATE dldata set md5=? WHERE url=?", {"abc", "http://127.0.0.1/a"});
        history.addUrl("http://127.0.0.1/a");
        QCOMPARE(file.value("select count(*) from dldata where url='http://127.0.0.1/a'").toInt(), 2);
    }

    // Two items on one row would write, finish and delete each other's download.
    void addUrlHandsOutNoRowThatIsHeldOrFinished()
    {
        DBManagerThread history;
        const QString url = "http://127.0.0.1/b";
        const qint64 held = history.addUrl(url);
        // The second argument lists rows already handed to other items. addUrl must pass over them
        // even when they match, so it inserts a newer row.
        const qint64 second = history.addUrl(url, {held});
        QVERIFY(second > held);
        // Asking again with the same exclusion returns the same free row rather than inserting a
        // third.
        QCOMPARE(history.addUrl(url, {held}), second);
        const qint64 third = history.addUrl(url, {held, second});
        QVERIFY(third > second);
        // A finished row whose md5 stayed empty waits for no analysis.
        history.execSql("UPDATE dldata set isfinished='1'");
        // With all three rows finished, a call without exclusions still inserts a fourth row.
        QVERIFY(history.addUrl(url) > third);
        HistoryInspector file;
        // Only the three earlier rows are finished; the new fourth one is not.
        QCOMPARE(file.value("select count(*) from dldata where isfinished='1'").toInt(), 3);
    }

    void valuesAreStoredIntact_data()
    {
        // Titles with quotes, percent signs and a semicolon. Stored through bound values, they
        // must come back unchanged and change no other column or row.
        QTest::addColumn<QString>("title");
        QTest::newRow("apostrophe") << QStringLiteral("Rock 'n' Roll");
        QTest::newRow("breaks out of quotes") << QStringLiteral("x', isfinished='1");
        QTest::newRow("quote and percent") << QStringLiteral("say \"hi\" %1 %2 100%");
        QTest::newRow("statement end") << QStringLiteral("a'; DELETE FROM dldata; --");
    }
    void valuesAreStoredIntact()
    {
        QFETCH(QString, title);
        DBManagerThread history;
        // The url carries a quote and the title as well, so the bound url is tested along with the
        // name.
        const QString url = "http://127.0.0.1/v?id=1&t='" + title;
        history.addUrl("http://127.0.0.1/other");
        history.addUrl(url);
        // The md5='' condition picks only the unanalysed row of url; the other link's row must
        // keep a null name.
        history.execSql("UPDATE dldata set name=?,md5=? where url=? and md5=''", {title, "m1", url});

        HistoryInspector file;
        QCOMPARE(file.value("select count(*) from dldata").toInt(), 2);
        QCOMPARE(file.value("select name from dldata where md5='m1'").toString(), title);
        QCOMPARE(file.value("select url from dldata where md5='m1'").toString(), url);
        // isfinished stays 0: the title's own isfinished='1' text never runs as SQL.
        QCOMPARE(file.value("select isfinished from dldata where md5='m1'").toInt(), 0);
        QCOMPARE(file.value("select count(*) from dldata where url='http://127.0.0.1/other' and name is null").toInt(),
                 1);
    }

    void historyIsTheUsersAlone()
    {
        DBManagerThread history;
        history.addUrl("http://127.0.0.1/a");
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(DBManagerThread::getDBPath()).constData(), &info), 0);
        // Only the owner may read and write the file (0600); group and others get no bits.
        QCOMPARE(int(info.st_mode & 0777), 0600);
    }

    // A cache folder chosen but not there yet (a new stick, a removed folder)
    // is made for the user alone before the history opens in it, and the
    // first row is there at the next start.
    void missingCacheFolderIsMadeBeforeTheHistoryOpens()
    {
        // The folder lies two levels below a fresh one, so both levels must be made before the
        // file opens.
        const QString folder = TestSandbox::makeFolder("stick") + "/Pomarel cache/new";
        setSettingValue("DownloadTempFolder", folder);
        {
            DBManagerThread history;
            QSignalSpy unavailable(&history, &DBManagerThread::historyUnavailable);
            // A positive rowid shows that the insert reached the file; a kept insert yields a
            // negative one, as later tests show.
            QVERIFY(history.addUrl("http://127.0.0.1/first") > 0);
            QCOMPARE(unavailable.count(), 0);
        }
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The folder that was made is for the owner alone (0700).
        QCOMPARE(int(info.st_mode & 0777), 0700);

        // A second object reads the same file, so the row written by the first one shows in its
        // load.
        DBManagerThread next;
        LoadReceiver receiver(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        QCOMPARE(receiver.rows.size(), 1);
        QCOMPARE(receiver.rows.first().url, QStringLiteral("http://127.0.0.1/first"));
    }

    // A cache folder that cannot be made (a stick pulled out): the history
    // says it is not there, with SQLite's reason, and keeps every change
    // until the folder is back, as it keeps one the file cannot take.
    void historyThatCannotOpenSaysSoAndKeepsTheChanges()
    {
        // A plain file where a folder of the path should be makes the cache folder impossible to
        // create.
        const QString plainFile = TestSandbox::makeFolder("blocked") + "/a file";
        QVERIFY(TestFiles::write(plainFile, "not a folder"));
        setSettingValue("DownloadTempFolder", plainFile + "/cache");
        DBManagerThread history;
        QSignalSpy unavailable(&history, &DBManagerThread::historyUnavailable);
        QSignalSpy failed(&history, &DBManagerThread::historyWriteFailed);
        // With no file, the insert is kept and addUrl returns a negative, provisional rowid.
        const qint64 lost = history.addUrl("http://127.0.0.1/lost");
        QVERIFY(lost < 0);
        QCOMPARE(unavailable.count(), 1);
        // historyUnavailable carries the data.db path and a non-empty reason.
        QCOMPARE(unavailable.first().at(0).toString(), plainFile + "/cache/data.db");
        QVERIFY(!unavailable.first().at(1).toString().isEmpty());
        QCOMPARE(failed.count(), 1);

        // The provisional rowid can be used in later statements. Together with the insert, this
        // makes two kept changes.
        history.execSql("UPDATE dldata set name='x' WHERE rowid=?", {lost});
        QCOMPARE(history.keptChanges(), 2);
        LoadReceiver receiver(history, true);
        QVERIFY(LoadReceiver::runLoad(history));
        // The load meets the missing folder again, says so a second time and delivers no row.
        QTRY_COMPARE(unavailable.count(), 2);
        QCOMPARE(receiver.rows.size(), 0);
        // The plain file is never removed or replaced to make room for the folder.
        QVERIFY(QFileInfo(plainFile).isFile());

        QVERIFY(QFile::remove(plainFile));
        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        // Once the file is gone the folder can be made. The retry writes both kept changes in
        // order, and the update reaches the inserted row, giving url plus name x.
        QCOMPARE(HistoryInspector().column("select url||name from dldata"), QVariantList{"http://127.0.0.1/lostx"});
    }

    void unreadableHistoryIsKeptAsideAndANewOneStarts_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("cut short") << "truncated";
    }

    void unreadableHistoryIsKeptAsideAndANewOneStarts()
    {
        QFETCH(QString, damage);
        const QString path = DBManagerThread::getDBPath();
        if (damage == "garbage") {
            // 5000 bytes of x carry no SQLite header.
            QVERIFY(TestFiles::write(path, QByteArray(5000, 'x')));
        } else {
            {
                DBManagerThread seeding;
                // Rows with md5 values of growing length, up to 199 characters, make the file span
                // several pages before it is halved.
                for (int i = 0; i < 200; ++i)
                    seedRow(seeding, QStringLiteral("http://127.0.0.1/%1").arg(i), QString(i, 'm'), "1");
                // TRUNCATE copies the WAL into data.db and empties it, so the halving below cuts
                // committed rows rather than a log.
                seeding.execSql("PRAGMA wal_checkpoint(TRUNCATE)");
            }
            QFile file(path);
            QVERIFY(file.resize(file.size() / 2));
        }
        // The damaged bytes are kept to compare with the copy set aside.
        const QByteArray damaged = TestFiles::read(path);

        DBManagerThread history;
        QSignalSpy unreadable(&history, &DBManagerThread::historyUnreadable);
        LoadReceiver receiver(history, true);
        // The debug message announcing the new history is required: QTest fails the test if an
        // ignored message never appears.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("is unreadable .* and a new history started"));
        QVERIFY(LoadReceiver::runLoad(history));

        QCOMPARE(unreadable.count(), 1);
        const QString aside = unreadable.first().first().toString();
        // The damaged file is kept byte for byte beside data.db, under the .unreadable- suffix.
        QVERIFY(aside.startsWith(path + ".unreadable-"));
        QCOMPARE(TestFiles::read(aside), damaged);
        history.addUrl("http://127.0.0.1/after");
        HistoryInspector file;
        // The new history holds only the row added after the load.
        QCOMPARE(file.value("select count(*) from dldata").toInt(), 1);
    }

    // Each thread keeps its connection between statements; a statement still
    // lands in the data.db of the cache folder set now, also after the file
    // was removed or set aside under it.
    void statementsReachTheCurrentHistoryFile()
    {
        const QString first = getSettingValue("DownloadTempFolder");
        const QString second = TestSandbox::makeFolder("cache-second");
        DBManagerThread history;
        history.addUrl("http://127.0.0.1/a");
        // The folder changes between statements, so the same object must reach each folder's own
        // data.db rather than keep writing to the file it first opened.
        setSettingValue("DownloadTempFolder", second);
        history.addUrl("http://127.0.0.1/b");
        setSettingValue("DownloadTempFolder", first);
        // Back at the first folder, the update finds the row added there; b went to the second
        // folder.
        history.execSql("UPDATE dldata set name=? where url=?", {"first", "http://127.0.0.1/a"});
        QCOMPARE(HistoryInspector().column("select url||name from dldata"), QVariantList{"http://127.0.0.1/afirst"});

        // data.db and its WAL and shared-memory files are removed under the open connection. The
        // next statement must make a new file at the path.
        for (const char *file : {"", "-wal", "-shm"})
            QFile::remove(DBManagerThread::getDBPath() + file);
        history.addUrl("http://127.0.0.1/c");
        QCOMPARE(HistoryInspector().column("select url from dldata"), QVariantList{"http://127.0.0.1/c"});

        // An open descriptor follows a renamed file, yet the statement must land in a new data.db
        // at the old path.
        QVERIFY(QFile::rename(DBManagerThread::getDBPath(), DBManagerThread::getDBPath() + ".aside"));
        history.addUrl("http://127.0.0.1/d");
        QCOMPARE(HistoryInspector().column("select url from dldata"), QVariantList{"http://127.0.0.1/d"});

        setSettingValue("DownloadTempFolder", second);
        // The second folder's file kept only b through all of this.
        QCOMPARE(HistoryInspector().column("select url from dldata"), QVariantList{"http://127.0.0.1/b"});
    }

    // The GUI thread and another thread write at once, each through its own
    // connection: every row and every change lands.
    void statementsOfTwoThreadsAllLand()
    {
        DBManagerThread history;
        const int rows = 150;
        // Each writer adds 150 links and names each with its prefix; the md5='' condition keeps
        // each update on the row just added.
        const auto writeRows = [&history, rows](const QString &prefix) {
            for (int i = 0; i < rows; ++i) {
                const QString url = QStringLiteral("http://127.0.0.1/%1/%2").arg(prefix).arg(i);
                history.addUrl(url);
                history.execSql("UPDATE dldata set name=? where url=? and md5=''", {prefix, url});
            }
        };
        // QThread::create runs the lambda on a new thread while the GUI thread runs the same
        // writes, so the two connections contend for the file.
        std::unique_ptr<QThread> other(QThread::create(writeRows, QStringLiteral("other")));
        other->start();
        writeRows(QStringLiteral("gui"));
        QVERIFY(other->wait(60000));

        HistoryInspector file;
        QCOMPARE(file.value("select count(*) from dldata where name='gui'").toInt(), rows);
        QCOMPARE(file.value("select count(*) from dldata where name='other'").toInt(), rows);
        // 300 rows in all: no insert or update was lost to the other thread's lock.
        QCOMPARE(file.value("select count(*) from dldata").toInt(), 2 * rows);
    }

    void failingStatementIsLogged()
    {
        DBManagerThread history;
        // The failure must be logged as a debug message naming the missing table; QTest fails the
        // test if it never appears.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("history statement failed: .*nosuchtable"));
        history.execSql("UPDATE nosuchtable set x=?", {"1"});
    }

    void failingStatementChangesNothing()
    {
        DBManagerThread history;
        history.addUrl("http://127.0.0.1/a");
        history.execSql("UPDATE nosuchtable set x=?", {"1"});
        // A syntax error: the statement ends in WHERE.
        history.execSql("UPDATE dldata set name=? where", {"broken"});
        HistoryInspector file;
        // The single row keeps a null name after both failures.
        QCOMPARE(file.value("select count(*) from dldata where name is null").toInt(), 1);
    }

    void loadDeliversRows_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QStringList>("expectedUrls");
        // With keep true, the unfinished rows come back too, in rowid order; with false, only the
        // finished ones come back.
        QTest::newRow("restore unfinished") << true << QStringList{"u1", "f1", "u2", "f2"};
        QTest::newRow("drop unfinished") << false << QStringList{"f1", "f2"};
    }
    void loadDeliversRows()
    {
        QFETCH(bool, keep);
        QFETCH(QStringList, expectedUrls);
        DBManagerThread history;
        // u1 is unanalysed, disabled and has issubtitle 2; f1 is finished, disabled and has
        // subtitles; u2 and f2 are plain.
        seedRow(history, "u1", "", "0", "0", "2");
        seedRow(history, "f1", "m1", "1", "0", "1");
        seedRow(history, "u2", "m2", "0");
        seedRow(history, "f2", "m3", "1");

        LoadReceiver receiver(history, keep);
        QVERIFY(LoadReceiver::runLoad(history));
        // There are unfinished rows, so the question is asked exactly once.
        QCOMPARE(receiver.questions, 1);
        QStringList urls;
        for (const DLItemInfo &row : qAsConst(receiver.rows)) {
            urls << row.url;
            // Every delivered row comes enabled with the seeded progress of 700, whatever its
            // isenabled was; the finish name arrives through finishfilename(), not in the row.
            QVERIFY(row.isenabled);
            QCOMPARE(row.progress, 700);
            QVERIFY(row.finishfilename.isEmpty());
        }
        QCOMPARE(urls, expectedUrls);
        QList<int> counts;
        // delivered() counts the rows handed out so far: 1, 2, 3, 4 when four rows come.
        for (int i = 1; i <= expectedUrls.size(); ++i)
            counts << i;
        QCOMPARE(receiver.deliveredCounts, counts);
        // count() holds the total of rows to deliver at every row.
        for (int total : qAsConst(receiver.totals))
            QCOMPARE(total, expectedUrls.size());

        // f1's position differs between the two data rows, so it is found by url.
        const int f1 = urls.indexOf("f1");
        QCOMPARE(receiver.finishedFlags.at(f1), 1);
        QCOMPARE(receiver.finishedNames.at(f1), QStringLiteral("f1.mp4"));
        QVERIFY(receiver.rows.at(f1).issubtitle);
        if (keep) {
            QCOMPARE(receiver.finishedFlags.at(0), 0);
            QVERIFY2(!receiver.rows.at(0).issubtitle, "an issubtitle of 2 is not a wish for subtitles");
        } else {
            // Answering No deletes every unfinished row from the file.
            QCOMPARE(HistoryInspector().value("select count(*) from dldata where isfinished='0'").toInt(), 0);
        }
    }

    // The page may add links while the history loads; that must neither hang
    // nor lose the statement.
    void statementsDuringTheLoadDoNotWait()
    {
        DBManagerThread history;
        for (int i = 0; i < 3; ++i)
            seedRow(history, QStringLiteral("f%1").arg(i), QStringLiteral("m%1").arg(i), "1");
        seedRow(history, "u", "", "0");

        LoadReceiver receiver(history, true);
        int added = 0;
        // Each take adds a link and names the row just taken while the load thread still waits for
        // takeRow.
        receiver.beforeTaking = [&] {
            history.addUrl(QStringLiteral("http://127.0.0.1/new%1").arg(++added));
            history.execSql("UPDATE dldata set name=? where url=?", {"seen", receiver.rows.last().url});
        };
        QVERIFY(LoadReceiver::runLoad(history));
        // Only the four seeded rows come; none of the links added meanwhile joins this load.
        QCOMPARE(receiver.rows.size(), 4);
        HistoryInspector file;
        // All four links and all four names landed, so statements from the GUI thread during the
        // load neither blocked nor were dropped.
        QCOMPARE(file.value("select count(*) from dldata where url like 'http://127.0.0.1/new%'").toInt(), 4);
        QCOMPARE(file.value("select count(*) from dldata where name='seen'").toInt(), 4);
    }

    // Another program holds a write transaction: the window's statements
    // give up at once, are kept in order and written once it lets go; a
    // link added meanwhile is known by a provisional row until then.
    void changesMeetingAHeldHistoryAreWrittenInOrderOnceFree()
    {
        DBManagerThread history;
        QSignalSpy failed(&history, &DBManagerThread::historyWriteFailed);
        QSignalSpy resumed(&history, &DBManagerThread::historyWritesResumed);
        const qint64 first = history.addUrl("http://127.0.0.1/first");
        HistoryHolder holder;
        // From here on, the holder keeps a write transaction open on data.db.
        QVERIFY(holder.hold(DBManagerThread::getDBPath()));

        QElapsedTimer held;
        held.start();
        // Four statements in a row must all return within momentMs instead of waiting out a busy
        // timeout.
        history.execSql("UPDATE dldata set name=? WHERE rowid=?", {"older", first});
        // The added link gets a provisional, negative rowid, which the last update then uses.
        const qint64 added = history.addUrl("http://127.0.0.1/added", {first});
        history.execSql("UPDATE dldata set name=? WHERE rowid=?", {"newer", first});
        history.execSql("UPDATE dldata set name=?,isfinished='1' WHERE rowid=?", {"added", added});
        QVERIFY2(held.elapsed() < momentMs, qPrintable(QString::number(held.elapsed())));
        QVERIFY(added < 0);
        QCOMPARE(history.keptChanges(), 4);
        // historyWriteFailed fires once for this run of kept changes, carrying SQLite's message.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("database is locked"));
        HistoryInspector file;
        // Nothing reached the file while it was held.
        QCOMPARE(file.value("select count(*) from dldata where name is not null").toInt(), 0);

        holder.release();
        // After the release the kept changes are retried without any call from the test. "newer"
        // ends up over "older", so the order was kept.
        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        QCOMPARE(file.value("select name from dldata where rowid=?", {first}).toString(), QStringLiteral("newer"));
        QCOMPARE(file.column("select url||name||isfinished from dldata where rowid != ?", {first}),
                 QVariantList{"http://127.0.0.1/addedadded1"});
        // historyWritesResumed fires once writing works again.
        QTRY_COMPARE(resumed.count(), 1);
        // The provisional row stands for the written one from now on.
        history.execSql("UPDATE dldata set size=? WHERE rowid=?", {"9 M", added});
        QCOMPARE(file.value("select size from dldata where url='http://127.0.0.1/added'").toString(),
                 QStringLiteral("9 M"));
    }

    void changesStillKeptAtTheEndAreWrittenOnceMore()
    {
        qint64 row = 0;
        {
            DBManagerThread history;
            row = history.addUrl("http://127.0.0.1/last");
            HistoryHolder holder;
            QVERIFY(holder.hold(DBManagerThread::getDBPath()));
            history.execSql("UPDATE dldata set isfinished='1' WHERE rowid=?", {row});
            // Kept because the file is held. The holder is released only just before the object
            // ends, so the end itself must write the change once more, as the read after the scope
            // shows.
            QCOMPARE(history.keptChanges(), 1);
            holder.release();
        }
        QCOMPARE(HistoryInspector().value("select isfinished from dldata where rowid=?", {row}).toInt(), 1);
    }

    void readOnlyHistoryKeepsTheChangeUntilWritable()
    {
        qint64 row = 0;
        {
            DBManagerThread seeding;
            row = seeding.addUrl("http://127.0.0.1/ro");
        }
        const QString path = DBManagerThread::getDBPath();
        // Making the file read-only may not take effect, for example for root, which ignores
        // permission bits; then the test is skipped.
        if (!TestFiles::setReadOnly(path, true))
            QSKIP("this file system cannot make the history read-only for this user");
        DBManagerThread history;
        QSignalSpy failed(&history, &DBManagerThread::historyWriteFailed);
        history.execSql("UPDATE dldata set isfinished='1' WHERE rowid=?", {row});
        // Read before the file is made writable again, since a retry could take the change at once
        // afterwards.
        const int kept = history.keptChanges();
        QVERIFY(TestFiles::setReadOnly(path, false));
        QCOMPARE(kept, 1);
        QCOMPARE(failed.count(), 1);
        // Once writable, the kept change is written without any further call.
        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        QCOMPARE(HistoryInspector().value("select isfinished from dldata where rowid=?", {row}).toInt(), 1);
    }

    // An older table gets the columns it lacks, every row kept; held by
    // another program, once it lets go.
    void olderTableGetsTheMissingColumn_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("free") << false;
        QTest::newRow("held") << true;
    }
    void olderTableGetsTheMissingColumn()
    {
        QFETCH(bool, held);
        // Writes an older history; as the expected rows show, f1 and f2 are finished and u1 is
        // running, with no extformat value.
        QVERIFY(HistoryHolder::writeOlderHistory(DBManagerThread::getDBPath()));
        HistoryHolder holder;
        if (held)
            QVERIFY(holder.hold(DBManagerThread::getDBPath()));
        DBManagerThread history;
        // The update names extformat, so it can only run once the missing column exists; while the
        // file is held, it is kept.
        history.execSql("UPDATE dldata set extformat=?,isfinished='1' WHERE url=?", {"mp4", "u1"});
        QCOMPARE(history.keptChanges(), held ? 1 : 0);
        holder.release();
        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        HistoryInspector file;
        // Every older row is kept; only u1 gained extformat and isfinished 1.
        QCOMPARE(file.column("select url||name||isfinished||ifnull(extformat,'-') from dldata order by rowid"),
                 (QVariantList{"f1done one1-", "f2done two1-", "u1running1mp4"}));
    }

    // At start another program holds an older history: the load lists its
    // rows at once on its own thread; the "No" waits with the trouble said,
    // and lands once the file is free.
    void loadHeldByAnotherProgramListsAtOnce()
    {
        QVERIFY(HistoryHolder::writeOlderHistory(DBManagerThread::getDBPath()));
        HistoryHolder holder;
        QVERIFY(holder.hold(DBManagerThread::getDBPath()));
        DBManagerThread history;
        QSignalSpy failed(&history, &DBManagerThread::historyWriteFailed);
        QSignalSpy resumed(&history, &DBManagerThread::historyWritesResumed);
        // Answers No, which removes the unfinished rows.
        LoadReceiver receiver(history, false);
        // The load reads while the file is held and ends without waiting for it.
        QVERIFY(LoadReceiver::runLoad(history));
        const int keptWhileHeld = history.keptChanges();
        holder.release();
        // The finished rows are delivered; u1 is not, because the answer was No.
        QCOMPARE(receiver.deliveredUrls(), (QStringList{"f1", "f2"}));
        QVERIFY(failed.count() > 0);
        // The No's removal of u1 is the one kept change.
        QCOMPARE(keptWhileHeld, 1);

        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        QTRY_COMPARE(resumed.count(), 1);
        QCOMPARE(HistoryInspector().column("select url from dldata order by rowid"), (QVariantList{"f1", "f2"}));
    }

    // The question covers the rows of earlier runs, however long the file
    // is held; a link added meanwhile is the window's already.
    void loadHeldForReadsTooAsksOnceFree()
    {
        QVERIFY(HistoryHolder::writeOlderHistory(DBManagerThread::getDBPath()));
        HistoryHolder holder;
        // The second argument makes the holder block reads as well, so the load cannot even list
        // rows until the release.
        QVERIFY(holder.hold(DBManagerThread::getDBPath(), true));
        DBManagerThread history;
        QSignalSpy failed(&history, &DBManagerThread::historyWriteFailed);
        LoadReceiver receiver(history, false);
        QSignalSpy finished(&history, &QThread::finished);
        // Started directly so the test can act while the load waits.
        history.start();
        // Waits until the load has met the held file and said so.
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() > 0, 30000);
        // A link pasted meanwhile is kept, with a negative rowid.
        QVERIFY(history.addUrl("pasted") < 0);

        holder.release();
        QVERIFY(finished.wait(30000) || history.isFinished());
        // Once the file is free the load asks once, about the rows of earlier runs only.
        QCOMPARE(receiver.questions, 1);
        QStringList urls;
        for (const DLItemInfo &row : qAsConst(receiver.rows))
            urls << row.url;
        QCOMPARE(urls, (QStringList{"f1", "f2"}));
        QTRY_COMPARE(history.keptChanges(), 0);
        // pasted survives the No: it belongs to this window, not to an earlier run.
        QCOMPARE(HistoryInspector().column("select url from dldata order by rowid"),
                 (QVariantList{"f1", "f2", "pasted"}));
    }

    // A finish that the history could not take outlives the program, ended or
    // killed: at the next start the download is told as finished, is not
    // asked about, and a "No" leaves it, also while the file is still held.
    void finishKeptAtTheEndOutlivesTheProgram_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<bool>("heldAtNextStart");
        QTest::newRow("ended, free at the next start") << false << false;
        QTest::newRow("ended, still held at the next start") << false << true;
        QTest::newRow("killed, free at the next start") << true << false;
        QTest::newRow("killed, still held at the next start") << true << true;
    }
    void finishKeptAtTheEndOutlivesTheProgram()
    {
        QFETCH(bool, killed);
        QFETCH(bool, heldAtNextStart);
        // A path never created on disk; the history only stores it.
        const QString savedFile = "/saved/Saved.mp4";
        qint64 saved = 0;
        {
            DBManagerThread seeding;
            saved = seeding.addUrl("http://127.0.0.1/saved");
            // A second, unfinished row that the No must remove.
            seedRow(seeding, "http://127.0.0.1/failed", "m-failed", "0");
        }
        HistoryHolder holder;
        QVERIFY(holder.hold(DBManagerThread::getDBPath()));
        if (killed) {
            // Killed case: another process keeps the finish and is killed before it ends.
            QVERIFY(keepFinishThenKill(saved, savedFile));
        } else {
            DBManagerThread history;
            DLItemInfo info;
            info.rowid = saved;
            info.finishfilename = savedFile;
            // Ended case: the finish is kept, and the object ends while the file is still held.
            DownloadHistory(&history).markFinished(info);
            QCOMPARE(history.keptChanges(), 1);
            // The end warns that kept changes could not be written; the warning is required.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("changes of the download history .* could not be "
                                                                  "written"));
        }
        if (!heldAtNextStart)
            holder.release();

        DBManagerThread next;
        LoadReceiver receiver(next, false);
        QVERIFY(LoadReceiver::runLoad(next));
        // count() at the question is 1: only the failed row is asked about, because the kept
        // finish makes saved finished.
        QCOMPARE(receiver.askedCounts, QList<int>{1});
        QCOMPARE(receiver.rows.size(), 1);
        QCOMPARE(receiver.rows.first().url, QStringLiteral("http://127.0.0.1/saved"));
        QCOMPARE(receiver.finishedFlags, QList<int>{1});
        // The finish is listed from the kept changes even while the file is still held.
        QCOMPARE(receiver.finishedNames, QStringList{savedFile});

        holder.release();
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        QCOMPARE(HistoryInspector().column("select url||isfinished||finishfilename from dldata"),
                 QVariantList{"http://127.0.0.1/saved1" + savedFile});
        // Once everything is written, the journal folder holds no files.
        QCOMPARE(QDir(journalFolder()).entryList(QDir::Files), QStringList());
    }

    // The history of the cache folder chosen now takes its changes at once,
    // whatever keeps the old folder's history from taking its own; the
    // trouble is said until the old one takes them too.
    void oneHistoryNeverWaitsBehindAnother_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("held by another program") << false;
        QTest::newRow("read-only") << true;
    }
    void oneHistoryNeverWaitsBehindAnother()
    {
        QFETCH(bool, readOnly);
        const QString oldFolder = getSettingValue("DownloadTempFolder");
        qint64 oldRow = 0;
        {
            DBManagerThread seeding;
            oldRow = seeding.addUrl("http://127.0.0.1/old");
        }
        const QString oldPath = DBManagerThread::getDBPath();
        HistoryHolder holder;
        if (readOnly && !TestFiles::setReadOnly(oldPath, true))
            QSKIP("this file system cannot make the history read-only for this user");
        if (!readOnly)
            QVERIFY(holder.hold(oldPath));
        DBManagerThread history;
        QSignalSpy resumed(&history, &DBManagerThread::historyWritesResumed);
        // This change is meant for the old file, which is held or read-only, so it is kept.
        history.execSql("UPDATE dldata set name=? WHERE rowid=?", {"kept", oldRow});

        setSettingValue("DownloadTempFolder", TestSandbox::makeFolder("healthy"));
        // The new folder's file takes the insert at once, giving a positive rowid.
        const qint64 added = history.addUrl("http://127.0.0.1/new");
        history.execSql("UPDATE dldata set name=? WHERE rowid=?", {"written", added});
        const QVariantList newRows = HistoryInspector().column("select url||name from dldata");
        const int kept = history.keptChanges();
        // Read before the release: the retry may take the changes at once after it.
        const int resumedWhileHeld = resumed.count();
        if (readOnly)
            QVERIFY(TestFiles::setReadOnly(oldPath, false));
        holder.release();
        QVERIFY(added > 0);
        QCOMPARE(newRows, QVariantList{"http://127.0.0.1/newwritten"});
        // Only the old folder's change stays kept; the new folder's two statements were written.
        QCOMPARE(kept, 1);
        // No resume was said while the old file still could not take its change.
        QCOMPARE(resumedWhileHeld, 0);

        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        QTRY_COMPARE(resumed.count(), 1);
        setSettingValue("DownloadTempFolder", oldFolder);
        // The old file got its change once it could take it.
        QCOMPARE(HistoryInspector().column("select url||name from dldata"), QVariantList{"http://127.0.0.1/oldkept"});
    }

    // A read-only history at start, of this version or an older one: the
    // load ends, the "No" leaves out the rows asked about, and their removal,
    // like a link pasted meanwhile, lands once the file is writable.
    void readOnlyHistoryAtStartLoadsAndRemovesOnceWritable_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<QStringList>("finishedUrls");
        // This version seeds an unfinished u and a finished f; the older version has
        // writeOlderHistory's rows.
        QTest::newRow("this version") << false << QStringList{"f"};
        QTest::newRow("older version") << true << QStringList{"f1", "f2"};
    }
    void readOnlyHistoryAtStartLoadsAndRemovesOnceWritable()
    {
        QFETCH(bool, older);
        QFETCH(QStringList, finishedUrls);
        const QString path = DBManagerThread::getDBPath();
        if (older) {
            QVERIFY(HistoryHolder::writeOlderHistory(path));
        } else {
            DBManagerThread seeding;
            seedRow(seeding, "u", "", "0");
            seedRow(seeding, "f", "m1", "1");
        }
        if (!TestFiles::setReadOnly(path, true))
            QSKIP("this file system cannot make the history read-only for this user");
        DBManagerThread history;
        LoadReceiver receiver(history, false);
        const bool loaded = LoadReceiver::runLoad(history);
        // A link pasted after the load, while the file is read-only, is kept with a negative
        // rowid.
        const qint64 pasted = history.addUrl("http://127.0.0.1/pasted");
        const int kept = history.keptChanges();
        QVERIFY(TestFiles::setReadOnly(path, false));
        QVERIFY(loaded);
        // The question covers a single unfinished row in both cases.
        QCOMPARE(receiver.askedCounts, QList<int>{1});
        QStringList urls;
        for (const DLItemInfo &row : qAsConst(receiver.rows))
            urls << row.url;
        QCOMPARE(urls, finishedUrls);
        QVERIFY(pasted < 0);
        // Two changes are kept: the No's removal and the paste.
        QCOMPARE(kept, 2);

        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        QVariantList expected;
        for (const QString &url : finishedUrls + QStringList{"http://127.0.0.1/pasted"})
            expected << url;
        // The finished rows remain, followed by pasted, in rowid order.
        QCOMPARE(HistoryInspector().column("select url from dldata order by rowid"), expected);
    }

    // Another history put at the same path before the next start (a backup
    // put back, another stick mounted there) keeps its rows as they are:
    // the changes kept for the first one are set aside, never written into it.
    void keptChangesNeverTouchAnotherHistoryAtThePath_data()
    {
        QTest::addColumn<bool>("keptNo");
        QTest::newRow("a kept finish") << false;
        QTest::newRow("a kept No") << true;
    }
    void keptChangesNeverTouchAnotherHistoryAtThePath()
    {
        QFETCH(bool, keptNo);
        const QString path = DBManagerThread::getDBPath();
        const QString otherCache = TestSandbox::makeFolder(QStringLiteral("other-history-%1").arg(keptNo));
        {
            DBManagerThread other;
            // The setting changes after other is built; each statement still goes to the folder
            // set at that moment, so both links land in otherCache.
            setSettingValue("DownloadTempFolder", otherCache);
            DownloadHistory(&other).markFinished(
                savedDownload(addAnalysedLink(other, "http://127.0.0.1/other1", "m-other1"),
                              "http://127.0.0.1/other1", "m-other1", "/saved/Other video 1.mp4"));
            addAnalysedLink(other, "http://127.0.0.1/other2", "m-other2");
        }
        // Back to this test's own folder and its own history.
        setSettingValue("DownloadTempFolder", QFileInfo(path).path());
        auto history = std::make_unique<DBManagerThread>();
        const qint64 mine = addAnalysedLink(*history, "http://127.0.0.1/mine", "m-mine");
        addAnalysedLink(*history, "http://127.0.0.1/mine2", "m-mine2");
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        if (keptNo) {
            LoadReceiver receiver(*history, false);
            QVERIFY(LoadReceiver::runLoad(*history));
            // count() at the question is 2: mine and mine2, both analysed and unfinished.
            QCOMPARE(receiver.askedCounts, QList<int>{2});
        } else {
            DownloadHistory(history.get())
                .markFinished(savedDownload(mine, "http://127.0.0.1/mine", "m-mine", "/saved/Mine.mp4"));
        }
        // One change is kept, either the No's removal or the finish.
        QCOMPARE(history->keptChanges(), 1);
        endHeldRun(history);
        holder.release();

        // The first history and its WAL files are replaced by a copy of the other one.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + suffix);
        QVERIFY(QFile::copy(otherCache + "/data.db", path));
        // The other history's rows as they stand, shown as url, isfinished and finishfilename.
        const QString before = "http://127.0.0.1/other1 1 /saved/Other video 1.mp4|http://127.0.0.1/other2 0 ";
        const QString rows = "select group_concat(url||' '||isfinished||' '||ifnull(finishfilename,''),'|') "
                             "from (select * from dldata order by rowid)";
        QCOMPARE(HistoryInspector().value(rows).toString(), before);

        DBManagerThread next;
        LoadReceiver receiver(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        QCOMPARE(receiver.deliveredUrls(), (QStringList{"http://127.0.0.1/other1", "http://127.0.0.1/other2"}));
        QCOMPARE(receiver.finishedFlags, (QList<int>{1, 0}));
        // The other history's rows are unchanged: the kept change was not written into it.
        QCOMPARE(HistoryInspector().value(rows).toString(), before);
        // The kept change went to the journal's aside file instead.
        QVERIFY(QFileInfo(HistoryJournal(path).asidePath()).size() > 0);
    }

    // A "No" kept while the history was held removes the rows it was asked
    // about as they stood: not one that a later start restored, nor one
    // that has finished since.
    void keptNoNeverRemovesARowRestoredOrFinishedAfterIt_data()
    {
        QTest::addColumn<bool>("finishedSince");
        QTest::addColumn<bool>("heldToTheEnd");
        QTest::newRow("restored") << false << false;
        QTest::newRow("restored and finished") << true << false;
        QTest::newRow("restored, still held at the end") << false << true;
    }
    void keptNoNeverRemovesARowRestoredOrFinishedAfterIt()
    {
        QFETCH(bool, finishedSince);
        QFETCH(bool, heldToTheEnd);
        const QString path = DBManagerThread::getDBPath();
        const QString url = "http://127.0.0.1/stopped";
        auto history = std::make_unique<DBManagerThread>();
        const qint64 stopped = addAnalysedLink(*history, url, "m-stopped");
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        {
            // First run: a No while the file is held, so the removal of stopped is kept.
            LoadReceiver no(*history, false);
            QVERIFY(LoadReceiver::runLoad(*history));
            QCOMPARE(no.askedCounts, QList<int>{1});
        }
        endHeldRun(history);

        history = std::make_unique<DBManagerThread>();
        // Second run: a Yes while the file is still held restores stopped.
        LoadReceiver yes(*history, true);
        QVERIFY(LoadReceiver::runLoad(*history));
        QCOMPARE(yes.askedCounts, QList<int>{1});
        QCOMPARE(yes.deliveredUrls(), QStringList{url});
        if (finishedSince)
            DownloadHistory(history.get()).markFinished(savedDownload(stopped, url, "m-stopped", "/saved/S.mp4"));
        // Third run, with the file free: stopped is asked about and restored once more.
        if (heldToTheEnd) {
            endHeldRun(history);
            holder.release();
            history = std::make_unique<DBManagerThread>();
            LoadReceiver again(*history, true);
            QVERIFY(LoadReceiver::runLoad(*history));
            QCOMPARE(again.askedCounts, QList<int>{1});
        }
        holder.release();
        QTRY_COMPARE_WITH_TIMEOUT(history->keptChanges(), 0, 30000);
        // The row survives; its isfinished shows whether the later finish landed.
        QCOMPARE(HistoryInspector().column("select url||isfinished from dldata"),
                 QVariantList{url + (finishedSince ? "1" : "0")});
    }

    // A stop between a batch's commit and its mark in the journal: the next
    // start finds the batch in the journal again and writes nothing twice.
    void replayAfterAStopBetweenCommitAndMarkWritesOnce()
    {
        const QString path = DBManagerThread::getDBPath();
        const QString url = "http://127.0.0.1/once";
        auto history = std::make_unique<DBManagerThread>();
        history->addUrl("http://127.0.0.1/first");
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        DownloadHistory writes(history.get());
        // The link is added while the file is held, so its rowid is provisional.
        DLItemInfo info = savedDownload(history->addUrl(url), url, "m-once", "/saved/Once.mp4");
        writes.saveChoice(info);
        writes.markFinished(info);
        // Three changes are kept: the insert, the choice and the finish.
        QCOMPARE(history->keptChanges(), 3);
        endHeldRun(history);
        const QString journal = HistoryJournal(path).filePath();
        // The journal as it stood before any batch was written, and so before any mark.
        const QByteArray beforeTheMark = TestFiles::read(journal);
        holder.release();

        history = std::make_unique<DBManagerThread>();
        {
            LoadReceiver receiver(*history, true);
            QVERIFY(LoadReceiver::runLoad(*history));
        }
        QTRY_COMPARE_WITH_TIMEOUT(history->keptChanges(), 0, 30000);
        history.reset();
        // Once everything is written, the journal file is removed.
        QVERIFY(!QFileInfo::exists(journal));
        // Putting the old journal back stands for a stop after the commit but before the mark in
        // the journal.
        QVERIFY(TestFiles::write(journal, beforeTheMark));

        DBManagerThread next;
        LoadReceiver receiver(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        QCOMPARE(HistoryInspector().column("select url||isfinished||ifnull(finishfilename,'') from dldata "
                                           "order by rowid"),
                 (QVariantList{"http://127.0.0.1/first0", url + "1/saved/Once.mp4"}));
    }

    // One append that fails (the settings disk full for a moment) loses
    // nothing: the change is offered again with the next one, said as not
    // durable meanwhile, and every kept finish lands at the next start.
    void failedAppendLosesNoKeptChange()
    {
        const QString path = DBManagerThread::getDBPath();
        auto history = std::make_unique<DBManagerThread>();
        QList<qint64> rows;
        for (int n = 1; n <= 3; ++n)
            rows << addAnalysedLink(*history, QStringLiteral("http://127.0.0.1/kept%1").arg(n), "m");
        QSignalSpy notDurable(history.get(), &DBManagerThread::keptChangesNotDurable);
        QSignalSpy durable(history.get(), &DBManagerThread::keptChangesDurable);
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        DownloadHistory writes(history.get());
        const auto finish = [&writes, &rows](int n) {
            const QString url = QStringLiteral("http://127.0.0.1/kept%1").arg(n);
            writes.markFinished(savedDownload(rows.at(n - 1), url, "m", QStringLiteral("/saved/%1.mp4").arg(n)));
        };
        finish(1);
        const QString journal = HistoryJournal(path).filePath();
        QVERIFY(QFile::rename(journal, journal + ".away"));
        // /dev/full fails every write for lack of space, so the journal append for the second
        // finish fails.
        QVERIFY(QFile::link("/dev/full", journal));
        finish(2);
        QCOMPARE(notDurable.count(), 1);
        // The signal carries the journal path that could not take the change.
        QCOMPARE(notDurable.first().first().toString(), journal);
        QVERIFY(QFile::remove(journal));
        QVERIFY(QFile::rename(journal + ".away", journal));
        finish(3);
        // The third append carries the second change too, and durability is said once.
        QCOMPARE(durable.count(), 1);
        // All three finishes stay kept in memory while the file is held.
        QCOMPARE(history->keptChanges(), 3);
        endHeldRun(history);
        holder.release();

        DBManagerThread next;
        LoadReceiver receiver(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        // The next start writes all three finishes, in rowid order.
        QCOMPARE(HistoryInspector().column("select isfinished||finishfilename from dldata order by rowid"),
                 (QVariantList{"1/saved/1.mp4", "1/saved/2.mp4", "1/saved/3.mp4"}));
    }

    // The item folder recorded the finish and the file is in place, but the
    // history's own finish never came: the load lists it as finished, asks
    // nothing about it, and a "No" leaves it.
    void downloadWhoseFolderRecordsItsFinishIsListedAfterANo()
    {
        const QString url = "http://127.0.0.1/recorded";
        const QString md5 = getStringMd5(url + "18");
        const QString saved = TestSandbox::makeFolder("saved-recorded") + "/Recorded.mp4";
        QVERIFY(TestFiles::write(saved, "the video's bytes"));
        {
            DBManagerThread seeding;
            addAnalysedLink(seeding, url, md5);
            addAnalysedLink(seeding, "http://127.0.0.1/failed", "m-failed");
        }
        // The finish is recorded in the item folder only, not in the history.
        recordPlacedFile(url, md5, saved);

        DBManagerThread history;
        LoadReceiver receiver(history, false);
        QVERIFY(LoadReceiver::runLoad(history));
        // Only the failed row is asked about.
        QCOMPARE(receiver.askedCounts, QList<int>{1});
        QCOMPARE(receiver.deliveredUrls(), QStringList{url});
        QCOMPARE(receiver.finishedFlags, QList<int>{1});
        QCOMPARE(receiver.finishedNames, QStringList{saved});
        // The load writes the finish with the saved path and the mp4 extension.
        QCOMPARE(HistoryInspector().column("select url||isfinished||finishfilename||extformat from dldata"),
                 QVariantList{url + "1" + saved + "mp4"});
    }

    // A stop came after the move into the save folder and before the record
    // of its finish: the moved file, whole, makes the download finished at
    // the next start, never asked about and never removed by a "No"; the item
    // folder then records the finish. A file that is not the download's own
    // (another size) leaves it unfinished.
    void downloadMovedBeforeAStopIsFinishedAfterANo_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("finished");
        QTest::newRow("renamed on one disk") << "rename" << true;
        QTest::newRow("copied from another disk") << "copy" << true;
        QTest::newRow("another file at its name") << "other" << false;
    }
    void downloadMovedBeforeAStopIsFinishedAfterANo()
    {
        QFETCH(QString, move);
        QFETCH(bool, finished);
        const QString url = "http://127.0.0.1/moved";
        const QString md5 = getStringMd5(url + "18");
        const QString source = getDownloadTempFolder() + "/" + md5 + ".mp4";
        const QString saved = TestSandbox::makeFolder("saved-moved-" + move) + "/Moved.mp4";
        QVERIFY(QDir().mkpath(getDownloadTempFolder() + "/" + getStringMd5(url)));
        QVERIFY(TestFiles::write(source, "the video's bytes"));
        {
            DBManagerThread seeding;
            addAnalysedLink(seeding, url, md5);
        }
        // The placement is recorded before any of the three outcomes below.
        recordPlacement(url, md5, source, saved);
        if (move == "rename")
            QVERIFY(QFile::rename(source, saved));
        else if (move == "copy")
            QVERIFY(QFile::copy(source, saved));
        else
            QVERIFY(TestFiles::write(saved, "the user's own video"));

        DBManagerThread history;
        LoadReceiver receiver(history, false);
        QVERIFY(LoadReceiver::runLoad(history));
        // A file with other bytes is not the download's own: the row stays unfinished, is removed
        // by the No, and the user's file is left as it is.
        if (!finished) {
            QCOMPARE(receiver.askedCounts, QList<int>{1});
            QCOMPARE(HistoryInspector().column("select url from dldata"), QVariantList());
            QCOMPARE(TestFiles::read(saved), QByteArray("the user's own video"));
            return;
        }
        // A download that is only finished is asked nothing, so no question comes at all.
        QCOMPARE(receiver.askedCounts, QList<int>());
        QCOMPARE(receiver.finishedFlags, QList<int>{1});
        QCOMPARE(receiver.finishedNames, QStringList{saved});
        QCOMPARE(HistoryInspector().column("select url||isfinished||finishfilename||extformat from dldata"),
                 QVariantList{url + "1" + saved + "mp4"});
        const QSettings config(getDownloadTempFolder() + "/" + getStringMd5(url) + "/config.ini",
                               QSettings::IniFormat);
        // The item folder's config.ini now holds the completed entry for the source, and the
        // placing entry is gone.
        QCOMPARE(config.value("completed:" + source).toString(), saved);
        QVERIFY(!config.contains("placing:" + source));
    }

    // What an earlier run kept shows at the next start as the history will
    // hold it, though the file is still held: a link added and finished is
    // listed as finished, and a finished row removed is not listed.
    void keptRowsShowAtTheNextStartWhileHeld()
    {
        const QString path = DBManagerThread::getDBPath();
        const QString removedUrl = "http://127.0.0.1/removed";
        const QString addedUrl = "http://127.0.0.1/added";
        auto history = std::make_unique<DBManagerThread>();
        const DLItemInfo removed =
            savedDownload(addAnalysedLink(*history, removedUrl, "m-removed"), removedUrl, "m-removed", "/s/R.mp4");
        // Finished while the file is still free, so this change is written at once.
        DownloadHistory(history.get()).markFinished(removed);
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        DownloadHistory writes(history.get());
        writes.removeFinished(removed.rowid, removedUrl, removed.finishfilename);
        DLItemInfo added = savedDownload(history->addUrl(addedUrl), addedUrl, "m-added", "/s/Added.mp4");
        writes.saveChoice(added);
        writes.markFinished(added);
        // Four changes are kept: the removal, the insert, the choice and the finish.
        QCOMPARE(history->keptChanges(), 4);
        endHeldRun(history);

        history = std::make_unique<DBManagerThread>();
        LoadReceiver receiver(*history, true);
        QVERIFY(LoadReceiver::runLoad(*history));
        // The next start applies the kept changes to what it lists: removed is gone, and added
        // shows as finished.
        QCOMPARE(receiver.deliveredUrls(), QStringList{addedUrl});
        QCOMPARE(receiver.finishedFlags, QList<int>{1});
        QCOMPARE(receiver.finishedNames, QStringList{"/s/Added.mp4"});
        // The total counts only the rows listed after the kept changes.
        QCOMPARE(receiver.totals, QList<int>{1});
        QCOMPARE(receiver.rows.first().md5, QStringLiteral("m-added"));

        // The entry's provisional row stands for the row the history gives it.
        writes.setDatabase(history.get());
        writes.removeFinished(receiver.rows.first().rowid, addedUrl, "/s/Added.mp4");
        holder.release();
        QTRY_COMPARE_WITH_TIMEOUT(history->keptChanges(), 0, 30000);
        // The later removal through the provisional row also lands, leaving the table empty.
        QCOMPARE(HistoryInspector().value("select count(*) from dldata").toInt(), 0);
    }

    // Thousands of kept changes are written while the window looks in and
    // adds its own: none of its statements waits for the catch-up, which it
    // sees part-way, and each row ends with its last progress.
    void windowIsAnsweredDuringALargeCatchUp()
    {
        DBManagerThread history;
        const int changes = 3000;
        // The probe reports the kept changes before and after the catch-up, the longest wait of
        // the window's statements, and whether it saw a part-written state.
        const CatchUpProbe probe = CatchUpProbe::run(history, changes, 60000);
        QCOMPARE(probe.keptBefore, changes);
        QCOMPARE(probe.keptAfter, 0);
        QVERIFY2(probe.longestWaitMs < momentMs, qPrintable(QString::number(probe.longestWaitMs)));
        QVERIFY(probe.seenPartWay);
        HistoryInspector file;
        for (int i = 0; i < probe.rows.size(); ++i) {
            // Each probe row ends with the progress of its last change: with 3000 changes and 3
            // rows, the rows hold 2997, 2998 and 2999.
            QCOMPARE(file.value("select progress from dldata where rowid=?", {probe.rows.at(i)}).toInt(),
                     changes - probe.rows.size() + i);
        }
        QCOMPARE(file.value("select size from dldata where rowid=?", {probe.rows.first()}).toString(),
                 QStringLiteral("1 M"));
    }

    void closingWhileTheLoadWaitsForAHeldHistoryEndsIt()
    {
        QVERIFY(HistoryHolder::writeOlderHistory(DBManagerThread::getDBPath()));
        HistoryHolder holder;
        // Reads are blocked too, so the load waits; destroying the object must end that wait
        // within momentMs.
        QVERIFY(holder.hold(DBManagerThread::getDBPath(), true));
        auto history = std::make_unique<DBManagerThread>();
        QSignalSpy failed(history.get(), &DBManagerThread::historyWriteFailed);
        history->start();
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() > 0, 30000);
        QElapsedTimer closing;
        closing.start();
        history.reset();
        QVERIFY2(closing.elapsed() < momentMs, qPrintable(QString::number(closing.elapsed())));
    }

    void destroyingTheThreadWhileItWaitsForTheGuiEndsIt()
    {
        auto history = std::make_unique<DBManagerThread>();
        seedRow(*history, "u", "", "0");
        QSignalSpy asked(history.get(), &DBManagerThread::checkwillLoad);
        history->start();
        // The load asks about the unfinished row and waits for an answer that never comes.
        QVERIFY(asked.wait(10000));
        history.reset();
        // Ending the thread in the middle of the question removes nothing.
        QCOMPARE(HistoryInspector().value("select count(*) from dldata").toInt(), 1);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestDBManagerThread)
#include "test_dbmanagerthread.moc"
