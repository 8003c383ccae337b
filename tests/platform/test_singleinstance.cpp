/*
 * Tests SingleInstance, which holds a lock file named after the given name plus ".lock" so that a
 * second instance is kept out. Without a folder argument the lock goes in
 * privateRuntimeFolderLocation(), whatever the environment says; most tests pass a sandbox lock
 * folder instead. tryLock answers at once and lock waits for the holder. On refusal, failure()
 * says HeldElsewhere with an empty reason, or FileUnusable or FolderUnusable with a reason text.
 * Forked children take the lock and report over pipes; when a holder ends, cleanly or without
 * unlocking, the lock is free for the next.
 */
#include "platform/privatefolder.h"
#include "platform/singleinstance.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFileInfo>
#include <QDir>
#include <QLockFile>

#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    // An empty value removes the variable, as a shell without a session has it.
    static void setVariable(const QString &variable, const QString &value)
    {
        // An empty value unsets the variable rather than setting it to an empty string.
        if (value.isEmpty())
            qunsetenv(variable.toLatin1().constData());
        else
            qputenv(variable.toLatin1().constData(), QFile::encodeName(value));
    }

    // The test's own lock folder: the user's runtime folder is shared with
    // every program of the user, a running pomarel included.
    static QString lockFolder()
    {
        return TestSandbox::root() + QStringLiteral("/locks");
    }

