#include "platform/singleinstance.h"
#include "tests/support/testmain.h"

#include <QFileInfo>
#include <QLockFile>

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
