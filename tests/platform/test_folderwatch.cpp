/*
 * Checks FolderWatch, whose shared watches list a folder's names and keep them current as entries
 * change. FolderWatch::of returns a shared_ptr that is ready once the first listing ends, and
 * namesStartingWith answers from the kept names. Each test gets a fresh sandbox folder. The tests
 * cover changes made during the listing, overflowed change queues, a folder deleted and made
 * again, sharing through a trailing slash or a link, and a path that comes to lead to a folder
 * another watch already has.
 */
#include "platform/folderwatch.h"
#include "tests/support/folderreads.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFile>

namespace {

// Listing 20000 files or more can be slow, so readiness gets 30 seconds.
constexpr int readyMs = 30000;

// Sorted, because the watch returns names in no set order.
QStringList namesOf(FolderWatch &watch, const QString &prefix)
{
    QStringList names = watch.namesStartingWith(prefix);
    names.sort();
    return names;
}

int maxQueuedEvents()
{
    // Reads the system's inotify queue limit, and falls back to 16384 when the file cannot be
    // read.
    QFile limit("/proc/sys/fs/inotify/max_queued_events");
    return limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 16384;
}

} // namespace

// The names of a folder, listed once and kept current as entries come, go
// and are renamed, however they change and whoever looks at them.
class TestFolderWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void namesFollowTheFolder();
    void changesDuringTheListingAreKept();
    void lostChangesHaveTheFolderListedAgain();
    void aFolderMadeAgainAtItsPathIsWatchedAgain();
    void everyoneWatchingAFolderSharesOneListing();
    void aFolderItCannotWatchIsListedAtEveryLook();

private:
    bool write(const QString &name) { return TestFiles::write(m_folder + "/" + name, "x"); }

    QString m_folder;
};

void TestFolderWatch::init()
{
    // The counter survives across tests, so each test gets its own folder, names-1, names-2 and so
    // on.
    static int round = 0;
    m_folder = TestSandbox::makeFolder(QStringLiteral("names-%1").arg(++round));
}

void TestFolderWatch::namesFollowTheFolder()
{
    QVERIFY(write("a1") && write("a2") && write("b1"));
    std::shared_ptr<FolderWatch> watch = FolderWatch::of(m_folder);
    QTRY_VERIFY_WITH_TIMEOUT(watch->isReady(), readyMs);
    QCOMPARE(namesOf(*watch, "a"), QStringList({"a1", "a2"}));

    QVERIFY(write("a3"));
    QVERIFY(QFile::remove(m_folder + "/a1"));
    QVERIFY(QFile::rename(m_folder + "/a2", m_folder + "/b2"));
    QVERIFY(QDir(m_folder).mkdir("a4"));

    // Compared without waiting, so the names must already reflect the changes when they are looked
    // at.
    QCOMPARE(namesOf(*watch, "a"), QStringList({"a3", "a4"}));
    QCOMPARE(namesOf(*watch, "b"), QStringList({"b1", "b2"}));
    QCOMPARE(namesOf(*watch, "c"), QStringList());
}

void TestFolderWatch::changesDuringTheListingAreKept()
{
    // Enough files that the listing is still running while the next changes are made.
    for (int i = 0; i < 20000; ++i)
        QVERIFY(write(QStringLiteral("f%1").arg(i)));
    std::shared_ptr<FolderWatch> watch = FolderWatch::of(m_folder);
    QVERIFY(write("new"));
    QVERIFY(QFile::remove(m_folder + "/f0"));

    QTRY_VERIFY_WITH_TIMEOUT(watch->isReady(), readyMs);
    QCOMPARE(namesOf(*watch, "new"), QStringList{"new"});
    QCOMPARE(namesOf(*watch, "f0"), QStringList());
    // 20000 files minus the removed f0 leave 19999, and "new" is not counted under "f".
    QCOMPARE(watch->namesStartingWith("f").size(), 19999);
}

