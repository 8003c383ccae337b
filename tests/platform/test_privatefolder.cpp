/*
 * Tests ensurePrivateFolder, privateFolderProblem and the runtime-folder lookup.
 * ensurePrivateFolder creates a missing folder with mode 0700 or narrows an existing one to 0700.
 * It refuses a symbolic link, a file, a folder of another owner and an unwritable folder;
 * privateFolderProblem names which of these applies and gives an empty string when there is none.
 * The runtime folder is the Tovanix folder inside /run/user/<uid> when that folder is 0700 and
 * owned by the caller, and otherwise /tmp/Tovanix-<uid>. The two-argument form takes both roots so
 * that sandbox folders can stand in for them. Checks needing another owner run only as root, which
 * can chown to uid 65534.
 */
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
        // lstat reports the link itself rather than what it points to. The mask drops the file
        // type and the special bits, so a folder whose st_mode is 040700 gives 0700. A missing
        // path gives -1.
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 0777);
    }

private slots:
    void missingFolderIsCreatedOwnerOnly()
    {
        // Neither a nor b exists yet, so every missing parent must be created too.
        const QString path = TestSandbox::makeFolder(QStringLiteral("create")) + QStringLiteral("/a/b/private");
        QVERIFY(ensurePrivateFolder(path));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(modeOf(path), 0700);
    }

    void openFolderIsClosedToOthers()
    {
        const QString path = TestSandbox::makeFolder(QStringLiteral("open"));
        // Mode 0725 (owner rwx, group w, others r-x) must come back as 0700.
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
        // Even a link to a real folder is refused in place of the folder.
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
        // As an ordinary user, "/" belongs to someone else. As root, a sandbox folder is given to
        // uid 65534 instead.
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
        // The link points at base itself, so it leads to a real folder and is refused only for
        // being a link.
        QVERIFY(QFile::link(base, base + QStringLiteral("/link")));
        QFile file(base + QStringLiteral("/file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/good")));
        QCOMPARE(privateFolderProblem(base + QStringLiteral("/link")), QStringLiteral("it is a symbolic link"));
        QCOMPARE(privateFolderProblem(file.fileName()), QStringLiteral("it is not a folder"));
        // An empty string means no problem was found.
        QCOMPARE(privateFolderProblem(base + QStringLiteral("/good")), QString());
        if (::geteuid() == 0) {
            QCOMPARE(::chown(QFile::encodeName(base + QStringLiteral("/good")).constData(), 65534, 65534), 0);
            QCOMPARE(privateFolderProblem(base + QStringLiteral("/good")), QStringLiteral("it belongs to another user"));
        }
    }

    // Root may write anywhere, so the check runs again as an ordinary user.
    void unwritableFolderIsRefused()
    {
        // Only a non-root user is kept out by missing write permission, so this branch does the
        // actual check.
        if (::geteuid() != 0) {
            const QString path = TestSandbox::makeFolder(QStringLiteral("readonly"));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
            QCOMPARE(privateFolderProblem(path), QStringLiteral("it is not writable"));
            QVERIFY(!ensurePrivateFolder(path));
            return;
        }
        // As root, the same test function is run again in a child with uid and gid 65534 and no
        // supplementary groups, so the child takes the branch above. An exit code of 0 means the
        // check passed there; ForwardedChannels shows the child's output with this run's output.
        QProcess asNobody;
        asNobody.setProcessChannelMode(QProcess::ForwardedChannels);
        asNobody.start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                        QCoreApplication::applicationFilePath(), QStringLiteral("unwritableFolderIsRefused")});
        QVERIFY(asNobody.waitForFinished(60000));
        QCOMPARE(asNobody.exitCode(), 0);
    }

    // Another settings folder, session or home is the same user: the folder
    // is found from the user id, never from the environment.
    void runtimeFolderIsFoundFromTheUserIdAlone()
    {
        const QString uid = QString::number(::geteuid());
        const QString sessionFolder = QStringLiteral("/run/user/") + uid;
        // Works out the expected path with the same rule as the code under test. A missing session
        // folder has modeOf -1, which leads to the /tmp choice.
        const QString expected = modeOf(sessionFolder) == 0700 && QFileInfo(sessionFolder).ownerId() == ::geteuid()
                                     ? sessionFolder + QStringLiteral("/Tovanix")
                                     : QStringLiteral("/tmp/Tovanix-") + uid;
        QCOMPARE(privateRuntimeFolderLocation(), expected);
        // The creating call must give the same path and leave a 0700 folder there.
        QCOMPARE(privateRuntimeFolder(), expected);
        QCOMPARE(modeOf(expected), 0700);

        const QStringList variables{"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME", "TMPDIR", "XDG_CACHE_HOME"};
        // Each variable is pointed at another folder and then unset; neither may change the
        // result. The old value is restored before the comparisons, so a failing comparison does
        // not leave the environment changed.
        for (const QString &variable : variables) {
            const QByteArray own = qgetenv(variable.toLatin1().constData());
            const QString other = TestSandbox::makeFolder(QStringLiteral("other-") + variable);
            qputenv(variable.toLatin1().constData(), QFile::encodeName(other));
            const QString withOther = privateRuntimeFolder();
            qunsetenv(variable.toLatin1().constData());
            const QString without = privateRuntimeFolder();
            qputenv(variable.toLatin1().constData(), own);
            QCOMPARE(withOther, expected);
            QCOMPARE(without, expected);
        }
    }

    void runtimeFolderLocation_data()
    {
        QTest::addColumn<QString>("sessionFolder");
        QTest::addColumn<bool>("inSession");
        // Only a private session folder owned by the caller is used; every other row falls back to
        // the shared root.
        QTest::newRow("private session folder") << "private" << true;
        QTest::newRow("no session folder") << "missing" << false;
        QTest::newRow("session folder open to others") << "open" << false;
        QTest::newRow("session folder is a link") << "link" << false;
        QTest::newRow("session folder is a file") << "file" << false;
        if (::geteuid() == 0)
            QTest::newRow("session folder of another user") << "foreign" << false;
    }

    // The login manager's folder is used only as it stands, never made or mended.
    void runtimeFolderLocation()
    {
        QFETCH(QString, sessionFolder);
        QFETCH(bool, inSession);
        // Each row gets its own pair of fake roots, so rows cannot see each other's session
        // folders.
        const QString base = TestSandbox::makeFolder(QStringLiteral("roots-") + sessionFolder);
        const QString sessionRoot = base + QStringLiteral("/run-user");
        const QString sharedRoot = base + QStringLiteral("/tmp");
        const QString uid = QString::number(::geteuid());
        const QString session = sessionRoot + QLatin1Char('/') + uid;
        QVERIFY(QDir().mkpath(sessionRoot) && QDir().mkpath(sharedRoot));
        if (sessionFolder == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(base + QStringLiteral("/elsewhere")));
            // The link points at a private folder that would pass, so only being a link keeps it
            // from being used.
            QVERIFY(QFile::setPermissions(base + QStringLiteral("/elsewhere"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(QFile::link(base + QStringLiteral("/elsewhere"), session));
        } else if (sessionFolder == QLatin1String("file")) {
            QFile file(session);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (sessionFolder != QLatin1String("missing")) {
            QVERIFY(QDir().mkpath(session));
            const int mode = sessionFolder == QLatin1String("open") ? 0755 : 0700;
            QCOMPARE(::chmod(QFile::encodeName(session).constData(), mode), 0);
            if (sessionFolder == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(session).constData(), 65534, 65534), 0);
        }
        // Recorded before the lookup so that the last comparison can show the session folder was
        // neither created nor had its mode changed; a missing one stays -1.
        const int sessionMode = modeOf(session);

        const QString location = privateRuntimeFolderLocation(sessionRoot, sharedRoot);
        QCOMPARE(location, inSession ? session + QStringLiteral("/Tovanix") : sharedRoot + QStringLiteral("/Tovanix-") + uid);
        QVERIFY(ensurePrivateFolder(location));
        QCOMPARE(modeOf(location), 0700);
        QCOMPARE(modeOf(session), sessionMode);
    }

    void emptyOrUncreatablePathFails()
    {
        QVERIFY(!ensurePrivateFolder(QString()));
        // Nothing can be created under /proc, so this covers the uncreatable case.
        QVERIFY(!ensurePrivateFolder(QStringLiteral("/proc/no-such-folder/x")));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestPrivateFolder)
#include "test_privatefolder.moc"
