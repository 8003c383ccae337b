#include "download/history/historyjournal.h"
#include "download/history/keptchanges.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

// The journal of kept history changes, as a later start reads it.
class TestHistoryJournal : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        static int histories = 0;
        m_history = QStringLiteral("/media/stick%1/Temp_Download/data.db").arg(++histories);
    }

    // Written changes are left out; what follows a record cut short by a kill
    // is kept after the next start's rewrite.
    void nextStartReadsWhatWasNotWritten()
    {
        {
            HistoryJournal journal(m_history);
            QVERIFY(journal.append(1, "first"));
            QVERIFY(journal.append(2, "second"));
            QVERIFY(journal.markWritten(1, {{-1, 7}}));
            QVERIFY(journal.append(3, "third"));
            QFile file(journal.filePath());
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray("\0\0\0\x40\x12", 5) + "cut");
        }
        {
            HistoryJournal journal(m_history);
            const HistoryJournal::Contents contents = journal.adopt();
            QCOMPARE(contents.changes, (QMap<qint64, QByteArray>{{2, "second"}, {3, "third"}}));
            QCOMPARE(contents.writtenRows, (QHash<qint64, qint64>{{-1, 7}}));
            QVERIFY(journal.append(4, "fourth"));
            QVERIFY(journal.markWritten(3, {}));
        }
        HistoryJournal journal(m_history);
        QCOMPARE(journal.adopt().changes, (QMap<qint64, QByteArray>{{4, "fourth"}}));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(journal.filePath()).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(::stat(QFile::encodeName(HistoryJournal::folder()).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0700);
    }

    // Each history has a journal of its own; one whose changes are all
    // written is gone.
    void journalsArePerHistoryAndGoOnceWritten()
    {
        HistoryJournal mine(m_history);
        HistoryJournal other(m_history + ".other");
        QVERIFY(mine.filePath() != other.filePath());
        QVERIFY(mine.append(1, "mine"));
        QVERIFY(other.append(1, "other"));
        mine.remove();
        QVERIFY(!QFileInfo::exists(mine.filePath()));
        QCOMPARE(HistoryJournal(m_history).adopt().changes, (QMap<qint64, QByteArray>()));
        QCOMPARE(HistoryJournal(m_history + ".other").adopt().changes, (QMap<qint64, QByteArray>{{1, "other"}}));
    }

    // A change the journal could not take leaves a gap in the numbers; a
    // later mark names the last number written, so the change after the gap
    // is never taken as written.
    void marksNameTheLastWrittenNumber()
    {
        {
            HistoryJournal journal(m_history);
            QVERIFY(journal.append(1, "first"));
            QVERIFY(journal.append(3, "third"));
            QVERIFY(journal.markWritten(2, {}));
        }
        QCOMPARE(HistoryJournal(m_history).adopt().changes, (QMap<qint64, QByteArray>{{3, "third"}}));
    }

    // A journal an earlier version wrote (changes numbered by their order,
    // marks that count them) is read as it stands and goes on under numbers.
    void earlierVersionsJournalIsRead()
    {
        const QString path = HistoryJournal(m_history).earlierPath();
        QVERIFY(QDir().mkpath(HistoryJournal::folder()));
        QByteArray data;
        for (const QByteArray &change : {QByteArray("one"), QByteArray("two"), QByteArray("three")})
            data += frame(record(1, change));
        data += frame(record(2, qint64(1), QHash<qint64, qint64>{{-1, 4}}));
        QVERIFY(TestFiles::write(path, data));
        {
            HistoryJournal journal(m_history);
            const HistoryJournal::Contents contents = journal.adopt();
            QCOMPARE(contents.changes, (QMap<qint64, QByteArray>{{2, "two"}, {3, "three"}}));
            QCOMPARE(contents.writtenRows, (QHash<qint64, qint64>{{-1, 4}}));
            QVERIFY(journal.markWritten(2, {}));
            QVERIFY(journal.append(4, "four"));
        }
        QCOMPARE(HistoryJournal(m_history).adopt().changes, (QMap<qint64, QByteArray>{{3, "three"}, {4, "four"}}));
        QVERIFY(!QFileInfo::exists(path));
    }

    // A journal holding a record this version cannot read (of a newer
    // version, or damaged) is never removed, nor read in part: it is kept
    // under a name of its own, and the history's changes start afresh.
    void journalThisVersionCannotReadIsSetAside_data()
    {
        QTest::addColumn<bool>("earlierName");
        QTest::addColumn<QByteArray>("unreadable");
        HistoryChange change;
        change.statement.sql = QStringLiteral("UPDATE dldata set name=? WHERE rowid=?");
        change.statement.values = {QStringLiteral("x"), qint64(1)};
        QByteArray newerChange;
        QDataStream out(&newerChange, QIODevice::WriteOnly);
        out << change << QStringLiteral("a field of a newer version");
        const QByteArray damaged = frame(record(4, qint64(1), QByteArray("change")));
        const QList<QPair<const char *, QByteArray>> forms{
            {"a newer record kind", frame(record(9, qint64(1), QByteArray("change")))},
            {"a damaged record", damaged.left(6) + damaged.mid(6).replace("change", "chang3")},
            {"a record of a newer form", frame(record(4, qint64(1), QByteArray("change"), qint64(7)))},
            {"a change of a newer form", frame(record(4, qint64(1), newerChange))}};
        for (const auto &form : forms) {
            QTest::addRow("this version's, %s", form.first) << false << form.second;
            QTest::addRow("the earlier version's, %s", form.first) << true << form.second;
        }
    }
    void journalThisVersionCannotReadIsSetAside()
    {
        QFETCH(bool, earlierName);
        QFETCH(QByteArray, unreadable);
        const HistoryJournal journal(m_history);
        const QString path = earlierName ? journal.earlierPath() : journal.filePath();
        const QByteArray bytes = frame(record(3, QStringLiteral("a journal"))) + unreadable;
        QVERIFY(QDir().mkpath(HistoryJournal::folder()));
        QVERIFY(TestFiles::write(path, bytes));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read by this version; kept as"));

        KeptChanges kept(m_history);
        kept.adoptJournal();
        QVERIFY(kept.isEmpty());
        QVERIFY(!QFileInfo::exists(journal.filePath()));
        QVERIFY(!QFileInfo::exists(journal.earlierPath()));
        const QString key = QFileInfo(journal.filePath()).completeBaseName();
        const QStringList aside = QDir(HistoryJournal::folder()).entryList({key + ".*.unreadable-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestFiles::read(HistoryJournal::folder() + "/" + aside.first()), bytes);
    }

private:
    template <typename... Values>
    static QByteArray record(quint8 kind, const Values &...values)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << kind;
        (out << ... << values);
        return bytes;
    }
    static QByteArray frame(const QByteArray &record)
    {
        QByteArray data;
        QDataStream(&data, QIODevice::WriteOnly) << quint32(record.size())
                                                  << qChecksum(record.constData(), uint(record.size()));
        return data + record;
    }

    QString m_history;
};

POMAREL_TEST_GUILESS_MAIN(TestHistoryJournal)
#include "test_historyjournal.moc"