void TestFolderWatch::lostChangesHaveTheFolderListedAgain()
{
    std::shared_ptr<FolderWatch> watch = FolderWatch::of(m_folder);
    QTRY_VERIFY_WITH_TIMEOUT(watch->isReady(), readyMs);
    // More changes than the system keeps for a look that does not come.
    const int files = maxQueuedEvents() + 100;
    for (int i = 0; i < files; ++i)
        QVERIFY(write(QStringLiteral("f%1").arg(i)));

    // The watch must recover and count every file once it is ready again.
    QTRY_VERIFY_WITH_TIMEOUT(watch->isReady(), readyMs);
    QCOMPARE(watch->namesStartingWith("f").size(), files);
}

void TestFolderWatch::aFolderMadeAgainAtItsPathIsWatchedAgain()
{
    QVERIFY(write("old"));
    std::shared_ptr<FolderWatch> watch = FolderWatch::of(m_folder);
    QTRY_VERIFY_WITH_TIMEOUT(watch->isReady(), readyMs);
    QVERIFY(QDir(m_folder).removeRecursively());
    // Once the folder is removed, no names are reported at all.
    QCOMPARE(namesOf(*watch, ""), QStringList());

    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(write("made"));

    // Making a folder again at the same path must have it watched and listed again.
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(*watch, ""), QStringList{"made"}, readyMs);
}

// Two watchers, one of them again after letting go, and one through a link
// to the folder: the folder is listed once.
void TestFolderWatch::everyoneWatchingAFolderSharesOneListing()
{
    QVERIFY(write("a1"));
    const QString link = m_folder + "-link";
    QVERIFY(QFile::link(m_folder, link));
    // Counts how many times the folder is listed, to prove the listing is shared.
    FolderReads reads({m_folder});
    std::shared_ptr<FolderWatch> first = FolderWatch::of(m_folder);
    // A trailing slash gives the same watch object.
    std::shared_ptr<FolderWatch> second = FolderWatch::of(m_folder + "/");
    QVERIFY(first == second);
    QTRY_VERIFY_WITH_TIMEOUT(first->isReady(), readyMs);
    FolderWatch::release(first);
    FolderWatch::release(second);

    std::shared_ptr<FolderWatch> again = FolderWatch::of(m_folder);
    std::shared_ptr<FolderWatch> linked = FolderWatch::of(link);
    QVERIFY(again == linked);
    // After both holders release it, a new watch is already ready, with no wait, and the final
    // check shows no second listing was made.
    QVERIFY(again->isReady());
    QCOMPARE(namesOf(*linked, "a"), QStringList{"a1"});
    QCOMPARE(reads.listings(), 1);
}

// The path comes to lead, through a link, to a folder another watch has:
// its watch cannot have it too, and lists it instead of showing it empty.
void TestFolderWatch::aFolderItCannotWatchIsListedAtEveryLook()
{
    const QString other = TestSandbox::makeFolder("names-watched-elsewhere");
    QVERIFY(TestFiles::write(other + "/y1", "y"));
    std::shared_ptr<FolderWatch> elsewhere = FolderWatch::of(other);
    QVERIFY(write("x1"));
    std::shared_ptr<FolderWatch> watch = FolderWatch::of(m_folder);
    QTRY_VERIFY_WITH_TIMEOUT(watch->isReady() && elsewhere->isReady(), readyMs);

    QVERIFY(QDir(m_folder).removeRecursively());
    // The watched path now leads, through a link, to the folder that the other watch already has.
    QVERIFY(QFile::link(other, m_folder));
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(*watch, ""), QStringList{"y1"}, readyMs);

    QVERIFY(TestFiles::write(other + "/y2", "y"));
    // Looked at without waiting, so the folder is listed afresh at each look.
    QCOMPARE(namesOf(*watch, "y"), QStringList({"y1", "y2"}));
}

POMAREL_TEST_GUILESS_MAIN(TestFolderWatch)
#include "test_folderwatch.moc"
