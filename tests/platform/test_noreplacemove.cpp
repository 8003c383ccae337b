/*
 * Tests moveWithoutReplacing, which moves a file to a path only when nothing stands there, and
 * pathIsTaken, which reports whether a path is occupied. setMoveFaults makes the calls the move
 * relies on (the no-replace rename, the hard link and the copy's writes) fail with a chosen errno,
 * and can make the target look as if it is on another file system. cleanup puts back a default
 * MoveFaults after each test so no fault carries over. Each fault row first checks that a taken
 * target is refused and both files stay untouched. It then moves to a free target and checks that
 * either the whole file arrived or the error came back with nothing left behind. Other tests use a
 * real second folder under /dev/shm or /run/user when one can be made there.
 */
#include "platform/movefaults.h"
#include "platform/noreplacemove.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>
#include <vector>

class TestNoReplaceMove : public QObject
{
    Q_OBJECT

private:
    // A folder on another file system than the sandbox, when the machine has
    // one; it goes when the test ends, since it lies outside the sandbox.
    QString otherFileSystemFolder()
    {
        // Tries /dev/shm first, then /run/user. If no temporary folder can be made in either, it
        // returns an empty string and callers skip that case.
        for (const char *candidate : {"/dev/shm", "/run/user"}) {
            // QTemporaryDir replaces the trailing XXXXXX with random characters, so each call gets
            // a fresh folder.
            auto folder = std::make_unique<QTemporaryDir>(QString::fromLatin1(candidate)
                                                          + QStringLiteral("/pomarel-move-XXXXXX"));
            if (folder->isValid()) {
                // Kept in the member vector so that the folder outlives this call; destroying the
                // QTemporaryDir would remove it.
                m_otherFileSystemFolders.push_back(std::move(folder));
                return m_otherFileSystemFolders.back()->path();
            }
        }
        return QString();
    }

    // Owns every folder handed out by otherFileSystemFolder, and removes them when the test object
    // is destroyed.
    std::vector<std::unique_ptr<QTemporaryDir>> m_otherFileSystemFolders;

    static QStringList entries(const QString &folder)
    {
        // Hidden and System are included so that a dot-named temporary file left by a failed move
        // also shows up. The list comes sorted by name, which is the order the expected lists are
        // written in.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private slots:
    // Runs after each test so that faults set by one data row never reach the next.
    void cleanup() { setMoveFaults(MoveFaults()); }

    // What a file system without no-replace renames or hard links (exFAT
    // through FUSE), another file system behind the target and a full disk
    // do to a move; each row also tries a target that is taken.
    void moveOnFileSystemsThatLackCalls_data()
    {
        // For each call, 0 means no fault; any other value is the errno that call is made to fail
        // with.
        QTest::addColumn<int>("noReplaceRename");
        QTest::addColumn<int>("hardLink");
        QTest::addColumn<int>("copyWrite");
        QTest::addColumn<bool>("otherFileSystem");
        QTest::addColumn<int>("freeTargetError"); // 0: the file arrives whole
        QTest::addColumn<int>("takenTargetError");

        // EINVAL here means the no-replace rename is unavailable; the move must still refuse the
        // taken target and deliver to the free one.
        QTest::newRow("no RENAME_NOREPLACE, hard links") << EINVAL << 0 << 0 << false << 0 << EEXIST;
        QTest::newRow("no RENAME_NOREPLACE, no hard links") << EINVAL << EPERM << 0 << false << 0 << EEXIST;
        QTest::newRow("no RENAME_NOREPLACE, hard links not supported")
            << EINVAL << EOPNOTSUPP << 0 << false << 0 << EEXIST;
        QTest::newRow("another file system") << 0 << 0 << 0 << true << 0 << EEXIST;
        QTest::newRow("another file system without RENAME_NOREPLACE or hard links")
            << EINVAL << EPERM << 0 << true << 0 << EEXIST;
        // Only the copy fails here, and the test expects its ENOSPC to be reported for the free
        // target.
        QTest::newRow("another file system, full") << 0 << 0 << ENOSPC << true << ENOSPC << EEXIST;
        // Copy writes fail, yet the move is expected to succeed. On one file system the move must
        // therefore complete without writing a copy.
        QTest::newRow("full disk, one file system") << 0 << 0 << ENOSPC << false << 0 << EEXIST;
    }

    void moveOnFileSystemsThatLackCalls()
    {
        QFETCH(int, noReplaceRename);
        QFETCH(int, hardLink);
        QFETCH(int, copyWrite);
        QFETCH(bool, otherFileSystem);
        QFETCH(int, freeTargetError);
        QFETCH(int, takenTargetError);
        const QString sources = TestSandbox::makeFolder(QStringLiteral("lacking-sources"));
        const QString targets = TestSandbox::makeFolder(QStringLiteral("lacking-targets"));
        // Both folders are emptied because each row reuses them, and the entries() checks below
        // compare the whole listing.
        for (const QString &folder : {sources, targets})
            for (const QString &name : entries(folder))
                QVERIFY(QFile::remove(folder + QLatin1Char('/') + name));
        // 3,145,733 bytes, all compared after the move, so a copy that stops early cannot pass.
        const QByteArray video(3 * 1024 * 1024 + 5, 'v');
        const QString source = sources + QStringLiteral("/work.mp4");
        const QString taken = targets + QStringLiteral("/taken.mp4");
        QVERIFY(TestFiles::write(source, video));
        QVERIFY(TestFiles::write(taken, "user"));
        MoveFaults faults;
        faults.noReplaceRename = noReplaceRename;
        faults.hardLink = hardLink;
        faults.copyWrite = copyWrite;
        faults.otherFileSystem = otherFileSystem;
        setMoveFaults(faults);

        int error = 0;
        // The taken target comes first: it must fail with EEXIST in every row and leave the source
        // in place for the free-target move below.
        QVERIFY(!moveWithoutReplacing(source, taken, &error));
        QCOMPARE(error, takenTargetError);
        QCOMPARE(TestFiles::read(taken), QByteArray("user"));
        QCOMPARE(TestFiles::read(source), video);

        const QString free = targets + QStringLiteral("/clip.mp4");
        error = 0;
        // Success is expected exactly when freeTargetError is 0; the error output must then still
        // be the 0 set just above.
        QCOMPARE(moveWithoutReplacing(source, free, &error), freeTargetError == 0);
        QCOMPARE(error, freeTargetError);
        if (freeTargetError == 0) {
            QCOMPARE(TestFiles::read(free), video);
            // After a successful move the source path must be free again.
            QVERIFY(!pathIsTaken(source));
            QCOMPARE(entries(targets), QStringList({QStringLiteral("clip.mp4"), QStringLiteral("taken.mp4")}));
        } else {
            // Nothing half-written anywhere in the target folder, the source whole.
            QCOMPARE(TestFiles::read(source), video);
            // Only the user's file may remain: no partial clip.mp4 and no temporary file.
            QCOMPARE(entries(targets), QStringList({QStringLiteral("taken.mp4")}));
        }
    }

    void whateverStandsAtTheTargetStays_data()
    {
        QTest::addColumn<QString>("sourceFolder");
        QTest::addColumn<QString>("occupant");
        // Up to six rows: three occupants on the sandbox's file system and, when
        // otherFileSystemFolder finds one, three more across file systems.
        const QString here = TestSandbox::makeFolder(QStringLiteral("same-fs"));
        const QString other = otherFileSystemFolder();
        for (const QString &folder : {here, other}) {
            if (folder.isEmpty())
                continue;
            const char *where = folder == here ? "same file system" : "across file systems";
            for (const char *occupant : {"file", "dangling link", "link to a file"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(where), QLatin1String(occupant))))
                    << folder << QString::fromLatin1(occupant);
        }
    }

