// The file an ffmpeg job writes before its output has a name: made only
// where nothing stands, named so that ffmpeg still reads the container from
// it, and given the first free name without ever replacing a file.
#include "download/claimrecords.h"
#include "download/outputclaim.h"
#include "download/outputnames.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// "out.mp4", then "out (0).mp4", "out (1).mp4", ...
OutputClaim::Names numberedNames(const QString &folder)
{
    // Captures folder by value so the returned function stays usable after this call returns.
    return [folder](int number) { return folder + "/" + numberedStem("out", number) + ".mp4"; };
}

// What a run killed while its job wrote path leaves behind: the file and
// its record.
void leaveAsAKilledRun(const QString &path)
{
    QVERIFY(TestFiles::write(path, "half a film"));
    // The record is named by the hex MD5 of the path and holds the path; earlierRunsLeftoversGo
    // counts on this pairing to tell a true record from a mismatched one.
    const QString record = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex();
    QVERIFY(TestFiles::write(ClaimRecords::recordFolder() + "/" + record, path.toUtf8()));
}

QStringList recordsLeft()
{
    // Lists every file in the record folder, hidden ones included, so it can be compared before
    // and after a test.
    return QDir(ClaimRecords::recordFolder()).entryList(QDir::Files | QDir::Hidden);
}

QStringList entries(const QString &folder)
{
    // Takes hidden and system entries and sorts by name, so a left-behind dot-named temporary or
    // link shows up in the comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}

class TestOutputClaim : public QObject
{
    Q_OBJECT

private slots:
    void temporaryIsHiddenBesideTheOutput_data();
    void temporaryIsHiddenBesideTheOutput();
    void publishTakesTheFirstFreeName_data();
    void publishTakesTheFirstFreeName();
    void aTakenNameIsNeverReplaced();
    void twoClaimsOfOneNameKeepBoth();
    void aMissingFolderHoldsNothing();
    void earlierRunsLeftoversGo();
    void claimsOfThisRunAreNeverLeftovers();
};

void TestOutputClaim::temporaryIsHiddenBesideTheOutput_data()
{
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("tagged") << "clip_cut.mp4" << "^\\.clip_cut\\.pomarel-[0-9a-f]{8}\\.mp4$";
    QTest::newRow("numbered") << "Join_file(0).mkv" << "^\\.Join_file\\(0\\)\\.pomarel-[0-9a-f]{8}\\.mkv$";
    QTest::newRow("no suffix") << "notes" << "^\\.notes\\.pomarel-[0-9a-f]{8}$";
    // 123 é characters take two UTF-8 bytes each. The pattern drops the "x" and leaves the count
    // of é open, so the stem is expected to be shortened until the name fits maxFileNameBytes.
    QTest::newRow("longest name") << QString(123, QChar(0xe9)) + "x.mp4" << "^\\.\\x{e9}+\\.pomarel-[0-9a-f]{8}\\.mp4$";
}

void TestOutputClaim::temporaryIsHiddenBesideTheOutput()
{
    QFETCH(QString, outputName);
    QFETCH(QString, pattern);
    // The folder names hold spaces, so paths with spaces are part of every row.
    const QString folder = TestSandbox::makeFolder(QStringLiteral("temporary ") + QTest::currentDataTag());
    OutputClaim claim;
    QVERIFY(claim.create(folder + "/" + outputName));
    const QString previous = claim.path();
    QVERIFY(claim.create(folder + "/" + outputName));

    // A new claim lets the one before go; only the temporary stands.
    QCOMPARE(entries(folder), QStringList{QFileInfo(claim.path()).fileName()});
    QVERIFY(previous != claim.path());
    QCOMPARE(QFileInfo(claim.path()).absolutePath(), folder);
    QVERIFY2(QRegularExpression(pattern).match(QFileInfo(claim.path()).fileName()).hasMatch(), qPrintable(claim.path()));
    // The limit is counted in UTF-8 bytes, not characters.
    QVERIFY(QFileInfo(claim.path()).fileName().toUtf8().size() <= maxFileNameBytes);
    // A new temporary is empty.
    QCOMPARE(QFileInfo(claim.path()).size(), qint64(0));
}

void TestOutputClaim::publishTakesTheFirstFreeName_data()
{
    QTest::addColumn<QStringList>("taken");   // names that stand; "link:" a dangling link, "dir:" a folder
    QTest::addColumn<QString>("published");
    QTest::newRow("all free") << QStringList() << "out.mp4";
    QTest::newRow("a file") << QStringList{"out.mp4"} << "out (0).mp4";
    QTest::newRow("a folder") << QStringList{"dir:out.mp4"} << "out (0).mp4";
    // A dangling link counts as taken even though its target is missing, so the number after it is
    // used.
    QTest::newRow("a file and a dangling link") << QStringList{"out.mp4", "link:out (0).mp4"} << "out (1).mp4";
}

void TestOutputClaim::publishTakesTheFirstFreeName()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, published);
    const QString folder = TestSandbox::makeFolder(QStringLiteral("publish ") + QTest::currentDataTag());
    for (const QString &entry : taken) {
        // Strips the "dir:" or "link:" prefix; a plain name has no colon and comes back whole.
        const QString name = entry.section(':', -1);
        if (entry.startsWith("dir:"))
            QVERIFY(QDir(folder).mkdir(name));
        else if (entry.startsWith("link:"))
            QVERIFY(QFile::link(folder + "/gone", folder + "/" + name));
        else
            QVERIFY(TestFiles::write(folder + "/" + name, "theirs"));
    }
    OutputClaim claim;
    QVERIFY(claim.create(folder + "/out.mp4"));
    QVERIFY(TestFiles::write(claim.path(), "ours"));

    // publish returns the full path it took, and afterwards the claim is no longer held.
    QCOMPARE(claim.publish(numberedNames(folder)), folder + "/" + published);
    QVERIFY(!claim.isHeld());
    QCOMPARE(TestFiles::read(folder + "/" + published), QByteArray("ours"));
    // Only plain files are read back; folders and links have nothing to compare.
    for (const QString &entry : taken) {
        if (!entry.contains(':'))
            QCOMPARE(TestFiles::read(folder + "/" + entry), QByteArray("theirs"));
    }
    // Exactly one entry more than before: the published file, with no temporary left over.
    QCOMPARE(entries(folder).size(), taken.size() + 1);
}

