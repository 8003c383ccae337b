#include "platform/privatefolder.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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

    void problemSaysWhatIsWrong()
    {
        const QString base = TestSandbox::makeFolder(QStringLiteral("problems"));
        QVERIFY(QFile::link(base, base + QStringLiteral("/link")));
        QFile file(base + QStringLiteral("/file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/good")));
        QCOMPARE(privateFolderProblem(base + QStringLiteral("/link")), QStringLiteral("it is a symbolic link"));
        QCOMPARE(privateFolderProblem(file.fileName()), QStringLiteral("it is not a folder"));
        QCOMPARE(privateFolderProblem(base + QStringLiteral("/good")), QString());
        if (::geteuid() == 0) {
            QCOMPARE(::chown(QFile::encodeName(base + QStringLiteral("/good")).constData(), 65534, 65534), 0);
            QCOMPARE(privateFolderProblem(base + QStringLiteral("/good")), QStringLiteral("it belongs to another user"));
        }
    }

    // Root may write anywhere, so the check runs again as an ordinary user.
    void unwritableFolderIsRefused()
    {
        if (::geteuid() != 0) {
            const QString path = TestSandbox::makeFolder(QStringLiteral("readonly"));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
            QCOMPARE(privateFolderProblem(path), QStringLiteral("it is not writable"));
            QVERIFY(!ensurePrivateFolder(path));
            return;
        }
        QProcess asNobody;
        asNobody.setProcessChannelMode(QProcess::ForwardedChannels);
        asNobody.start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                        QCoreApplication::applicationFilePath(), QStringLiteral("unwritableFolderIsRefused")});
        QVERIFY(asNobody.waitForFinished(60000));
        QCOMPARE(asNobody.exitCode(), 0);
    }

    void runtimeFolderLiesBesideTheSettingsWhateverTheSession()
    {
        const QString expected = TestSandbox::configHome() + QStringLiteral("/Tovanix/runtime");
        QCOMPARE(privateRuntimeFolderLocation(), expected);
        QCOMPARE(privateRuntimeFolder(), expected);
        QCOMPARE(modeOf(expected), 0700);

        const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString withoutSession = privateRuntimeFolder();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(TestSandbox::makeFolder(QStringLiteral("other-session"))));
        const QString otherSession = privateRuntimeFolder();
        qputenv("XDG_RUNTIME_DIR", session);
        QCOMPARE(withoutSession, expected);
        QCOMPARE(otherSession, expected);
    }

    void unusableRuntimeFolderIsNotUsed()
    {
        const QByteArray ownConfig = qgetenv("XDG_CONFIG_HOME");
        const QString config = TestSandbox::makeFolder(QStringLiteral("config-with-file"));
        QVERIFY(QDir().mkpath(config + QStringLiteral("/Tovanix")));
        QFile file(config + QStringLiteral("/Tovanix/runtime"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        const QString location = privateRuntimeFolderLocation();
        const QString folder = privateRuntimeFolder();
        qputenv("XDG_CONFIG_HOME", ownConfig);
        QCOMPARE(location, file.fileName());
        QCOMPARE(folder, QString());
    }

    void emptyOrUncreatablePathFails()
    {
        QVERIFY(!ensurePrivateFolder(QString()));
        QVERIFY(!ensurePrivateFolder(QStringLiteral("/proc/no-such-folder/x")));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestPrivateFolder)
#include "test_privatefolder.moc"
