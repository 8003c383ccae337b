#include "download/history/cachestatefiles.h"
#include "download/history/dbmanagerthread.h"
#include "download/history/downloadhistory.h"
#include "download/history/historyjournal.h"
#include "download/history/itemfinishrecord.h"
#include "platform/movefaults.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "tests/download/historyholder.h"
#include "tests/download/historyinspector.h"
#include "tests/download/historysteps.h"
#include "tests/download/loadreceiver.h"
#include "tests/support/folderreads.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include <cerrno>

using namespace HistorySteps;

namespace {

// The previous version made dldata alone, in WAL, with this statement.
bool writePreviousVersionsHistory(const QString &path, const QStringList &finishedUrls)
{
    bool written = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "previous-history");
        db.setDatabaseName(path);
        written = db.open() && QSqlQuery(db).exec("PRAGMA journal_mode=WAL")
                  && QSqlQuery(db).exec(
                      "CREATE TABLE dldata (autoid int auto_increment primary key, url varchar(2048), "
                      "formatid varchar(32),frame varchar(32),name varchar(1024),dlfolder varchar(1024),"
                      "savepath varchar(1024),convertformat varchar(64),issubtitle int,subtitlelang varchar(64),"
                      "progress int,isfinished int,isenabled int,md5 varchar(64),finishfilename varchar(2048),"
                      "thumb varchar(1024),duration varchar(64),size varchar(64),extformat varchar(64))");
        for (const QString &url : finishedUrls) {
            QSqlQuery insert(db);
            insert.prepare("INSERT INTO dldata (url,md5,isfinished,finishfilename) values(?,?,'1',?)");
            insert.addBindValue(url);
            insert.addBindValue("m-" + url);
            insert.addBindValue("/saved/" + QFileInfo(url).fileName() + ".mp4");
            written = written && insert.exec();
        }
    }
    QSqlDatabase::removeDatabase("previous-history");
    return written;
}

// The previous version's journal of the history at historyPath: its name,
// its frames, and its own record of a kept change (kind 1).
QString previousJournalPath(const QString &historyPath)
{
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(historyPath), QCryptographicHash::Md5).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tovanix/history/"
           + QString::fromLatin1(key) + ".journal";
}

QByteArray framed(const QByteArray &record)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << quint32(record.size()) << qChecksum(record.constData(), uint(record.size()));
    return frame + record;
}

// A change in the previous version's form; kind 2 was a finish.
QByteArray previousChange(const QString &sql, const QVariantList &values, qint32 kind = 0, const QString &addedUrl = {},
                          qint64 provisionalRow = 0)
{
    QByteArray change;
    QDataStream out(&change, QIODevice::WriteOnly);
    out << sql << values << QStringList() << kind << !addedUrl.isEmpty() << addedUrl << QSet<qint64>()
        << provisionalRow << DBManagerThread::getDBPath();
    QByteArray record;
    QDataStream(&record, QIODevice::WriteOnly) << quint8(1) << change;
    return framed(record);
}

QByteArray previousFinish(qint64 row, const QString &file)
{
    return previousChange("UPDATE dldata set finishfilename=?,name=?,thumb=?,duration=?,size=?,extformat=?,"
                          "isfinished='1' WHERE rowid=?",
                          {file, QFileInfo(file).completeBaseName(), "", "", "", "mp4", row}, 2);
}

// The previous version at its start: it reads its own kind of record only,
// and removes a journal in which it finds none. True when it removed one.
bool previousVersionStarts(const QString &historyPath)
{
    const QString path = previousJournalPath(historyPath);
    const QByteArray data = TestFiles::read(path);
    if (!QFileInfo::exists(path))
        return false;
    int at = 0;
    while (data.size() - at >= 6) {
        QDataStream in(data.mid(at, 6));
        quint32 size = 0;
        quint16 checksum = 0;
        in >> size >> checksum;
        if (data.at(at + 6) == 1)
            return false;
        at += 6 + int(size);
    }
    return QFile::remove(path);
}

// A change in the previous release's form, which the version before this
// one reads too: it ends with the change's own number, and a reader of that
// form refuses a change that holds more.
QByteArray previousReleaseForm(const HistoryChange &change)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << change.statement.sql << change.statement.values << change.statement.cachedFiles
        << qint32(change.statement.kind) << change.addsLink << change.addedUrl << change.heldRows
        << change.provisionalRow << change.path << change.statement.namesRow << change.statement.rowUrl
        << change.statement.rowMd5 << change.askedRows << change.historyIdentity << change.sequence;
    return bytes;
}

// The previous release's journal: its identity, then each change under its
// number, in that release's form.
QByteArray previousReleaseJournal(const QString &identity, const QList<HistoryChange> &changes)
{
    QByteArray record;
    QDataStream(&record, QIODevice::WriteOnly) << quint8(3) << identity;
    QByteArray journal = framed(record);
    for (const HistoryChange &change : changes) {
        QByteArray numbered;
        QDataStream(&numbered, QIODevice::WriteOnly) << quint8(4) << change.sequence << previousReleaseForm(change);
        journal += framed(numbered);
    }
    return journal;
}

// The numbered changes of a journal's frames, as they are stored.
QList<QByteArray> storedChanges(const QByteArray &journal)
{
    QList<QByteArray> changes;
    for (int at = 0; journal.size() - at >= 6;) {
        QDataStream frame(journal.mid(at, 6));
        quint32 size = 0;
        quint16 checksum = 0;
        frame >> size >> checksum;
        QDataStream record(journal.mid(at + 6, int(size)));
        quint8 kind = 0;
        record >> kind;
        if (kind == 4) {
            qint64 sequence = 0;
            QByteArray change;
            record >> sequence >> change;
            changes << change;
        }
        at += 6 + int(size);
    }
    return changes;
}