    void whateverStandsAtTheTargetStays()
    {
        QFETCH(QString, sourceFolder);
        QFETCH(QString, occupant);
        // One target per row, named after the data tag with commas turned into underscores. For
        // example, "same file system, file" becomes "same file system_ file".
        const QString target = TestSandbox::makeFolder(QStringLiteral("targets")) + QLatin1Char('/')
                               + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(','), QLatin1Char('_'));
        const QString source = sourceFolder + QStringLiteral("/work.mp4");
        // The link target has the same file name in its own folder. For the dangling link it is
        // never created.
        const QString pointedAt = TestSandbox::makeFolder(QStringLiteral("pointed")) + QLatin1Char('/')
                                  + QFileInfo(target).fileName();
        QVERIFY(TestFiles::write(source, "downloaded"));
        if (occupant == QLatin1String("file"))
            QVERIFY(TestFiles::write(target, "user"));
        if (occupant == QLatin1String("link to a file"))
            QVERIFY(TestFiles::write(pointedAt, "user"));
        // Both link rows put a symbolic link at the target that points to pointedAt.
        if (occupant != QLatin1String("file"))
            QVERIFY(QFile::link(pointedAt, target));

        // Even a dangling link must count as taken, although following the link would find
        // nothing.
        QVERIFY(pathIsTaken(target));
        QVERIFY(!moveWithoutReplacing(source, target));

        QCOMPARE(TestFiles::read(source), QByteArray("downloaded"));
        // For the dangling link, the move must not have created the missing file by writing
        // through the link.
        if (occupant == QLatin1String("dangling link"))
            QVERIFY(!QFileInfo::exists(pointedAt));
        else
            QCOMPARE(TestFiles::read(target), QByteArray("user"));
        // Leaves the source folder empty for the next row that uses it.
        QFile::remove(source);
    }

    void freeTargetGetsTheFile()
    {
        // Moves once inside the sandbox and once more from the other file system, when there is
        // one.
        for (const QString &folder : {TestSandbox::makeFolder(QStringLiteral("free")), otherFileSystemFolder()}) {
            if (folder.isEmpty())
                continue;
            const QString source = folder + QStringLiteral("/work.mp4");
            const QString target = TestSandbox::makeFolder(QStringLiteral("free-target")) + QStringLiteral("/clip.mp4");
            // Both iterations share this target path, so the first iteration's clip.mp4 must go or
            // the second move would be refused.
            QFile::remove(target);
            QVERIFY(TestFiles::write(source, QByteArray(300000, 'v')));
            QVERIFY(!pathIsTaken(target));
            QVERIFY(moveWithoutReplacing(source, target));
            QCOMPARE(TestFiles::read(target), QByteArray(300000, 'v'));
            QVERIFY(!pathIsTaken(source));
        }
    }
};

POMAREL_TEST_GUILESS_MAIN(TestNoReplaceMove)
#include "test_noreplacemove.moc"