void TestOutputClaim::aTakenNameIsNeverReplaced()
{
    const QString folder = TestSandbox::makeFolder("taken");
    const QString output = folder + "/thumb.jpg";
    OutputClaim claim;
    QVERIFY(claim.create(output));
    QVERIFY(TestFiles::write(claim.path(), "ours"));
    QVERIFY(TestFiles::write(output, "theirs"));

    // A taken name makes publishAs fail instead of replacing it. The listing below shows the
    // temporary is gone too.
    QVERIFY(!claim.publishAs(output));
    QCOMPARE(TestFiles::read(output), QByteArray("theirs"));
    QCOMPARE(entries(folder), QStringList{"thumb.jpg"});

    // A discarded claim takes only itself along.
    QVERIFY(claim.create(output));
    claim.discard();
    QVERIFY(!claim.isHeld());
    QCOMPARE(entries(folder), QStringList{"thumb.jpg"});
}

void TestOutputClaim::twoClaimsOfOneNameKeepBoth()
{
    const QString folder = TestSandbox::makeFolder("two claims");
    OutputClaim first;
    OutputClaim second;
    QVERIFY(first.create(folder + "/out.mp4"));
    QVERIFY(second.create(folder + "/out.mp4"));
    QVERIFY(TestFiles::write(first.path(), "first"));
    QVERIFY(TestFiles::write(second.path(), "second"));

    // Whichever claim publishes first gets the plain name; the other moves on to "out (0).mp4",
    // and each keeps its own content.
    QCOMPARE(second.publish(numberedNames(folder)), folder + "/out.mp4");
    QCOMPARE(first.publish(numberedNames(folder)), folder + "/out (0).mp4");
    QCOMPARE(TestFiles::read(folder + "/out.mp4"), QByteArray("second"));
    QCOMPARE(TestFiles::read(folder + "/out (0).mp4"), QByteArray("first"));
    QCOMPARE(entries(folder), QStringList({"out (0).mp4", "out.mp4"}));
}

