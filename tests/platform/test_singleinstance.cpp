#include "platform/singleinstance.h"
#include "tests/support/testmain.h"

#include <QFileInfo>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void lockLivesInTheRuntimeFolder()
    {
        SingleInstance instance(QStringLiteral("where"));
        QCOMPARE(QFileInfo(instance.lockFilePath()).absolutePath(), TestSandbox::runtimeDir());
        QVERIFY(instance.tryLock());
        QVERIFY(QFileInfo::exists(instance.lockFilePath()));
    }

    void secondInstanceIsRefusedWhileTheFirstHoldsTheLock()
    {
        SingleInstance first(QStringLiteral("Pomarel"));
        QVERIFY(first.tryLock());
        QVERIFY(first.tryLock());   // asking again keeps it

        SingleInstance second(QStringLiteral("Pomarel"));
        QVERIFY(!second.tryLock());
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

    void withoutASessionFolderTheLockStaysPrivate()
    {
        const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString path = SingleInstance(QStringLiteral("nosession")).lockFilePath();
        qputenv("XDG_RUNTIME_DIR", session);
        QCOMPARE(QFileInfo(path).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                                     + QStringLiteral("/Tovanix/runtime"));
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