private slots:
    void lockLivesInTheUsersRuntimeFolder()
    {
        // No folder is given, so the default location is used.
        const SingleInstance instance(QStringLiteral("Pomarel"));
        QCOMPARE(instance.lockFolderPath(), privateRuntimeFolderLocation());
        QCOMPARE(instance.lockFilePath(), privateRuntimeFolderLocation() + QStringLiteral("/Pomarel.lock"));
        // The sandbox's environment must not move the default lock into the sandbox.
        QVERIFY(!instance.lockFilePath().startsWith(TestSandbox::root()));
    }

    void secondInstanceIsRefusedWhileTheFirstHoldsTheLock()
    {
        SingleInstance first(QStringLiteral("Pomarel"), lockFolder());
        QVERIFY(first.tryLock());
        QVERIFY(first.tryLock());   // asking again keeps it

        SingleInstance second(QStringLiteral("Pomarel"), lockFolder());
        QVERIFY(!second.tryLock());
        QCOMPARE(second.failure(), SingleInstance::Failure::HeldElsewhere);
        // A lock held by another instance is not a fault, so no reason text is given.
        QVERIFY(second.failureReason().isEmpty());
    }

    void lockIsFreeAgainAfterTheHolderEnds()
    {
        {
            // The inner scope destroys first at its closing brace, which must release the lock.
            SingleInstance first(QStringLiteral("again"), lockFolder());
            QVERIFY(first.tryLock());
        }
        SingleInstance second(QStringLiteral("again"), lockFolder());
        QVERIFY(second.tryLock());
    }

    void lockFileOfAnyContentIsTaken_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\xff not a lock\n\n");
        // The parent's pid names a process that is running, yet the lock must still be taken: what
        // the file holds does not decide.
        QTest::newRow("live pid of another program") << QByteArray::number(qint64(::getppid())) + "\nhost\napp\n";
    }

    void lockFileOfAnyContentIsTaken()
    {
        QFETCH(QByteArray, content);
        const QString name = QStringLiteral("content-%1").arg(QTest::currentDataTag());
        // A temporary SingleInstance is used only to learn the lock file's path.
        QFile file(SingleInstance(name, lockFolder()).lockFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SingleInstance instance(name, lockFolder());
        QVERIFY(instance.tryLock());
    }

    // su, ssh and some launchers drop the session's runtime folder, and a
    // second profile or a launcher brings its own settings folder: it is
    // still the same user, so the lock must be the same too.
    void lockIsFoundWhateverTheEnvironment_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("holderValue");
        QTest::addColumn<QString>("secondValue");
        // Each row gives the holder one value of the variable and the second instance another (an
        // empty value means unset); the lock must be the same both times.
        const QString session = TestSandbox::runtimeDir();
        const QString other = TestSandbox::makeFolder(QStringLiteral("other-session"));
        const QString settings = TestSandbox::configHome();
        const QString profile = TestSandbox::makeFolder(QStringLiteral("other-profile"));
        QTest::newRow("session, then none") << "XDG_RUNTIME_DIR" << session << QString();
        QTest::newRow("none, then session") << "XDG_RUNTIME_DIR" << QString() << session;
        QTest::newRow("session, then another") << "XDG_RUNTIME_DIR" << session << other;
        QTest::newRow("settings, then another") << "XDG_CONFIG_HOME" << settings << profile;
        QTest::newRow("settings, then none") << "XDG_CONFIG_HOME" << settings << QString();
        QTest::newRow("home, then another") << "HOME" << TestSandbox::home() << profile;
    }

    void lockIsFoundWhateverTheEnvironment()
    {
        QFETCH(QString, variable);
        QFETCH(QString, holderValue);
        QFETCH(QString, secondValue);
        // A name of this test's own in the user's real runtime folder.
        const QString name = QStringLiteral("environment-test-%1").arg(::getpid());
        // taken carries the holder's 'y' or 'n'. release keeps the holder waiting until the test
        // closes its write end, which makes the holder's read return.
        int taken[2];
        int release[2];
        QCOMPARE(::pipe(taken), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t holder = ::fork();
        QVERIFY(holder >= 0);
        if (holder == 0) {
            setVariable(variable, holderValue);
            SingleInstance instance(name);
            const char byte = instance.tryLock() ? 'y' : 'n';
            // The child closes its own copy of release's write end too. Otherwise its read would
            // never see end of file.
            static_cast<void>(::write(taken[1], &byte, 1));
            // Holds the lock until the test closes its end.
            ::close(release[1]);
            char ignored;
            static_cast<void>(::read(release[0], &ignored, 1));
            ::_exit(0);
        }
        ::close(release[0]);
        char byte = 0;
        QCOMPARE(::read(taken[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'y');

        // The test's own value is put back before any comparison, so a failure does not leave the
        // environment changed.
        const QByteArray ownValue = qgetenv(variable.toLatin1().constData());
        setVariable(variable, secondValue);
        SingleInstance second(name);
        const bool secondLocked = second.tryLock();
        qputenv(variable.toLatin1().constData(), ownValue);
        ::close(release[1]);
        ::close(taken[0]);
        ::close(taken[1]);
        // The holder is reaped and the lock file in the real runtime folder removed before the
        // checks, so a failing check leaves neither behind.
        QCOMPARE(::waitpid(holder, nullptr, 0), holder);
        QFile::remove(second.lockFilePath());
        QVERIFY(!secondLocked);
        QCOMPARE(second.failure(), SingleInstance::Failure::HeldElsewhere);
    }

    void lockFileThatCannotBeOpenedIsSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder" << "it is a folder";
        QTest::newRow("dangling link") << "dangling" << "it is a symbolic link";
        QTest::newRow("link to a file") << "link" << "it is a symbolic link";
    }

    void lockFileThatCannotBeOpenedIsSaid()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString name = QStringLiteral("unusable-") + kind;
        const QString path = SingleInstance(name, lockFolder()).lockFilePath();
        // The link target exists only in the "link" row; for "dangling" it is never created.
        const QString target = TestSandbox::root() + QStringLiteral("/lock-target-") + kind;
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(target, path));
        if (kind == QLatin1String("link"))
            QVERIFY(TestFiles::write(target, "kept"));

        SingleInstance instance(name, lockFolder());
        QVERIFY(!instance.tryLock());
        QCOMPARE(instance.failure(), SingleInstance::Failure::FileUnusable);
        QCOMPARE(instance.failureReason(), reason);
        // Nothing to wait for: a lock that cannot be had is said at once.
        QVERIFY(!instance.lock());
        QCOMPARE(instance.failure(), SingleInstance::Failure::FileUnusable);
        // The lock attempt must not write through a link: "kept" stays, and a missing target stays
        // missing.
        QCOMPARE(TestFiles::read(target), kind == QLatin1String("link") ? QByteArray("kept") : QByteArray());
    }

    // Anyone may take the folder's name in /tmp first; the lock is then
    // refused, and said why, rather than shared.
    void unusableLockFolderIsSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link") << "link" << "it is a symbolic link";
        QTest::newRow("file") << "file" << "it is not a folder";
        if (::geteuid() == 0)
            QTest::newRow("another user's folder") << "foreign" << "it belongs to another user";
    }

    void unusableLockFolderIsSaid()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString shared = TestSandbox::makeFolder(QStringLiteral("taken-") + kind);
        const QString elsewhere = TestSandbox::makeFolder(QStringLiteral("taken-target-") + kind);
        // The session root given does not exist, so the location falls back to the Tovanix-<uid>
        // folder inside shared. That is the name the row then occupies.
        const QString folder = privateRuntimeFolderLocation(shared + QStringLiteral("/no-session"), shared);
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(TestFiles::write(folder, "kept"));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        SingleInstance instance(QStringLiteral("Pomarel"), folder);
        QVERIFY(!instance.tryLock());
        QCOMPARE(instance.failure(), SingleInstance::Failure::FolderUnusable);
        QCOMPARE(instance.lockFolderPath(), folder);
        QCOMPARE(instance.failureReason(), reason);
        // Nothing may be created through a linked folder, and no lock file may appear in the
        // refused one.
        QVERIFY(QDir(elsewhere).isEmpty());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Pomarel.lock")));
    }

    void waitingLockIsTakenWhenTheHolderEnds()
    {
        const QString name = QStringLiteral("wait");
        const QString marker = TestSandbox::root() + QStringLiteral("/holder-done");
        int taken[2];
        QCOMPARE(::pipe(taken), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            SingleInstance holder(name, lockFolder());
            const bool locked = holder.tryLock();
            const char byte = locked ? 'y' : 'n';
            static_cast<void>(::write(taken[1], &byte, 1));
            ::usleep(300 * 1000);
            QFile(marker).open(QIODevice::WriteOnly);
            ::_exit(0);
        }
        char byte = 0;
        QCOMPARE(::read(taken[0], &byte, 1), ssize_t(1));
        QCOMPARE(byte, 'y');
        SingleInstance waiting(name, lockFolder());
        // lock blocks until the holder ends. The marker existing afterwards shows that it really
        // waited.
        QVERIFY(waiting.lock());
        // Written by the holder just before it let go.
        QVERIFY(QFileInfo::exists(marker));
        QCOMPARE(::waitpid(child, nullptr, 0), child);
        ::close(taken[0]);
        ::close(taken[1]);
    }

    void lockOfACrashedProcessIsTakenOver()
    {
        const QString name = QStringLiteral("crashed");
        const QString path = SingleInstance(name, lockFolder()).lockFilePath();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // A bare QLockFile on the same path, taken without waiting. _exit skips its
            // destructor, so the file stays behind as a crash would leave it.
            QLockFile lock(path);
            const bool locked = lock.tryLock(0);
            // Ends without unlocking, as a crash would.
            ::_exit(locked ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFileInfo::exists(path));

        SingleInstance instance(name, lockFolder());
        // The lock's owner has ended, so the stale file must be taken over rather than block.
        QVERIFY(instance.tryLock());
    }
};

POMAREL_TEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
