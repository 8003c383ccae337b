/*
 * Checks that DownloaderOutput::file splits a wanted path into a folder and a name template that
 * yt-dlp, run in that folder, turns back into exactly that path. Each data row gives a path under
 * a fresh sandbox folder and the template expected for it. toolFileName runs the real tool with
 * --get-filename against a file on a local server, and its answer is joined to the folder and
 * compared with the wanted path.
 */
#include "download/downloaderoutput.h"
#include "download/partfilenames.h"
#include "services/toolpaths.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QProcess>

// Names handed to the downloader reach it as they stand: checked on the file
// name the real yt-dlp makes of them.
class TestDownloaderOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void toolNamesTheFileLiterally_data();
    void toolNamesTheFileLiterally();

private:
    // The file name yt-dlp prints for nameTemplate when run in folder.
    QString toolFileName(const QString &folder, const QString &nameTemplate);

    // Serves 4096 bytes at /clip.mp4 so the tool has a real link to name.
    LocalHttpServer m_server;
};

void TestDownloaderOutput::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.serveData("/clip.mp4", QByteArray(4096, 'x'), "video/mp4");
    // Set so that a folder named with $POMAREL_WORD would read "expanded" if anything expanded it.
    qputenv("POMAREL_WORD", "expanded");
}

void TestDownloaderOutput::cleanupTestCase()
{
    qunsetenv("POMAREL_WORD");
}

void TestDownloaderOutput::toolNamesTheFileLiterally_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("nameTemplate");

    QTest::newRow("plain") << "/plain/0123abcd.mp4" << "0123abcd.mp4";
    // Percent signs in the name are doubled so the tool's template prints them as they are; the
    // ones in the folder never reach the template.
    QTest::newRow("percent signs") << "/100%%/50%.m%(ext)s" << "50%%.m%%(ext)s";
    QTest::newRow("variables in the folder") << "/$POMAREL_WORD ${POMAREL_WORD}/0123abcd.mp4" << "0123abcd.mp4";
    // "~root" alone is root's home to the tool.
    QTest::newRow("leading tilde") << "/~/~root" << "./~root";
    // The template is the value after -o, so a name starting with a dash must still be taken as a
    // name.
    QTest::newRow("leading dash") << "/-o/-f.mp4" << "-f.mp4";
}

void TestDownloaderOutput::toolNamesTheFileLiterally()
{
    QFETCH(QString, path);
    QFETCH(QString, nameTemplate);

    // Each row gets its own sandbox folder, named after its data tag.
    const QString root = TestSandbox::makeFolder(QStringLiteral("output-%1").arg(QTest::currentDataTag()));
    const QString file = root + path;
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    const DownloaderOutput output = DownloaderOutput::file(file);
    QCOMPARE(output.nameTemplate(), nameTemplate);
    QCOMPARE(output.folder(), QFileInfo(file).path());
    QCOMPARE(QDir(output.folder()).absoluteFilePath(toolFileName(output.folder(), nameTemplate)), file);
}

QString TestDownloaderOutput::toolFileName(const QString &folder, const QString &nameTemplate)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setStandardInputFile(QProcess::nullDevice());
    // The tool runs in folder, so only the template names the file; "--" keeps the link from being
    // read as an option.
    tool.start(getYoutubedlPath(), {"--no-warnings", "--get-filename", "-o", nameTemplate, "--",
                                    m_server.url("/clip.mp4")});
    // On a ten-minute timeout or a failing exit, the error text is returned so that the comparison
    // shows it.
    if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
        return QString::fromUtf8(tool.readAllStandardError());
    // cleanPath drops a leading "./", so "./~root" comes back as "~root".
    return QDir::cleanPath(QString::fromUtf8(tool.readAllStandardOutput()).trimmed());
}

POMAREL_TEST_GUILESS_MAIN(TestDownloaderOutput)
#include "test_downloaderoutput.moc"