// What the previous release kept of a link added, analysed and saved while
// the history was held: its insert under provisional row -1, its format and
// its finish, numbered 1 to 3.
QList<HistoryChange> previousReleaseSave(const QString &url, const QString &md5, const QString &file)
{
    const QString historyIdentity = HistoryInspector().value("select identity from historyidentity").toString();
    HistoryChange insert;
    insert.addsLink = true;
    insert.addedUrl = url;
    insert.provisionalRow = -1;
    HistoryChange format;
    format.statement = {"UPDATE dldata set md5=?,formatid=? WHERE rowid=? and isfinished != '1' and md5=''",
                        {md5, "18", qint64(-1)}, {}, HistoryStatement::Kind::Change, true, url, ""};
    HistoryChange finish;
    finish.statement = DownloadHistory::finishStatement(savedDownload(-1, url, md5, file));
    QList<HistoryChange> changes{insert, format, finish};
    for (int index = 0; index < changes.size(); ++index) {
        changes[index].path = DBManagerThread::getDBPath();
        changes[index].historyIdentity = historyIdentity;
        changes[index].sequence = index + 1;
    }
    return changes;
}

// The previous release's catch-up of the first changes of previousReleaseSave
// (all three, or the insert and the format alone): the row, and its record
// of what it took from its journal, in one transaction. It stopped before it
// went on or removed the journal.
bool previousReleaseTookSave(const QString &journal, int changes, const QString &url, const QString &md5,
                             const QString &file)
{
    const bool finished = changes == 3;
    bool took = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "previous-catch-up");
        db.setDatabaseName(DBManagerThread::getDBPath());
        QSqlQuery query(db);
        took = db.open() && query.exec("BEGIN IMMEDIATE");
        took = took && query.prepare("INSERT INTO dldata (url,md5,formatid,isfinished,issubtitle,progress,"
                                     "finishfilename,name,extformat) values(?,?,'18',?,'0','0',?,?,?)");
        query.addBindValue(url);
        query.addBindValue(md5);
        query.addBindValue(finished ? "1" : "0");
        query.addBindValue(finished ? file : QString());
        query.addBindValue(finished ? QFileInfo(file).completeBaseName() : QString());
        query.addBindValue(finished ? "mp4" : "");
        took = took && query.exec();
        const qint64 row = query.lastInsertId().toLongLong();
        took = took && query.prepare("INSERT INTO keptchangestaken (journal,taken) values(?,?)");
        query.addBindValue(journal);
        query.addBindValue(changes);
        took = took && query.exec();
        took = took && query.prepare("INSERT INTO keptchangesrows (journal,provisional,row) values(?,-1,?)");
        query.addBindValue(journal);
        query.addBindValue(row);
        took = took && query.exec() && query.exec("COMMIT");
    }
    QSqlDatabase::removeDatabase("previous-catch-up");
    return took;
}

// Those whose name starts with prefix, when one is given.
QMap<QString, QByteArray> journalFiles(const QString &prefix = QString())
{
    QMap<QString, QByteArray> files;
    const QDir folder(HistoryJournal::folder());
    for (const QString &name : folder.entryList({prefix + "*"}, QDir::Files))
        files.insert(name, TestFiles::read(folder.filePath(name)));
    return files;
}

QVariantList rows(const QString &columns)
{
    return HistoryInspector().column("select " + columns + " from dldata order by rowid");
}

// The download of url in the format md5 is saved as file while another
// program holds the history and the journal cannot be written (a folder
// took its name), and the program ends: the history never takes its link,
// its format or its finish. False when it did.
bool saveWhileNothingCanBeKept(DLItemInfo info, const QString &md5)
{
    const QString path = DBManagerThread::getDBPath();
    const QString journal = HistoryJournal(path).filePath();
    auto history = std::make_unique<DBManagerThread>();
    HistoryHolder holder;
    if (!holder.hold(path) || !QDir().mkpath(journal))
        return false;
    info.rowid = addAnalysedLink(*history, info.url, md5);
    DownloadHistory(history.get()).markFinished(info);
    const bool kept = history->keptChanges() > 0;
    endHeldRun(history);
    holder.release();
    return kept && QDir().rmdir(journal) && rows("url").isEmpty();
}

// The item folder of url holds the downloader's analysis of link, with title.
bool writeAnalysis(const QString &url, const QString &link, const QString &title)
{
    const QString itemFolder = getDownloadTempFolder() + "/" + getStringMd5(url);
    return QDir().mkpath(itemFolder)
           && TestFiles::write(itemFolder + "/clip.info.json",
                               "{\"id\": \"clip\", \"title\": \"" + title.toUtf8()
                                   + "\", \"duration\": 65.0, \"original_url\": \"" + link.toUtf8()
                                   + "\", \"webpage_url\": \"" + link.toUtf8()
                                   + "\", \"formats\": [{\"format_id\": \"17\"}, {\"format_id\": \"18\"}]}");
}

// The next start's load, answered "Yes"; the rows it delivered, or an empty
// one when it did not end.
QList<DLItemInfo> nextStartsRows()
{
    DBManagerThread next;
    LoadReceiver receiver(next, true);
    if (!LoadReceiver::runLoad(next) || !QTest::qWaitFor([&next] { return next.keptChanges() == 0; }, 30000))
        return {DLItemInfo()};
    return receiver.rows;
}

