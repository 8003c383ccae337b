#include "platform/singleinstance.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFileInfo>
#include <QDir>
#include <QLockFile>
#include <QSettings>

#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    // An empty folder removes the variable, as a shell without a session has it.
    static void setSessionFolder(const QString &folder)
    {
        if (folder.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }

private slots:
    void lockLivesBesideTheSettings()
    {
        SingleInstance instance(QStringLiteral("where"));
        const QString settingsFolder = QFileInfo(QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).fileName()).absolutePath();
        QCOMPARE(settingsFolder, TestSandbox::configHome() + QStringLiteral("/Tovanix"));
        QCOMPARE(QFileInfo(instance.lockFilePath()).absolutePath(), settingsFolder + QStringLiteral("/runtime"));
        QVERIFY(instance.tryLock());
        QVERIFY(QFileInfo::exists(instance.lockFilePath()));
        QCOMPARE(instance.failure(), SingleInstance::Failure::None);
    }

    void secondInstanceIsRefusedWhileTheFirstHoldsTheLock()
    {
        SingleInstance first(QStringLiteral("Pomarel"));
        QVERIFY(first.tryLock());
        QVERIFY(first.tryLock());   // asking again keeps it

        SingleInstance second(QStringLiteral("Pomarel"));
        QVERIFY(!second.tryLock());
        QCOMPARE(second.failure(), SingleInstance::Failure::HeldElsewhere);
        QVERIFY(second.failureReason().isEmpty());
    }

    void lockIsFreeAgainAfterTheHolderEnds()
    {
        {
            SingleInstance first(QStringLiteral("again"));
            QVERIFY(first.tryLock());
        }
        SingleInstance second(QStringLiteral("again"));
        QVERIFY(second.tryLock());
    }

    void lockFileOfAnyContentIsTaken_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\xff not a lock\n\n");
        QTest::newRow("live pid of another program") << QByteArray::number(qint64(::getppid())) + "\nhost\napp\n";
    }

    void lockFileOfAnyContentIsTaken()
    {
        QFETCH(QByteArray, content);
        const QString name = QStringLiteral("content-%1").arg(QTest::currentDataTag());
        QFile file(SingleInstance(name).lockFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SingleInstance instance(name);
        QVERIFY(instance.tryLock());
    }

    // su, ssh and some launchers drop the session's runtime folder; the
    // settings are the same, so the lock must be too.
    void lockIsFoundWhateverTheSessionFolder_data()
    {
        QTest::addColumn<QString>("holderSession");
        QTest::addColumn<QString>("secondSession");
        const QString session = TestSandbox::runtimeDir();
        const QString other = TestSandbox::makeFolder(QStringLiteral("other-session"));
        QTest::newRow("session, then none") << session << QString();
        QTest::newRow("none, then session") << QString() << session;
        QTest::newRow("session, then another") << session << other;
    }

    void lockIsFoundWhateverTheSessionFolder()
    {
        QFETCH(QString, holderSession);
        QFETCH(QString, secondSession);
        const QString name = QStringLiteral("Pomarel");
        int taken[2];
        int release[2];
        QCOMPARE(::pipe(taken), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t holder = ::fork();
        QVERIFY(holder >= 0);
        if (holder == 0) {
            setSessionFolder(holderSession);
            SingleInstance instance(name);
            const char byte = instance.tryLock() ? 'y' : 'n';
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

        const QByteArray ownSession = qgetenv("XDG_RUNTIME_DIR");
        setSessionFolder(secondSession);
        SingleInstance second(name);
        const bool secondLocked = second.tryLock();
        qputenv("XDG_RUNTIME_DIR", ownSession);
        ::close(release[1]);
        ::close(taken[0]);
        ::close(taken[1]);
        QCOMPARE(::waitpid(holder, nullptr, 0), holder);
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
        const QString path = SingleInstance(name).lockFilePath();
        const QString target = TestSandbox::root() + QStringLiteral("/lock-target-") + kind;
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(target, path));
        if (kind == QLatin1String("link"))
            QVERIFY(TestFiles::write(target, "kept"));

        SingleInstance instance(name);
        QVERIFY(!instance.tryLock());
        QCOMPARE(instance.failure(), SingleInstance::Failure::FileUnusable);
        QCOMPARE(instance.failureReason(), reason);
        // Nothing to wait for: a lock that cannot be had is said at once.
        QVERIFY(!instance.lock());
        QCOMPARE(instance.failure(), SingleInstance::Failure::FileUnusable);
        QCOMPARE(TestFiles::read(target), kind == QLatin1String("link") ? QByteArray("kept") : QByteArray());
    }

    void unusableLockFolderIsSaid()
    {
        const QByteArray ownConfig = qgetenv("XDG_CONFIG_HOME");
        const QString config = TestSandbox::makeFolder(QStringLiteral("linked-runtime-config"));
        const QString elsewhere = TestSandbox::makeFolder(QStringLiteral("linked-runtime-target"));
        QVERIFY(QDir().mkpath(config + QStringLiteral("/Tovanix")));
        QVERIFY(QFile::link(elsewhere, config + QStringLiteral("/Tovanix/runtime")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        SingleInstance instance(QStringLiteral("linked"));
        const bool locked = instance.tryLock();
        qputenv("XDG_CONFIG_HOME", ownConfig);

        QVERIFY(!locked);
        QCOMPARE(instance.failure(), SingleInstance::Failure::FolderUnusable);
        QCOMPARE(instance.lockFolderPath(), config + QStringLiteral("/Tovanix/runtime"));
        QCOMPARE(instance.failureReason(), QStringLiteral("it is a symbolic link"));
        QVERIFY(QDir(elsewhere).isEmpty());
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
            SingleInstance holder(name);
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
        SingleInstance waiting(name);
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
        const QString path = SingleInstance(name).lockFilePath();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            QLockFile lock(path);
            const bool locked = lock.tryLock(0);
            // Ends without unlocking, as a crash would.
            ::_exit(locked ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFileInfo::exists(path));

        SingleInstance instance(name);
        QVERIFY(instance.tryLock());
    }
};

POMAREL_TEST_GUILESS_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
