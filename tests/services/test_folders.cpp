/*
 * Checks the folder helpers against a sandboxed home. getFolderSetting falls back to a created
 * default under Documents or My Documents. getDownloadTempFolder accepts a stored value of three
 * or more characters. The work and private folders are owner-only, and a planted link makes the
 * work folder unavailable. isVideoFile recognises video names by their last extension. Before each
 * test, init removes both documents folders and clears the two stored folder settings, so every
 * default is created afresh.
 */
#include "services/folders.h"
#include "services/settingsstore.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFileInfo>

class TestFolders : public QObject
{
    Q_OBJECT

private:
    // A path counts as owner-only when no permission bit outside the Owner and User bits is set.
    // QFile's User bits describe the current user, so they are allowed beside the Owner bits.
    static bool isOwnerOnly(const QString &path)
    {
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        return (QFile(path).permissions() & ~(owner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) == 0;
    }

    static void removeDocuments()
    {
        QDir(TestSandbox::home() + QStringLiteral("/Documents")).removeRecursively();
        QDir(TestSandbox::home() + QStringLiteral("/My Documents")).removeRecursively();
    }

private slots:
    void init()
    {
        removeDocuments();
        setSettingValue(QStringLiteral("SaveDownloadPath"), QString());
        setSettingValue(QStringLiteral("DownloadTempFolder"), QString());
    }

    void unsetFolderSettingCreatesTheDefaultInDocuments()
    {
        // A key never stored still gets the default path, and that folder is created on disk.
        const QString folder = getFolderSetting(QStringLiteral("NeverWritten"));
        QCOMPARE(folder, TestSandbox::home() + QStringLiteral("/Documents/Tovanix/Pomarel"));
        QVERIFY(QFileInfo(folder).isDir());
        // The default is not written back.
        QCOMPARE(getSettingValue(QStringLiteral("NeverWritten"), QStringLiteral("absent")), QStringLiteral("absent"));
    }

    void myDocumentsIsUsedWhenDocumentsIsMissing()
    {
        // With only My Documents present, the default goes under it, and Documents is not created
        // as a side effect.
        QVERIFY(QDir().mkpath(TestSandbox::home() + QStringLiteral("/My Documents")));
        QCOMPARE(getFolderSetting(QStringLiteral("SaveDownloadPath")),
                 TestSandbox::home() + QStringLiteral("/My Documents/Tovanix/Pomarel"));
        QVERIFY(!QFileInfo::exists(TestSandbox::home() + QStringLiteral("/Documents")));
    }

    void storedExistingFolderIsReturnedAsStored()
    {
        // The trailing /./ shows that an existing stored path is returned exactly as written, with
        // no cleaning.
        const QString stored = TestSandbox::makeFolder(QStringLiteral("saved")) + QStringLiteral("/./");
        setSettingValue(QStringLiteral("SaveDownloadPath"), stored);
        QCOMPARE(getFolderSetting(QStringLiteral("SaveDownloadPath")), stored);
    }

    void storedMissingFolderYieldsTheDefaultAndStaysStored()
    {
        // A stored folder that does not exist yields the default, yet the stored value is left
        // unchanged.
        setSettingValue(QStringLiteral("SaveDownloadPath"), QStringLiteral("/nonexistent/videos"));
        QCOMPARE(getFolderSetting(QStringLiteral("SaveDownloadPath")),
                 TestSandbox::home() + QStringLiteral("/Documents/Tovanix/Pomarel"));
        QCOMPARE(getSettingValue(QStringLiteral("SaveDownloadPath")), QStringLiteral("/nonexistent/videos"));
    }

    void downloadTempFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");   // "" for the default
        QTest::newRow("unset") << QString() << QString();
        // Values shorter than three characters count as unset. Longer ones are returned whether or
        // not the folder exists, with backslashes turned into slashes.
        QTest::newRow("one character") << "a" << QString();
        QTest::newRow("two characters") << "ab" << QString();
        QTest::newRow("three characters") << "abc" << "abc";
        QTest::newRow("backslashes, missing folder") << "C:\\Videos\\Cache" << "C:/Videos/Cache";
        QTest::newRow("absolute") << "/srv/cache" << "/srv/cache";
    }

    void downloadTempFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        setSettingValue(QStringLiteral("DownloadTempFolder"), stored);
        const QString folder = getDownloadTempFolder();
        if (expected.isEmpty()) {
            QCOMPARE(folder, TestSandbox::home() + QStringLiteral("/Documents/Tovanix/Temp_Download"));
            QVERIFY(QFileInfo(folder).isDir());
        } else {
            QCOMPARE(folder, expected);
        }
    }

    void workFolderIsPrivateAndPerUser()
    {
        const QString work = getWorkTempFolder();
        // The work folder lives under the cache home, not under Documents.
        QCOMPARE(work, TestSandbox::cacheHome() + QStringLiteral("/Tovanix/temp"));
        QVERIFY(QFileInfo(work).isDir());
        QVERIFY(isOwnerOnly(work));
        QVERIFY(isOwnerOnly(getPrivateFolder()));
    }

    void plantedLinkMakesTheWorkFolderUnavailable()
    {
        const QString work = getWorkTempFolder();
        QVERIFY(QDir(work).removeRecursively());
        const QString elsewhere = TestSandbox::makeFolder(QStringLiteral("elsewhere"));
        // A symbolic link now stands in place of the work folder. While it stands the getter
        // returns an empty string. Once it is removed, the getter makes the folder again at the
        // same path.
        QVERIFY(QFile::link(elsewhere, work));

        QCOMPARE(getWorkTempFolder(), QString());

        QVERIFY(QFile::remove(work));
        QCOMPARE(getWorkTempFolder(), work);
    }

    void isVideoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::newRow("upper case mkv") << "Movie.MKV" << 1;
        QTest::newRow("path") << "/srv/a b/clip.mp4" << 1;
        // Only the last extension counts, in any case, so .part hides mkv. The result is 1 for a
        // video and -1 otherwise.
        QTest::newRow("partial download") << "movie.mkv.part" << -1;
        QTest::newRow("no extension") << "movie" << -1;
        QTest::newRow("last pattern") << "x.3g2" << 1;
        QTest::newRow("ts") << "stream.TS" << 1;
        QTest::newRow("audio") << "song.mp3" << -1;
        // A name that is only an extension still matches, while an empty name gives -1.
        QTest::newRow("extension only") << ".webm" << 1;
        QTest::newRow("empty") << "" << -1;
    }

    void isVideoFile()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        QCOMPARE(::isVideoFile(name), result);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestFolders)
#include "test_folders.moc"