// The index of the item folders that keep a finish for the history.
QString unlistedIndexPath()
{
    return CacheStateFiles::path(getDownloadTempFolder(), "unlisted");
}

// A saved download whose item folder, like others', records its finish.
QString saveWithAFinishRecord(const QString &url, const QString &md5, const QString &title)
{
    const QString saved = TestSandbox::makeFolder("saved-" + QFileInfo(url).fileName()) + "/" + title + ".mp4";
    if (!TestFiles::write(saved, "the video's bytes") || !writeAnalysis(url, url, title))
        return QString();
    recordPlacedFile(url, md5, saved);
    return saved;
}

// The previous release removes a finished entry: it deletes the row and
// knows nothing of item folders.
void removeAsThePreviousReleaseDoes(const QString &url)
{
    HistoryInspector().column("DELETE FROM dldata WHERE url=?", {url});
}

} // namespace

// An earlier version's history and journal, as this version finds them
// after an upgrade or after the user went back for a while; and the rows
// that the item folders give back.
class TestHistoryVersions : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        static int folders = 0;
        setSettingValue("DownloadTempFolder", TestSandbox::makeFolder(QStringLiteral("cache%1").arg(++folders)));
    }
    void cleanup() { setMoveFaults(MoveFaults()); }

    // The previous version's history, held by another program at the first
    // start: its rows are listed at once; a change made meanwhile waits, and
    // the file takes the new tables with it once it is free.
    void previousVersionsHistoryHeldAtStartIsListedAtOnce()
    {
        const QString path = DBManagerThread::getDBPath();
        const QStringList urls{"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/c"};
        QVERIFY(writePreviousVersionsHistory(path, urls));
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        DBManagerThread history;
        LoadReceiver receiver(history, true);
        const bool listedWhileHeld = LoadReceiver::runLoad(history, 10000);
        DownloadHistory(&history).removeFinished(3, urls.at(2), "/saved/c.mp4");
        const int kept = history.keptChanges();
        const QVariant tables = HistoryInspector().value("select count(*) from sqlite_master where type='table'");
        holder.release();
        QVERIFY(listedWhileHeld);
        QCOMPARE(receiver.deliveredUrls(), urls);
        QCOMPARE(receiver.finishedFlags, (QList<int>{1, 1, 1}));
        QCOMPARE(receiver.finishedNames.first(), QStringLiteral("/saved/a.mp4"));
        QCOMPARE(kept, 1);
        QCOMPARE(tables.toInt(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        QCOMPARE(rows("url"), (QVariantList{urls.at(0), urls.at(1)}));
        QCOMPARE(HistoryInspector().value("select count(*) from historyidentity").toInt(), 1);
    }

    // Changes this version kept while the history was held are in a journal
    // the previous version does not open: started in between, it finds no
    // journal and removes none, and this version writes them at its next start.
    void journalOfThisVersionIsLeftToIt()
    {
        const QString path = DBManagerThread::getDBPath();
        const QString url = "http://127.0.0.1/second";
        auto history = std::make_unique<DBManagerThread>();
        addAnalysedLink(*history, "http://127.0.0.1/clip", "m-clip");
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        const DLItemInfo second = savedDownload(addAnalysedLink(*history, url, "m-second"), url, "m-second",
                                                "/saved/second.mp4");
        DownloadHistory(history.get()).markFinished(second);
        QCOMPARE(history->keptChanges(), 3);
        endHeldRun(history);
        holder.release();
        const QMap<QString, QByteArray> kept = journalFiles();
        QCOMPARE(kept.size(), 1);

        QVERIFY(!previousVersionStarts(path));
        QCOMPARE(journalFiles(), kept);

        DBManagerThread next;
        LoadReceiver receiver(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        QCOMPARE(rows("url||isfinished"), (QVariantList{"http://127.0.0.1/clip0", url + "1"}));
    }

    // What this version keeps while the history is held stays readable by
    // the version before, should the user go back before it is written: each
    // change is stored in the form that version reads, nothing more.
    void keptChangesStayInTheFormTheVersionBeforeReads()
    {
        const QString path = DBManagerThread::getDBPath();
        const QString url = "http://127.0.0.1/kept";
        auto history = std::make_unique<DBManagerThread>();
        const qint64 listed = addAnalysedLink(*history, "http://127.0.0.1/listed", "m-listed");
        DownloadHistory(history.get()).markFinished(savedDownload(listed, "http://127.0.0.1/listed", "m-listed",
                                                                  "/saved/listed.mp4"));
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        DownloadHistory(history.get()).markFinished(
            savedDownload(addAnalysedLink(*history, url, "m-kept"), url, "m-kept", "/saved/kept.mp4"));
        DownloadHistory(history.get()).removeFinished(listed, "http://127.0.0.1/listed", "/saved/listed.mp4");
        QCOMPARE(history->keptChanges(), 4);
        endHeldRun(history);
        holder.release();

        const QMap<QString, QByteArray> kept = journalFiles();
        QCOMPARE(kept.size(), 1);
        const QList<QByteArray> changes = storedChanges(kept.first());
        QCOMPARE(changes.size(), 4);
        for (const QByteArray &stored : changes) {
            HistoryChange change;
            QDataStream in(stored);
            in >> change;
            QCOMPARE(stored.toHex(), previousReleaseForm(change).toHex());
        }

        DBManagerThread next;
        LoadReceiver receiver(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        QCOMPARE(rows("url||isfinished"), (QVariantList{url + "1"}));
        QCOMPARE(journalFiles(), (QMap<QString, QByteArray>()));
    }

    // The previous version's journal is read once: alone after an upgrade,
    // or beside this version's own when the user went back for a while. Its
    // provisional rows never stand for this version's, and nothing is
    // written twice.
    void previousVersionsJournalIsTakenOnce_data()
    {
        QTest::addColumn<bool>("besideThisVersions");
        QTest::newRow("alone") << false;
        QTest::newRow("beside this version's") << true;
    }
    void previousVersionsJournalIsTakenOnce()
    {
        QFETCH(bool, besideThisVersions);
        const QString path = DBManagerThread::getDBPath();
        auto history = std::make_unique<DBManagerThread>();
        addAnalysedLink(*history, "http://127.0.0.1/clip", "m-clip");
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        QStringList expected{"http://127.0.0.1/clip0"};
        if (besideThisVersions) {
            const QString url = "http://127.0.0.1/ours";
            const qint64 ours = addAnalysedLink(*history, url, "m-ours");
            QCOMPARE(ours, qint64(-1));
            DownloadHistory(history.get()).markFinished(savedDownload(ours, url, "m-ours", "/saved/ours.mp4"));
            expected << url + "1/saved/ours.mp4";
            endHeldRun(history);
        } else {
            history.reset();
        }
        const QString theirs = "http://127.0.0.1/theirs";
        QVERIFY(QDir().mkpath(HistoryJournal::folder()));
        QVERIFY(TestFiles::write(previousJournalPath(path),
                                 previousChange({}, {}, 0, theirs, -1) + previousFinish(-1, "/saved/theirs.mp4")));
        expected << theirs + "1/saved/theirs.mp4";
        holder.release();

        for (int start = 0; start < 2; ++start) {
            DBManagerThread next;
            LoadReceiver receiver(next, true);
            QVERIFY(LoadReceiver::runLoad(next));
            QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
            QCOMPARE(rows("url||ifnull(isfinished,'')||ifnull(finishfilename,'')"), QVariantList(expected.begin(), expected.end()));
            QCOMPARE(journalFiles(), (QMap<QString, QByteArray>()));
        }
    }

    // The previous release stopped after a commit of its catch-up, before
    // its journal's mark or removal: what the history took of that journal
    // is written once, whether the journal is read alone or taken into this version's
    // (a download saved meanwhile while the history was held), and is listed
    // once while the history is still held. What this version writes of it
    // is also recorded under that journal's identity, so that the previous
    // release, should it find its journal again, skips it too.
    void previousReleasesJournalIsWrittenOnce_data()
    {
        QTest::addColumn<int>("takenByHistory");
        QTest::addColumn<bool>("besideThisVersions");
        QTest::addColumn<bool>("heldAtNextStart");
        QTest::newRow("taken, alone") << 3 << false << false;
        QTest::newRow("taken, beside this version's") << 3 << true << false;
        QTest::newRow("taken, beside this version's, held at the next start") << 3 << true << true;
        QTest::newRow("taken in part, beside this version's") << 2 << true << false;
        QTest::newRow("not taken, beside this version's") << 0 << true << false;
    }
    void previousReleasesJournalIsWrittenOnce()
    {
        QFETCH(int, takenByHistory);
        QFETCH(bool, besideThisVersions);
        QFETCH(bool, heldAtNextStart);
        const QString path = DBManagerThread::getDBPath();
        const QString clip = "http://127.0.0.1/clip";
        auto history = std::make_unique<DBManagerThread>();
        DownloadHistory(history.get())
            .markFinished(savedDownload(addAnalysedLink(*history, clip, "m-clip"), clip, "m-clip", "/saved/clip.mp4"));
        QStringList urls{clip};
        if (besideThisVersions) {
            const QString ours = "http://127.0.0.1/ours";
            HistoryHolder holder;
            QVERIFY(holder.hold(path));
            const qint64 row = addAnalysedLink(*history, ours, "m-ours");
            DownloadHistory(history.get()).markFinished(savedDownload(row, ours, "m-ours", "/saved/ours.mp4"));
            urls << ours;
            endHeldRun(history);
        } else {
            history.reset();
        }
        const QString journal = "previous-release-journal";
        const QString theirs = "http://127.0.0.1/theirs";
        QVERIFY(QDir().mkpath(HistoryJournal::folder()));
        QVERIFY(TestFiles::write(previousJournalPath(path),
                                 previousReleaseJournal(journal, previousReleaseSave(theirs, "m-theirs",
                                                                                     "/saved/theirs.mp4"))));
        if (takenByHistory > 0)
            QVERIFY(previousReleaseTookSave(journal, takenByHistory, theirs, "m-theirs", "/saved/theirs.mp4"));
        urls << theirs;
        urls.sort();
        HistoryHolder holder;
        if (heldAtNextStart)
            QVERIFY(holder.hold(path));

        DBManagerThread next;
        LoadReceiver receiver(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        holder.release();
        QStringList listed = receiver.deliveredUrls();
        listed.sort();
        QCOMPARE(listed, urls);
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        QVariantList written = rows("url||ifnull(isfinished,'')||ifnull(finishfilename,'')");
        std::sort(written.begin(), written.end(),
                  [](const QVariant &a, const QVariant &b) { return a.toString() < b.toString(); });
        QVariantList expected;
        for (const QString &url : qAsConst(urls))
            expected << url + "1/saved/" + QFileInfo(url).fileName() + ".mp4";
        QCOMPARE(written, expected);
        QCOMPARE(journalFiles(), (QMap<QString, QByteArray>()));
        const HistoryInspector inspector;
        QCOMPARE(inspector.value("select taken from keptchangestaken where journal=?", {journal}).toInt(), 3);
        QCOMPARE(inspector.column("select row from keptchangesrows where journal=? and provisional=-1", {journal}),
                 inspector.column("select rowid from dldata where url=?", {theirs}));
    }

    // A journal this version cannot read (a newer version's) is never
    // appended to nor removed. Its dated aside name taken already, as by an
    // aside from the same second: it is set aside under another free name,
    // the aside there stays as it is, and the changes of this run go to a
    // fresh journal that goes once they land. Where it cannot be moved at
    // all, it stays as it is and this run's changes are said not durable.
    void unreadableJournalIsNeverWrittenNorRemoved_data()
    {
        QTest::addColumn<int>("moveError");
        QTest::newRow("its aside name taken") << 0;
        QTest::newRow("no move possible") << EIO;
    }
    void unreadableJournalIsNeverWrittenNorRemoved()
    {
        QFETCH(int, moveError);
        const QString path = DBManagerThread::getDBPath();
        DBManagerThread().execSql("select 1");
        const QString journal = HistoryJournal(path).filePath();
        QByteArray newer;
        QDataStream(&newer, QIODevice::WriteOnly) << quint8(200) << QStringLiteral("a newer version's change");
        const QByteArray unreadable = framed(newer);
        QVERIFY(QDir().mkpath(HistoryJournal::folder()));
        QVERIFY(TestFiles::write(journal, unreadable));
        QMap<QString, QByteArray> asides;
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = -2; second < 120; ++second) {
            const QString aside = journal + ".unreadable-" + now.addSecs(second).toString("yyyyMMdd-hhmmss");
            asides.insert(QFileInfo(aside).fileName(), "an earlier aside " + aside.toUtf8());
            QVERIFY(TestFiles::write(aside, asides.last()));
        }
        MoveFaults faults;
        faults.noReplaceRename = moveError;
        setMoveFaults(faults);
        const QString url = "http://127.0.0.1/after";
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(moveError ? "cannot be read by this version nor set aside"
                                                                        : "cannot be read by this version; kept as"));
        auto history = std::make_unique<DBManagerThread>();
        QSignalSpy notDurable(history.get(), &DBManagerThread::keptChangesNotDurable);
        addAnalysedLink(*history, url, "m-after");
        cleanup();

        const QString name = QFileInfo(journal).fileName();
        QMap<QString, QByteArray> files = journalFiles(name);
        const QByteArray atJournal = files.take(name);
        for (auto aside = asides.cbegin(); aside != asides.cend(); ++aside)
            QCOMPARE(files.take(aside.key()), aside.value());
        QString setAside;
        if (moveError) {
            QCOMPARE(atJournal, unreadable);
            QCOMPARE(notDurable.count(), 1);
        } else {
            QVERIFY(!atJournal.isEmpty());
            QVERIFY(!atJournal.contains(unreadable));
            QCOMPARE(notDurable.count(), 0);
            QCOMPARE(files.size(), 1);
            setAside = HistoryJournal::folder() + "/" + files.firstKey();
            QVERIFY(setAside.startsWith(journal + ".unreadable-"));
            QCOMPARE(files.first(), unreadable);
            files.clear();
        }
        QCOMPARE(files, (QMap<QString, QByteArray>()));

        holder.release();
        QTRY_COMPARE_WITH_TIMEOUT(history->keptChanges(), 0, 30000);
        QCOMPARE(rows("url||md5"), QVariantList{url + "m-after"});
        QCOMPARE(TestFiles::read(moveError ? journal : setAside), unreadable);
        QCOMPARE(journalFiles(name).size(), asides.size() + 1);
        for (const QString &file : journalFiles(name).keys())
            QVERIFY(QFile::remove(HistoryJournal::folder() + "/" + file));
    }

    // The previous version's "No", kept while the history was held, removed
    // every unfinished row up to the last it asked about. Read now, it
    // removes the rows it asked about only: one whose item folder records
    // its finish stays, and so does one a later "Yes" restored and saved.
    void previousVersionsKeptNoLeavesRowsRestoredOrFinishedSince_data()
    {
        QTest::addColumn<bool>("heldAtNextStart");
        QTest::newRow("free at the next start") << false;
        QTest::newRow("held, then Yes and saved") << true;
    }
    void previousVersionsKeptNoLeavesRowsRestoredOrFinishedSince()
    {
        QFETCH(bool, heldAtNextStart);
        const QString path = DBManagerThread::getDBPath();
        const QString clip = "http://127.0.0.1/clip";
        const QString mid = "http://127.0.0.1/mid";
        const QString done = "http://127.0.0.1/done";
        const QString doneMd5 = getStringMd5(done + "18");
        const QString doneFile = TestSandbox::makeFolder("saved-done") + "/done.mp4";
        QVERIFY(TestFiles::write(doneFile, "the video's bytes"));
        {
            DBManagerThread seeding;
            DownloadHistory(&seeding).markFinished(
                savedDownload(addAnalysedLink(seeding, clip, "m-clip"), clip, "m-clip", "/saved/clip.mp4"));
            addAnalysedLink(seeding, mid, "m-mid");
            QCOMPARE(addAnalysedLink(seeding, done, doneMd5), qint64(3));
        }
        recordPlacedFile(done, doneMd5, doneFile);
        QVERIFY(QDir().mkpath(HistoryJournal::folder()));
        QVERIFY(TestFiles::write(previousJournalPath(path),
                                 previousChange("DELETE FROM dldata WHERE isfinished='0' and rowid<=?", {qint64(3)})));
        HistoryHolder holder;
        if (heldAtNextStart)
            QVERIFY(holder.hold(path));

        DBManagerThread history;
        LoadReceiver receiver(history, true);
        QVERIFY(LoadReceiver::runLoad(history));
        if (heldAtNextStart) {
            QCOMPARE(receiver.askedCounts, QList<int>{1});
            QCOMPARE(receiver.deliveredUrls(), (QStringList{clip, mid, done}));
            DownloadHistory(&history).markFinished(savedDownload(2, mid, "m-mid", "/saved/mid.mp4"));
            holder.release();
        } else {
            QCOMPARE(receiver.askedCounts, QList<int>());
            QCOMPARE(receiver.deliveredUrls(), (QStringList{clip, done}));
        }
        QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
        QVariantList expected{clip + "1"};
        if (heldAtNextStart)
            expected << mid + "1";
        expected << done + "1";
        QCOMPARE(rows("url||isfinished"), expected);
    }

    // A download saved while the history could keep nothing (held, and the
    // journal's disk full) has no row at the next start: its item folder
    // gives it back, listed as finished, and the history writes it. An entry
    // the user removed stays out, and a folder whose link cannot be read is
    // left as it is.
    void savedDownloadWithoutARowIsListedAgain_data()
    {
        QTest::addColumn<bool>("rowLost");
        QTest::addColumn<QString>("analysedLink");
        QTest::addColumn<bool>("listed");
        const QString url = "http://127.0.0.1/saved";
        QTest::newRow("row never written") << true << url << true;
        QTest::newRow("entry removed by the user") << false << url << false;
        QTest::newRow("link cannot be read") << true << "http://127.0.0.1/elsewhere" << false;
    }
    void savedDownloadWithoutARowIsListedAgain()
    {
        QFETCH(bool, rowLost);
        QFETCH(QString, analysedLink);
        QFETCH(bool, listed);
        const QString url = "http://127.0.0.1/saved";
        const QString md5 = getStringMd5(url + "18");
        const QString saved = TestSandbox::makeFolder("saved-" + QString::number(rowLost) + analysedLink.size())
                              + "/Saved Clip.mp4";
        QVERIFY(TestFiles::write(saved, "the video's bytes"));
        const QString itemFolder = getDownloadTempFolder() + "/" + getStringMd5(url);
        QVERIFY(writeAnalysis(url, analysedLink, "Saved Clip"));
        recordPlacedFile(url, md5, saved);

        const DLItemInfo info = savedDownload(0, url, md5, saved);
        if (rowLost) {
            QVERIFY(saveWhileNothingCanBeKept(info, md5));
        } else {
            DBManagerThread history;
            DLItemInfo listed = info;
            listed.rowid = addAnalysedLink(history, url, md5);
            DownloadHistory(&history).markFinished(listed);
            DownloadHistory(&history).removeFinished(listed.rowid, url, saved);
        }
        QCOMPARE(rows("url"), QVariantList());
        const QByteArray record = TestFiles::read(itemFolder + "/config.ini");

        if (!listed && rowLost)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("records a saved download whose link cannot be read"));
        {
            DBManagerThread next;
            LoadReceiver receiver(next, true);
            QVERIFY(LoadReceiver::runLoad(next));
            QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
            if (!listed) {
                QCOMPARE(receiver.rows.size(), 0);
                QCOMPARE(rows("url"), QVariantList());
                QCOMPARE(TestFiles::read(itemFolder + "/config.ini"), record);
                return;
            }
            QCOMPARE(receiver.deliveredUrls(), QStringList{url});
            QCOMPARE(receiver.finishedFlags, QList<int>{1});
            QCOMPARE(receiver.finishedNames, QStringList{saved});
            QCOMPARE(receiver.rows.first().name, QStringLiteral("Saved Clip"));
            QCOMPARE(rows("url||isfinished||md5||formatid||finishfilename||name||duration||extformat"),
                     QVariantList{url + "1" + md5 + "18" + saved + "Saved Clip01:05mp4"});
        }
        // Written again, it is the history's like any other: a removal holds.
        removeAsThePreviousReleaseDoes(url);
        QCOMPARE(nextStartsRows().size(), 0);
    }

    // An entry the user removed stays removed at the next start, whichever
    // version removed it: a finish leaves no mark in its item folder once the
    // history holds its row, and the mark the version before this one kept
    // beside every listed download ("listed:") says nothing of a removal.
    void removedEntryStaysRemoved_data()
    {
        QTest::addColumn<QString>("finish");
        QTest::newRow("written at once") << "written";
        QTest::newRow("kept, then taken") << "kept";
        QTest::newRow("listed by the version before") << "listed";
    }
    void removedEntryStaysRemoved()
    {
        QFETCH(QString, finish);
        const QString path = DBManagerThread::getDBPath();
        const QString url = "http://127.0.0.1/removed";
        const QString md5 = getStringMd5(url + "18");
        const QString saved = TestSandbox::makeFolder("saved-removed-" + finish) + "/Removed Clip.mp4";
        QVERIFY(TestFiles::write(saved, "the video's bytes"));
        QVERIFY(writeAnalysis(url, url, "Removed Clip"));
        recordPlacedFile(url, md5, saved);
        {
            DBManagerThread history;
            const DLItemInfo info = savedDownload(addAnalysedLink(history, url, md5), url, md5, saved);
            HistoryHolder holder;
            if (finish == "kept")
                QVERIFY(holder.hold(path));
            DownloadHistory(&history).markFinished(info);
            if (finish == "kept") {
                QVERIFY(history.keptChanges() > 0);
                holder.release();
                QTRY_COMPARE_WITH_TIMEOUT(history.keptChanges(), 0, 30000);
            }
        }
        if (finish == "listed") {
            const QString itemFolder = getDownloadTempFolder() + "/" + getStringMd5(url);
            QSettings(itemFolder + "/config.ini", QSettings::IniFormat).setValue("listed:" + md5, saved);
        }
        QCOMPARE(rows("url||isfinished"), QVariantList{url + "1"});

        removeAsThePreviousReleaseDoes(url);
        QCOMPARE(nextStartsRows().size(), 0);
        QCOMPARE(rows("url"), QVariantList());
    }

    // The version before this one gives back the row of every file its
    // "listed:" key names: an entry removed with this version takes that key
    // with it, whether removed alone or with all, and the keys of the link's
    // other files and its record of the finish stay.
    void removalLeavesNothingTheVersionBeforeListsAgain_data()
    {
        QTest::addColumn<bool>("withAll");
        QTest::newRow("alone") << false;
        QTest::newRow("with all") << true;
    }
    void removalLeavesNothingTheVersionBeforeListsAgain()
    {
        QFETCH(bool, withAll);
        const QString url = "http://127.0.0.1/listed-before";
        const QString md5 = getStringMd5(url + "18");
        const QString folder = TestSandbox::makeFolder(withAll ? "saved-listed-all" : "saved-listed-one");
        const QString saved = folder + "/Listed Clip.mp4";
        QVERIFY(TestFiles::write(saved, "the video's bytes"));
        recordPlacedFile(url, md5, saved);
        const QString config = getDownloadTempFolder() + "/" + getStringMd5(url) + "/config.ini";
        const QString otherMd5 = getStringMd5(url + "22");
        {
            QSettings earlier(config, QSettings::IniFormat);
            earlier.setValue("listed:" + md5, saved);
            earlier.setValue("listed:" + otherMd5, folder + "/Listed Clip (1).mp4");
        }
        {
            DBManagerThread history;
            const qint64 row = addAnalysedLink(history, url, md5);
            DownloadHistory(&history).markFinished(savedDownload(row, url, md5, saved));
            if (withAll)
                DownloadHistory(&history).removeFinished(QList<DownloadHistory::FinishedEntry>{{row, url, saved}});
            else
                DownloadHistory(&history).removeFinished(row, url, saved);
        }

        QCOMPARE(rows("url"), QVariantList());
        const QSettings after(config, QSettings::IniFormat);
        QVERIFY(!after.contains("listed:" + md5));
        QCOMPARE(after.value("listed:" + otherMd5).toString(), folder + "/Listed Clip (1).mp4");
        QVERIFY(!ItemFinishRecord::recordedFile(getDownloadTempFolder(), url, md5).isEmpty());
    }

    // A row given back from its item folder is named as every title is: the
    // name the entry showed, bounded and without the characters that hide or
    // reorder text, however long the title the downloader wrote.
    void rowGivenBackIsNamedAsEveryTitle()
    {
        const QString url = "http://127.0.0.1/long";
        const QString md5 = getStringMd5(url + "18");
        const QString title = QStringLiteral("Long ") + QChar(0x202E) + QString(1024 * 1024, QLatin1Char('t'));
        const QString saved = TestSandbox::makeFolder("saved-long") + "/Long.mp4";
        QVERIFY(TestFiles::write(saved, "the video's bytes"));
        QVERIFY(writeAnalysis(url, url, title));
        recordPlacedFile(url, md5, saved);
        DLItemInfo info = savedDownload(0, url, md5, saved);
        info.name = title;
        QVERIFY(saveWhileNothingCanBeKept(info, md5));

        const QList<DLItemInfo> delivered = nextStartsRows();
        QCOMPARE(delivered.size(), 1);
        const QString name = delivered.first().name;
        QVERIFY(name.startsWith("Long t"));
        QVERIFY(name.size() <= maxTitleLength);
        QVERIFY(!name.contains(QChar(0x202E)));
        QCOMPARE(rows("name"), QVariantList{name});
    }

    // The start reads the item folders that keep a finish for the history and
    // no other, however many downloads the cache holds.
    void startReadsOnlyTheFoldersThatKeepAFinish()
    {
        QStringList others;
        for (int n = 0; n < 200; ++n) {
            const QString url = QStringLiteral("http://127.0.0.1/other%1").arg(n);
            const QString md5 = getStringMd5(url + "18");
            const QString saved = TestSandbox::makeFolder(QStringLiteral("saved-other%1").arg(n)) + "/Other.mp4";
            QVERIFY(TestFiles::write(saved, "another video's bytes"));
            QVERIFY(writeAnalysis(url, url, "Other"));
            recordPlacedFile(url, md5, saved);
            others << getDownloadTempFolder() + "/" + getStringMd5(url);
        }
        const QString url = "http://127.0.0.1/kept";
        const QString md5 = getStringMd5(url + "18");
        const QString saved = TestSandbox::makeFolder("saved-kept") + "/Kept.mp4";
        QVERIFY(TestFiles::write(saved, "the video's bytes"));
        QVERIFY(writeAnalysis(url, url, "Kept"));
        recordPlacedFile(url, md5, saved);
        QVERIFY(saveWhileNothingCanBeKept(savedDownload(0, url, md5, saved), md5));

        FolderReads reads(others);
        const QList<DLItemInfo> delivered = nextStartsRows();
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().url, url);
        QCOMPARE(reads.listings(), 0);
        QCOMPARE(reads.fileOpens(), 0);
    }

    // The index of the folders that keep a finish for the history cannot be
    // read whole (zeroed by a crash, grown past its bound), or the version
    // before kept it in the cache folder, where this version cannot tell it
    // from a person's file: the start reads every item folder once instead,
    // the rows come back, and the next start reads the index alone. The cache
    // folder's file keeps its bytes.
    void indexThatCannotBeTrustedIsMadeAgain_data()
    {
        QTest::addColumn<QString>("index");
        QTest::newRow("zeroed by a crash") << "zeroed";
        QTest::newRow("grown past its bound") << "oversized";
        QTest::newRow("the version before's, in the cache folder") << "earlier";
    }
    void indexThatCannotBeTrustedIsMadeAgain()
    {
        QFETCH(QString, index);
        QStringList others;
        for (int n = 0; n < 50; ++n) {
            const QString url = QStringLiteral("http://127.0.0.1/listed%1").arg(n);
            QVERIFY(!saveWithAFinishRecord(url, getStringMd5(url + "18"), "Listed").isEmpty());
            others << getDownloadTempFolder() + "/" + getStringMd5(url);
        }
        const QString url = "http://127.0.0.1/unlisted";
        const QString md5 = getStringMd5(url + "18");
        const QString saved = saveWithAFinishRecord(url, md5, "Unlisted");
        QVERIFY(saveWhileNothingCanBeKept(savedDownload(0, url, md5, saved), md5));
        const QString path = unlistedIndexPath();
        const QByteArray named = TestFiles::read(path);
        QVERIFY(named.contains(getStringMd5(url).toLatin1()));
        const QString earlier = getDownloadTempFolder() + "/unlisted-downloads";
        QByteArray unreadable;
        if (index == "zeroed") {
            unreadable = QByteArray(named.size(), '\0');
        } else if (index == "oversized") {
            unreadable = named;
            while (unreadable.size() <= 4 * 1024 * 1024)
                unreadable += getStringMd5(QString::number(unreadable.size())).toLatin1() + '\n';
        } else {
            QVERIFY(QFile::rename(path, earlier));
        }
        QVERIFY(unreadable.isEmpty() || TestFiles::write(path, unreadable));
        const QByteArray earlierBytes = TestFiles::read(earlier);

        FolderReads reads(others);
        const QList<DLItemInfo> delivered = nextStartsRows();
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().url, url);
        QVERIFY(reads.fileOpens() >= others.size());
        reads.reset();
        QCOMPARE(nextStartsRows().size(), 1);
        QCOMPARE(reads.fileOpens(), 0);
        QCOMPARE(rows("url||isfinished"), QVariantList{url + "1"});
        QCOMPARE(TestFiles::read(earlier), earlierBytes);
        // What could not be read is kept aside, never removed.
        const QDir folder(QFileInfo(path).path());
        const QStringList asides = folder.entryList({QFileInfo(path).fileName() + ".unreadable-*"}, QDir::Files);
        QCOMPARE(asides.size(), unreadable.isEmpty() ? 0 : 1);
        if (!unreadable.isEmpty())
            QCOMPARE(TestFiles::read(folder.filePath(asides.first())), unreadable);
    }

    // A "Yes" after an earlier run's kept "No" that the journal cannot keep
    // (its disk full) is said as not durable until it is kept: the "No" then
    // never removes the restored download, at the next start either.
    void restoreThatCannotBeKeptAtOnceIsKeptOnceItCan()
    {
        const QString path = DBManagerThread::getDBPath();
        const QString url = "http://127.0.0.1/mid";
        auto history = std::make_unique<DBManagerThread>();
        addAnalysedLink(*history, url, "m-mid");
        HistoryHolder holder;
        QVERIFY(holder.hold(path));
        {
            LoadReceiver no(*history, false);
            QVERIFY(LoadReceiver::runLoad(*history));
            QCOMPARE(no.askedCounts, QList<int>{1});
        }
        endHeldRun(history);

        history = std::make_unique<DBManagerThread>();
        QSignalSpy notDurable(history.get(), &DBManagerThread::keptChangesNotDurable);
        QSignalSpy durable(history.get(), &DBManagerThread::keptChangesDurable);
        const QString journal = HistoryJournal(path).filePath();
        LoadReceiver yes(*history, true);
        yes.beforeAnswering = [&journal] {
            QFile::rename(journal, journal + ".away");
            QFile::link("/dev/full", journal);
        };
        QVERIFY(LoadReceiver::runLoad(*history));
        QCOMPARE(yes.deliveredUrls(), QStringList{url});
        QCOMPARE(notDurable.count(), 1);
        QCOMPARE(notDurable.first().first().toString(), journal);
        QCOMPARE(durable.count(), 0);
        QVERIFY(QFile::remove(journal));
        QVERIFY(QFile::rename(journal + ".away", journal));
        QTRY_COMPARE_WITH_TIMEOUT(durable.count(), 1, 10000);
        endHeldRun(history);
        holder.release();

        DBManagerThread next;
        LoadReceiver again(next, true);
        QVERIFY(LoadReceiver::runLoad(next));
        QTRY_COMPARE_WITH_TIMEOUT(next.keptChanges(), 0, 30000);
        QCOMPARE(rows("url||isfinished"), QVariantList{url + "0"});
    }
};

POMAREL_TEST_GUILESS_MAIN(TestHistoryVersions)
#include "test_historyversions.moc"
