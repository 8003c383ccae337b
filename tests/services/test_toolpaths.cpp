/*
 * Checks how the tool-path lookups choose an executable. The downloader is taken from the program
 * folder first, then from the path stored under LastYoutubeDL, then from a PATH search. youget is
 * looked up only in the program folder. Copies that are not executable, and a setting that names a
 * folder, are passed over. An empty string means nothing was found. initTestCase points appDirPath
 * at a sandbox folder, and init restores PATH, deletes the tools written there and clears the
 * setting, so each test starts with only the tools installed on the machine.
 */
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "services/toolpaths.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFile>

class TestToolPaths : public QObject
{
    Q_OBJECT

private:
    QString m_programFolder;
    QString m_emptyPathFolder;
    // PATH as the process started with it; init puts it back because several tests replace it.
    QByteArray m_originalPath;

    QString programTool(const QString &name) const { return m_programFolder + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        m_programFolder = TestSandbox::makeFolder(QStringLiteral("program"));
        m_emptyPathFolder = TestSandbox::makeFolder(QStringLiteral("emptypath"));
        m_originalPath = qgetenv("PATH");
        // appDirPath is the program folder searched first, so pointing it at a sandbox folder lets
        // tests add and remove program-folder copies freely.
        appDirPath = m_programFolder;
    }

    void init()
    {
        qputenv("PATH", m_originalPath);
        for (const QString &name : {QStringLiteral("youtubedl"), QStringLiteral("youget")})
            QFile::remove(programTool(name));
        setSettingValue(QStringLiteral("LastYoutubeDL"), QString());
    }

    void installedToolsAreFoundOnPath()
    {
        QCOMPARE(getYoutubedlPath(), QStandardPaths::findExecutable(QStringLiteral("yt-dlp")));
        QVERIFY(getYoutubedlPath().endsWith(QStringLiteral("/yt-dlp")));
        QVERIFY(getFFmpegPath().endsWith(QStringLiteral("/ffmpeg")));
        QVERIFY(getFFprobePath().endsWith(QStringLiteral("/ffprobe")));
        QVERIFY(getAria2cPath().endsWith(QStringLiteral("/aria2c")));
    }

    void missingToolsGiveEmptyPaths()
    {
        // A PATH made of one empty folder makes every PATH search fail, so each getter must return
        // an empty string rather than an old or guessed path.
        qputenv("PATH", QFile::encodeName(m_emptyPathFolder));
        QCOMPARE(getYoutubedlPath(), QString());
        QCOMPARE(getFFmpegPath(), QString());
        QCOMPARE(getFFprobePath(), QString());
        QCOMPARE(getAria2cPath(), QString());
        QCOMPARE(getYougetPath(), QString());
    }

    void downloaderLookupOrder()
    {
        const QString installed = TestSandbox::makeFolder(QStringLiteral("updater")) + QStringLiteral("/youtubedl");
        QVERIFY(TestFiles::writeScript(installed, "#!/bin/sh\n"));
        setSettingValue(QStringLiteral("LastYoutubeDL"), installed);
        QCOMPARE(getYoutubedlPath(), installed);

        // This copy is written while the setting still names the updater copy, and it wins, so the
        // program folder is checked before the setting.
        QVERIFY(TestFiles::writeScript(programTool(QStringLiteral("youtubedl")), "#!/bin/sh\n"));
        QCOMPARE(getYoutubedlPath(), programTool(QStringLiteral("youtubedl")));

        QVERIFY(QFile::remove(programTool(QStringLiteral("youtubedl"))));
        QVERIFY(QFile::remove(installed));
        // With both copies gone, the lookup falls through to PATH.
        QCOMPARE(getYoutubedlPath(), QStandardPaths::findExecutable(QStringLiteral("yt-dlp")));
    }

    void nonExecutableCopiesAreSkipped()
    {
        QVERIFY(TestFiles::write(programTool(QStringLiteral("youtubedl")), "not a program"));
        const QString installed = TestSandbox::makeFolder(QStringLiteral("plain")) + QStringLiteral("/youtubedl");
        QVERIFY(TestFiles::write(installed, "not a program"));
        setSettingValue(QStringLiteral("LastYoutubeDL"), installed);
        // Both the program-folder copy and the setting's file exist but lack the executable bit,
        // so the lookup ends at the PATH result.
        QCOMPARE(getYoutubedlPath(), QStandardPaths::findExecutable(QStringLiteral("yt-dlp")));

        QVERIFY(TestFiles::write(programTool(QStringLiteral("youget")), "not a program"));
        QCOMPARE(getYougetPath(), QString());
    }

    void installedSettingNamingAFolderIsSkipped()
    {
        setSettingValue(QStringLiteral("LastYoutubeDL"), m_programFolder);
        QCOMPARE(getYoutubedlPath(), QStandardPaths::findExecutable(QStringLiteral("yt-dlp")));
    }

    void yougetOnlyFromTheProgramFolder()
    {
        const QString onPath = TestSandbox::makeFolder(QStringLiteral("pathtools")) + QStringLiteral("/youget");
        QVERIFY(TestFiles::writeScript(onPath, "#!/bin/sh\n"));
        // The folder holding an executable youget is placed before the original PATH, yet the
        // lookup still returns empty, because youget is never searched on PATH.
        qputenv("PATH", QFile::encodeName(QFileInfo(onPath).absolutePath()) + ':' + m_originalPath);
        QCOMPARE(getYougetPath(), QString());

        QVERIFY(TestFiles::writeScript(programTool(QStringLiteral("youget")), "#!/bin/sh\n"));
        QCOMPARE(getYougetPath(), programTool(QStringLiteral("youget")));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestToolPaths)
#include "test_toolpaths.moc"
