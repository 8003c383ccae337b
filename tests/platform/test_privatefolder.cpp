#include "platform/privatefolder.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

class TestPrivateFolder : public QObject
{
    Q_OBJECT

private:
    static int modeOf(const QString &path)
    {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 0777);
    }

private slots:
    void missingFolderIsCreatedOwnerOnly()
    {
        const QString path = TestSandbox::makeFolder(QStringLiteral("create")) + QStringLiteral("/a/b/private");
        QVERIFY(ensurePrivateFolder(path));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(modeOf(path), 0700);
    }

    void openFolderIsClosedToOthers()
    {
        const QString path = TestSandbox::makeFolder(QStringLiteral("open"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                | QFile::ReadOther | QFile::ExeOther | QFile::WriteGroup));
        QVERIFY(ensurePrivateFolder(path));
        QCOMPARE(modeOf(path), 0700);
    }

    void linkInThePlaceOfTheFolderIsRefused()
    {
        const QString base = TestSandbox::makeFolder(QStringLiteral("link"));
        const QString elsewhere = base + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, base + QStringLiteral("/private")));
        QVERIFY(!ensurePrivateFolder(base + QStringLiteral("/private")));
    }

    void fileInThePlaceOfTheFolderIsRefused()
    {
        const QString base = TestSandbox::makeFolder(QStringLiteral("file"));
        QFile file(base + QStringLiteral("/private"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!ensurePrivateFolder(file.fileName()));
    }

    void folderOfAnotherOwnerIsRefused()
    {
        QString path = QStringLiteral("/");
        if (::geteuid() == 0) {
            path = TestSandbox::makeFolder(QStringLiteral("foreign"));
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        QVERIFY(!ensurePrivateFolder(path));
    }

    void emptyOrUncreatablePathFails()
    {
        QVERIFY(!ensurePrivateFolder(QString()));
        QVERIFY(!ensurePrivateFolder(QStringLiteral("/proc/no-such-folder/x")));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestPrivateFolder)
#include "test_privatefolder.moc"
