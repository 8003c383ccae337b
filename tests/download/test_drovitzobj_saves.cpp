#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

// Downloads by the driver with the real yt-dlp against the local server: where
// the files land and under which names.
class TestDrovitzObjSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void downloadLandsInSaveFolder();
    void filesOfTheUserBesideTheNameAreKept_data();
    void filesOfTheUserBesideTheNameAreKept();
    void ogVideoOnlyPageSavesPlayableMp4_data();
    void ogVideoOnlyPageSavesPlayableMp4();
    void replacedFileOfAnEarlierDownloadIsFetchedAgain();

private:
    DrovitzObj *analyse(const QString &url, QSignalSpy **startedSpy = nullptr)
    {
        return DriverRunSite::analyse(this, url, startedSpy);
    }
    // Analyses and downloads url into saveFolder in the tool's own format;
    // returns the file it saved, empty when the download failed.
    QString download(const QString &url, const QString &saveFolder);

    DriverRunSite m_run;
};

void TestDrovitzObjSaves::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
}

void TestDrovitzObjSaves::cleanup()
{
    DriverRunSite::resetSettings();
}

void TestDrovitzObjSaves::downloadLandsInSaveFolder()
{
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_run.site.pageUrl());
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, "download-save");
    QVERIFY(record);

    QList<double> progress;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] { progress.append(record->m_progress); });
    sampler.start(5);
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));
    sampler.stop();

    QCOMPARE(finished.first().first().value<void *>(), static_cast<void *>(record));
    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_progress, 10000.0);
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i) >= progress.at(i - 1));
    QCOMPARE(QFileInfo(record->m_outputPath).absolutePath(), driver->m_saveFolder);
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    QVERIFY(!QFileInfo::exists(record->m_workPath));
}

// The user's own subtitle, or a link planted where the video would go: the
// download takes the next free name for the video and all its subtitles.
void TestDrovitzObjSaves::filesOfTheUserBesideTheNameAreKept_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("own srt") << ".en.srt";
    QTest::newRow("dangling link at the video's name") << ".mp4";
}

void TestDrovitzObjSaves::filesOfTheUserBesideTheNameAreKept()
{
    QFETCH(QString, planted);
    downloadSpeedLimit = "";
    // A link of its own, so no earlier download of the page is taken as done.
    DrovitzObj *driver = analyse(m_run.site.pageUrl() + "?kept=" + QString::number(QTest::currentDataTag()[0]));
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, QStringLiteral("kept-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);
    driver->m_withSubtitles = true;
    driver->m_subtitleLang = "en";
    const QString stem = driver->m_saveFolder + "/" + driver->outputBaseName();
    const QString elsewhere = TestSandbox::makeFolder("elsewhere") + "/landed" + planted;
    if (planted == ".mp4")
        QVERIFY(QFile::link(elsewhere, stem + planted));
    else
        QVERIFY(TestFiles::write(stem + planted, "the user's own"));

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_outputPath, stem + " (0).mp4");
    QCOMPARE(TestFiles::read(record->m_outputPath), TestFiles::read(m_run.site.clipPath()));
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(stem + " (0).en.srt").contains("-->"), DriverFixture::runGuardMs);
    QVERIFY(!QFileInfo::exists(elsewhere));
    if (planted == ".mp4")
        QCOMPARE(QFile::symLinkTarget(stem + planted), elsewhere);
    else
        QCOMPARE(TestFiles::read(stem + planted), QByteArray("the user's own"));
}

// The record has no format list: its one format is the record itself, with
// its extension; a title that cleaning empties gives way to the video's id.
void TestDrovitzObjSaves::ogVideoOnlyPageSavesPlayableMp4_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("titled") << "/og.html" << "OG video only.mp4";
    QTest::newRow("title of dots and slashes") << "/ogdots.html" << "clip.mp4";
}

void TestDrovitzObjSaves::ogVideoOnlyPageSavesPlayableMp4()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    downloadSpeedLimit = "";
    DrovitzObj *driver = analyse(m_run.server.url(path));
    QVERIFY(driver->m_infoJson);
    QCOMPARE(driver->m_infoJson->m_formats.size(), 1);
    QCOMPARE(driver->m_infoJson->m_formats.first()->ext, QString("mp4"));
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, QStringLiteral("og-%1").arg(QTest::currentDataTag()));
    QVERIFY(record);

    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    QVERIFY(finished.wait(DriverFixture::runGuardMs));

    QCOMPARE(int(record->m_status), 3);
    QCOMPARE(record->m_outputPath, driver->m_saveFolder + "/" + fileName);
    const MediaProbe probe = MediaProbe::probe(record->m_outputPath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("video"), 1);
    QCOMPARE(probe.count("audio"), 1);
}

QString TestDrovitzObjSaves::download(const QString &url, const QString &saveFolder)
{
    DrovitzObj *driver = analyse(url);
    DLJsonData *record = DriverRunSite::chooseDefaultFormat(driver, "download-scratch");
    if (!record)
        return QString();
    driver->m_saveFolder = saveFolder;
    QSignalSpy finished(driver, &DrovitzObj::downloadFinished);
    driver->startDownload(record);
    if (!finished.wait(DriverFixture::runGuardMs) || record->m_status != 3)
        return QString();
    return record->m_outputPath;
}

// A link downloaded before whose file the user deleted, while another video of
// the same title has taken its name since: the link's own bytes are fetched
// again under a free name, and the other video stays as it was.
void TestDrovitzObjSaves::replacedFileOfAnEarlierDownloadIsFetchedAgain()
{
    downloadSpeedLimit = "";
    const QString otherClip = TestSandbox::makeFolder("other-clip") + "/clip.mp4";
    ClipMaker::Options options;
    options.durationSeconds = 1;
    options.colour = "red";
    QString error;
    QVERIFY2(ClipMaker::make(otherClip, options, &error), qPrintable(error));
    m_run.server.serveFile("/first/clip.mp4", m_run.site.clipPath(), "video/mp4");
    m_run.server.serveFile("/other/clip.mp4", otherClip, "video/mp4");
    const QString firstLink = m_run.server.url("/first/clip.mp4");
    const QByteArray firstBytes = TestFiles::read(m_run.site.clipPath());
    const QByteArray otherBytes = TestFiles::read(otherClip);
    QVERIFY(firstBytes != otherBytes);
    const QString saveFolder = TestSandbox::makeFolder("replaced");
    const QString name = saveFolder + "/clip.mp4";

    QCOMPARE(download(firstLink, saveFolder), name);
    QCOMPARE(TestFiles::read(name), firstBytes);
    QVERIFY(QFile::remove(name));
    QCOMPARE(download(m_run.server.url("/other/clip.mp4"), saveFolder), name);
    QCOMPARE(TestFiles::read(name), otherBytes);
    const QDateTime otherWritten = QFileInfo(name).lastModified();

    const int fetched = m_run.server.hits("/first/clip.mp4");
    const QString again = download(firstLink, saveFolder);
    QVERIFY(m_run.server.hits("/first/clip.mp4") > fetched);
    QCOMPARE(again, saveFolder + "/clip (0).mp4");
    QCOMPARE(TestFiles::read(again), firstBytes);
    QCOMPARE(TestFiles::read(name), otherBytes);
    QCOMPARE(QFileInfo(name).lastModified(), otherWritten);
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjSaves)
#include "test_drovitzobj_saves.moc"