void TestOutputClaim::aMissingFolderHoldsNothing()
{
    OutputClaim claim;
    // create fails in a missing folder, and publish on a claim that is not held returns an empty
    // string.
    QVERIFY(!claim.create(TestSandbox::root() + "/no such folder/out.mp4"));
    QVERIFY(!claim.isHeld());
    QCOMPARE(claim.publish(numberedNames(TestSandbox::root())), QString());
}

void TestOutputClaim::earlierRunsLeftoversGo()
{
    const QString first = TestSandbox::makeFolder("earlier run 1");
    const QString second = TestSandbox::makeFolder("earlier run 2");
    // Claims still held by the tests before this one keep theirs.
    const QStringList held = recordsLeft();
    leaveAsAKilledRun(first + "/.film.pomarel-0a1b2c3d.mkv");
    leaveAsAKilledRun(second + "/.thumb.pomarel-1a2b3c4d.jpg");
    // A record that names a file of another form, or another file than its
    // own name says, removes nothing.
    leaveAsAKilledRun(second + "/film.mkv");
    QVERIFY(TestFiles::write(second + "/.notes.pomarel-2a2b3c4d.txt", "the user's"));
    // This record's name is not the MD5 of the path it holds, so the user's file it names must
    // stay.
    QVERIFY(TestFiles::write(ClaimRecords::recordFolder() + "/0123456789abcdef0123456789abcdef",
                             (second + "/.notes.pomarel-2a2b3c4d.txt").toUtf8()));

    // A claim in one folder takes that folder's leftover, and only it.
    OutputClaim claim;
    // Creating a claim removes the leftover in its own folder only.
    QVERIFY(claim.create(first + "/out.mp4"));
    QCOMPARE(entries(first), QStringList{QFileInfo(claim.path()).fileName()});
    QCOMPARE(entries(second), QStringList({".notes.pomarel-2a2b3c4d.txt", ".thumb.pomarel-1a2b3c4d.jpg", "film.mkv"}));
    claim.discard();

    // The next start takes the rest.
    QCOMPARE(ClaimRecords::removeLeftovers(), QStringList{second + "/.thumb.pomarel-1a2b3c4d.jpg"});
    QCOMPARE(entries(second), QStringList({".notes.pomarel-2a2b3c4d.txt", "film.mkv"}));
    QCOMPARE(recordsLeft(), held);
}

void TestOutputClaim::claimsOfThisRunAreNeverLeftovers()
{
    const QString folder = TestSandbox::makeFolder("this run");
    const QStringList held = recordsLeft();
    OutputClaim running;
    QVERIFY(running.create(folder + "/out.mp4"));
    // Each create writes one record.
    QCOMPARE(recordsLeft().size(), held.size() + 1);
    OutputClaim next;
    QVERIFY(next.create(folder + "/out.mp4"));
    // Claims held by this run are not leftovers, so nothing is removed while they stand.
    QCOMPARE(ClaimRecords::removeLeftovers(), QStringList());
    QVERIFY(QFileInfo::exists(running.path()));
    QVERIFY(QFileInfo::exists(next.path()));

    // A claim that ends, either way, leaves no record.
    QVERIFY(!running.publish(numberedNames(folder)).isEmpty());
    next.discard();
    QCOMPARE(recordsLeft(), held);
    QCOMPARE(entries(folder), QStringList{"out.mp4"});
}

POMAREL_TEST_GUILESS_MAIN(TestOutputClaim)
#include "test_outputclaim.moc"
