// The item's thumb.jpg, made by the driver of the picture the downloader
// wrote, with the real yt-dlp, ffmpeg and the local server: a poster of every
// kind a site sends, under its own name or another, ends as a JPEG at the size
// a row shows it; a poster too large for any thumbnail is refused before
// ffmpeg opens it; one whose header states no size is decoded within bounds.
#include "download/drovitzobj.h"
#include "services/folders.h"
#include "tests/download/driverfixture.h"
#include "tests/download/driverrunsite.h"
#include "tests/support/clipmaker.h"
#include "tests/support/jpegmaker.h"
#include "tests/support/mediapages.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/pngmaker.h"
#include "tests/support/standinffmpeg.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

namespace {
const int kJobTimeoutMs = 120000;
// Far above what ffmpeg takes to start and refuse a picture (some 60 MB),
// far below a 16000x16000 picture decoded (a gigabyte).
const qint64 kDecodeBoundKb = 300 * 1024;

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray encoded(4, '\0');
    qToLittleEndian(value, encoded.data());
    return encoded.left(bytes);
}

// Headers alone: the size they state is all a refusal may read.
QByteArray gifHeader(int width, int height)
{
    return "GIF89a" + littleEndian(width, 2) + littleEndian(height, 2) + QByteArray("\0\0\0", 3);
}

QByteArray extendedWebpHeader(int width, int height)
{
    return "RIFF" + littleEndian(22, 4) + "WEBPVP8X" + littleEndian(10, 4) + littleEndian(0, 4)
           + littleEndian(width - 1, 3) + littleEndian(height - 1, 3);
}

QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"#3060c0\"/></svg>\n")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// A picture of the test pattern at size, in the kind its name says.
bool makePicture(const QString &path, const QSize &size, QString *error)
{
    return ClipMaker::runFfmpeg({"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 QString("testsrc=size=%1x%2").arg(size.width()).arg(size.height()), "-frames:v",
                                 "1", "-update", "1", path},
                                error);
}

QSize jpegSize(const QString &path)
{
    const MediaProbe probe = MediaProbe::probe(path);
    return probe.ok && probe.codecOf("video") == "mjpeg" ? probe.videoSize : QSize();
}
}

class TestDrovitzObjThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sitePostersEndAsJpeg_data();
    void sitePostersEndAsJpeg();
    void picturesEndAsJpegAtTheShownSize_data();
    void picturesEndAsJpegAtTheShownSize();
    void absurdPictureIsRefusedBeforeFfmpeg_data();
    void absurdPictureIsRefusedBeforeFfmpeg();
    void pictureOfNoStatedSizeIsDecodedWithinBounds();

private:
    // Plants the picture the downloader wrote and runs the thumbnail run's
    // finish on it.
    void finishThumbnailRun(const QString &name, const QByteArray &picture);
    // Waits until the conversion of driver's picture, if one started, has ended.
    static bool conversionEnded(DrovitzObj *driver);

    DriverRunSite m_run;
    DrovitzObj *m_driver = nullptr;
    int m_count = 0;
};

