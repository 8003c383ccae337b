#include "download/historyjournal.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        const QString path = HistoryJournal(m_history).filePath();
        QVERIFY(QDir().mkpath(HistoryJournal::folder()));
        QByteArray data;
        const auto append = [&data](const QByteArray &record) {
            QDataStream out(&data, QIODevice::WriteOnly | QIODevice::Append);
            out << quint32(record.size()) << qChecksum(record.constData(), uint(record.size()));
            data.append(record);
        };
        for (const QByteArray &change : {QByteArray("one"), QByteArray("two"), QByteArray("three")}) {
            QByteArray record;
            QDataStream(&record, QIODevice::WriteOnly) << quint8(1) << change;
            append(record);
        }
        QByteArray mark;
        QDataStream(&mark, QIODevice::WriteOnly) << quint8(2) << qint64(1) << QHash<qint64, qint64>{{-1, 4}};
        append(mark);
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
    }

private:
    QString m_history;
};

POMAREL_TEST_GUILESS_MAIN(TestHistoryJournal)
#include "test_historyjournal.moc"
