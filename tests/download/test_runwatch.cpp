#include "download/runwatch.h"
#include "services/formatting.h"
#include "tests/support/folderreads.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Watch looks come every 50 ms, a stall time of one second is 100 ms.
constexpr double intervalScale = 0.1;
// Far longer than a run's writes pause, even on a busy machine.
constexpr int stallSeconds = 5;
constexpr int waitMs = 30000;

QString stem(const QString &name)
{
    return getStringMd5("http://127.0.0.1:9/" + name);
}

bool append(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write("more") == 4;
}

// Writes a little more into each file every 5 ms while it lives, as running
// downloads do.
class Writer
{
public:
    explicit Writer(const QStringList &paths)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [paths] {
            for (const QString &path : paths)
                append(path);
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

} // namespace

// The watch of a downloader run: the run stalls when none of the files whose
// names start with its prefix changes, whatever else the folder holds and
// however much of it changes, and it finds those files by name, without
// listing the folder at each look.
class TestRunWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void aRunStallsWhenNoneOfItsFilesChanges_data();
    void aRunStallsWhenNoneOfItsFilesChanges();
    void aBoundedInputEndsOrPassesItsBound_data();
    void aBoundedInputEndsOrPassesItsBound();
    void watchingRunsListsNoFolderWhateverItHolds();

private:
    std::unique_ptr<TestClock> m_clock;
    QString m_folder;
};

void TestRunWatch::init()
{
    static int round = 0;
    m_folder = TestSandbox::makeFolder(QStringLiteral("watched-%1").arg(++round));
    m_clock = std::make_unique<TestClock>();
    m_clock->setIntervalScale(intervalScale);
}

void TestRunWatch::aRunStallsWhenNoneOfItsFilesChanges_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("stalls");
    QTest::newRow("its partial grows") << "own.mp4.part" << false;
    QTest::newRow("a file of it that came after the start grows") << "own.mp4.part-Frag1" << false;
    QTest::newRow("only another run's file grows") << "other.mp4.part" << true;
}

void TestRunWatch::aRunStallsWhenNoneOfItsFilesChanges()
{
    QFETCH(QString, written);
    QFETCH(bool, stalls);
    // A partial of an earlier attempt, resumed.
    QVERIFY(TestFiles::write(m_folder + "/" + stem("own") + ".mp4.part", "part"));
    QVERIFY(TestFiles::write(m_folder + "/" + stem("other") + ".mp4.part", "part"));
    RunWatch watch;
    QSignalSpy stalled(&watch, &RunWatch::stalled);
    watch.start(m_folder, stem("own"), stallSeconds);
    const QString path = m_folder + "/" + stem(written.section('.', 0, 0)) + "." + written.section('.', 1);
    QVERIFY(TestFiles::write(path, "new"));
    Writer writer({path});

    // Six stall times long.
    QCOMPARE(stalled.wait(stalls ? waitMs : 3000), stalls);
}

void TestRunWatch::aBoundedInputEndsOrPassesItsBound_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("passes");
    QTest::newRow("renamed whole within its bound") << 64 << false;
    QTest::newRow("larger than its bound") << 4096 << true;
}

void TestRunWatch::aBoundedInputEndsOrPassesItsBound()
{
    QFETCH(int, bytes);
    QFETCH(bool, passes);
    const QString subtitle = stem("own") + ".en.vtt";
    RunWatch watch;
    QSignalSpy passed(&watch, &RunWatch::boundPassed);
    watch.start(m_folder, stem("own"), 0);
    watch.bound(subtitle, 1024, 0);
    QCOMPARE(watch.boundedInput(), m_folder + "/" + subtitle);

    QVERIFY(TestFiles::write(m_folder + "/" + subtitle + ".part", QByteArray(bytes, 'x')));
    if (passes) {
        QVERIFY(passed.wait(waitMs));
        QCOMPARE(watch.boundedInput(), m_folder + "/" + subtitle);
        return;
    }
    QVERIFY(QFile::rename(m_folder + "/" + subtitle + ".part", m_folder + "/" + subtitle));
    QTRY_COMPARE_WITH_TIMEOUT(watch.boundedInput(), QString(), waitMs);
    QCOMPARE(passed.count(), 0);
}

// Four runs in a folder of thousands of other downloads' files and item
// folders: once the folder's names are known, no look of any watch lists it.
void TestRunWatch::watchingRunsListsNoFolderWhateverItHolds()
{
    for (int i = 0; i < 3000; ++i)
        QVERIFY(TestFiles::write(m_folder + "/" + stem(QString::number(i)) + ".mp4.part", "left"));
    for (int i = 0; i < 500; ++i)
        QVERIFY(QDir().mkpath(m_folder + "/" + stem("folder" + QString::number(i))));
    QStringList running;
    for (const char *name : {"run1", "run2", "run3"}) {
        running << m_folder + "/" + stem(name) + ".mp4.part";
        QVERIFY(TestFiles::write(running.last(), "part"));
    }
    Writer writer(running);
    std::vector<std::unique_ptr<RunWatch>> watches;
    std::vector<std::unique_ptr<QSignalSpy>> stalls;
    for (const char *name : {"run1", "run2", "run3"}) {
        watches.push_back(std::make_unique<RunWatch>());
        stalls.push_back(std::make_unique<QSignalSpy>(watches.back().get(), &RunWatch::stalled));
        watches.back()->start(m_folder, stem(name), stallSeconds);
    }
    // A run that writes nothing: its stall shows that the watches look.
    RunWatch probe;
    QSignalSpy stalled(&probe, &RunWatch::stalled);
    probe.start(m_folder, stem("quiet"), 1);
    QVERIFY(stalled.wait(waitMs));
    FolderReads reads({m_folder});

    // Some twenty looks of each watch.
    probe.start(m_folder, stem("quiet"), 10);
    QVERIFY(stalled.wait(waitMs));

    QCOMPARE(reads.listings(), 0);
    for (const auto &stall : stalls)
        QCOMPARE(stall->count(), 0);
}

POMAREL_TEST_GUILESS_MAIN(TestRunWatch)
#include "test_runwatch.moc"