void TestDrovitzObjThumbnails::initTestCase()
{
    QString error;
    QVERIFY2(m_run.start(&error), qPrintable(error));
    const QString folder = TestSandbox::makeFolder("posters");
    QVERIFY2(ClipMaker::extractFrame(m_run.site.clipPath(), folder + "/poster.gif", 0.5, &error), qPrintable(error));
    QVERIFY2(ClipMaker::extractFrame(m_run.site.clipPath(), folder + "/poster.jpg", 0.5, &error), qPrintable(error));
    m_run.server.serveFile("/poster.gif", folder + "/poster.gif", "image/gif");
    // JPEG data under a PNG name, as sites send it.
    m_run.server.serveFile("/t5.png", folder + "/poster.jpg", "image/png");
    MediaPages::PageInfo page;
    page.videoUrl = m_run.site.clipUrl();
    for (const QString &poster : {QStringLiteral("poster.gif"), QStringLiteral("t5.png")}) {
        page.title = "Poster " + poster;
        page.imageUrl = m_run.server.url("/" + poster);
        m_run.server.serveData("/" + poster + ".html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    }
}

void TestDrovitzObjThumbnails::init()
{
    m_driver = new DrovitzObj;
    m_driver->m_url = QStringLiteral("http://127.0.0.1:1/poster%1").arg(++m_count);
    m_driver->m_itemFolder = getDownloadTempFolder() + "/" + DrovitzObj::md5Hex(m_driver->m_url);
    QDir().mkpath(m_driver->m_itemFolder);
    // The subtitle list run that follows the thumbnail run ends at once.
    DriverFixture::installStandIn("#!/bin/sh\nexit 0\n");
}

void TestDrovitzObjThumbnails::cleanup()
{
    delete m_driver;
    m_driver = nullptr;
    DriverRunSite::resetSettings();
}

void TestDrovitzObjThumbnails::finishThumbnailRun(const QString &name, const QByteArray &picture)
{
    QVERIFY(TestFiles::write(m_driver->m_itemFolder + "/" + name, picture));
    m_driver->m_runType = DrovitzObj::Run_Thumbnail;
    m_driver->downLoadThread_Finished_Type2();
}

bool TestDrovitzObjThumbnails::conversionEnded(DrovitzObj *driver)
{
    return QTest::qWaitFor(
        [driver] {
            const QList<QProcess *> processes = driver->findChildren<QProcess *>();
            return std::all_of(processes.cbegin(), processes.cend(),
                               [](const QProcess *process) { return process->state() == QProcess::NotRunning; });
        },
        kJobTimeoutMs);
}

void TestDrovitzObjThumbnails::sitePostersEndAsJpeg_data()
{
    QTest::addColumn<QString>("poster");
    QTest::addColumn<QString>("written");
    QTest::newRow("gif") << "poster.gif" << "thumb.gif";
    QTest::newRow("jpeg named png") << "t5.png" << "thumb.png";
}

void TestDrovitzObjThumbnails::sitePostersEndAsJpeg()
{
    QFETCH(QString, poster);
    QFETCH(QString, written);
    DriverRunSite::resetSettings();
    DrovitzObj *driver = DriverRunSite::analyse(this, m_run.server.url("/" + poster + ".html"));
    QVERIFY(driver->m_stepOk);
    QVERIFY(QFileInfo::exists(driver->m_itemFolder + "/" + written));
    // The conversion may finish after the analysis on a busy machine.
    QVERIFY(conversionEnded(driver));
    QCOMPARE(jpegSize(driver->m_itemFolder + "/thumb.jpg"), QSize(168, 126));
    delete driver;
}

void TestDrovitzObjThumbnails::picturesEndAsJpegAtTheShownSize_data()
{
    // An empty content stands for the test pattern that ffmpeg draws at
    // madeSize in the kind the name says.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("madeSize");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("shownSize");
    QTest::newRow("webp") << "thumb.webp" << QSize(1280, 720) << QByteArray() << QSize(224, 126);
    QTest::newRow("bmp") << "thumb.bmp" << QSize(320, 240) << QByteArray() << QSize(168, 126);
    QTest::newRow("tall png") << "thumb.png" << QSize(720, 1280) << QByteArray() << QSize(151, 268);
    QTest::newRow("smaller than shown") << "thumb.png" << QSize(100, 60) << QByteArray() << QSize(100, 60);
    // A kind whose size is not read before: ffmpeg finds its reader.
    QTest::newRow("tiff") << "thumb.tif" << QSize(320, 240) << QByteArray() << QSize(168, 126);
    QTest::newRow("svg") << "thumb.svg" << QSize() << svg(640, 480) << QSize(168, 126);
    QTest::newRow("svg under another name") << "thumb.png" << QSize() << svg(640, 480) << QSize(168, 126);
}

void TestDrovitzObjThumbnails::picturesEndAsJpegAtTheShownSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, madeSize);
    QFETCH(QByteArray, content);
    QFETCH(QSize, shownSize);
    if (content.isEmpty()) {
        const QString made = TestSandbox::makeFolder(QString("made-") + QTest::currentDataTag()) + "/" + name;
        QString error;
        QVERIFY2(makePicture(made, madeSize, &error), qPrintable(error));
        content = TestFiles::read(made);
    }
    finishThumbnailRun(name, content);
    QVERIFY(conversionEnded(m_driver));
    QCOMPARE(jpegSize(m_driver->m_itemFolder + "/thumb.jpg"), shownSize);
}

void TestDrovitzObjThumbnails::absurdPictureIsRefusedBeforeFfmpeg_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("size");
    QTest::newRow("png") << "thumb.png" << PngMaker::blackOrWhite(16000, 16000, true) << "16000x16000";
    QTest::newRow("jpeg named webp") << "thumb.webp" << JpegMaker::grey(16000, 16000, 90) << "16000x16000";
    QTest::newRow("gif") << "thumb.gif" << gifHeader(16000, 16000) << "16000x16000";
    QTest::newRow("webp") << "thumb.webp" << extendedWebpHeader(16000, 16000) << "16000x16000";
    QTest::newRow("too wide") << "thumb.png" << PngMaker::blackOrWhite(9000, 8, false) << "9000x8";
    QTest::newRow("no pixels") << "thumb.gif" << gifHeader(0, 0) << "0x0";
}

void TestDrovitzObjThumbnails::absurdPictureIsRefusedBeforeFfmpeg()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, picture);
    QFETCH(QString, size);
    const QString started = TestSandbox::makeFolder(QString("started-") + QTest::currentDataTag()) + "/ffmpeg";
    const StandInFfmpeg ffmpeg("#!/bin/sh\ntouch '" + started.toUtf8() + "'\nexec '"
                               + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("thumbnail .*/" + QRegularExpression::escape(name) + " refused: " + size));
    finishThumbnailRun(name, picture);
    QVERIFY(conversionEnded(m_driver));
    QVERIFY(!QFileInfo::exists(started));
    QVERIFY(!QFileInfo::exists(m_driver->m_itemFolder + "/thumb.jpg"));
    // The picture stays, as the downloader wrote it.
    QCOMPARE(TestFiles::read(m_driver->m_itemFolder + "/" + name), picture);
}

void TestDrovitzObjThumbnails::pictureOfNoStatedSizeIsDecodedWithinBounds()
{
    const QString peak = TestSandbox::makeFolder("peak") + "/kilobytes";
    const StandInFfmpeg ffmpeg("#!/bin/sh\nexec /usr/bin/time -f %M -o '" + peak.toUtf8() + "' '"
                               + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ffmpeg could not write .*/thumb\\.jpg"));
    finishThumbnailRun("thumb.svg", svg(16000, 16000));
    QVERIFY(conversionEnded(m_driver));
    QVERIFY(TestFiles::waitForFile(peak, kJobTimeoutMs, 1));
    // time puts the peak on the last line, after a word on ffmpeg's failure.
    const qint64 peakKb = TestFiles::read(peak).trimmed().split('\n').last().toLongLong();
    QVERIFY2(peakKb > 0 && peakKb < kDecodeBoundKb, qPrintable(QString::number(peakKb)));
    QVERIFY(!QFileInfo::exists(m_driver->m_itemFolder + "/thumb.jpg"));
}

POMAREL_TEST_GUILESS_MAIN(TestDrovitzObjThumbnails)
#include "test_drovitzobj_thumbnails.moc"
