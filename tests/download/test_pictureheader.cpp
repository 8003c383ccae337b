// What a picture's header says, read by its content, of pictures the real
// ffmpeg writes in every kind a site sends for a thumbnail, of pictures too
// large for any thumbnail, and of files that state no size.
#include "download/pictureheader.h"
#include "tests/support/clipmaker.h"
#include "tests/support/jpegmaker.h"
#include "tests/support/pngmaker.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QtEndian>

namespace {
// The size every ffmpeg-made picture is drawn at, and so the size the rows expect back for each of
// them.
const QSize kMadeSize(200, 120);

// The pictures ffmpeg writes: name, then the output options for it.
const QList<QPair<QString, QStringList>> kMadeByFfmpeg = {
    {"picture.jpg", {}},
    {"picture.png", {}},
    {"picture.gif", {}},
    {"lossy.webp", {"-c:v", "libwebp"}},
    {"lossless.webp", {"-c:v", "libwebp", "-lossless", "1"}},
    {"alpha.webp", {"-vf", "format=rgba,geq=r='X':g='Y':b=0:a='X'", "-c:v", "libwebp"}},
    {"picture.bmp", {}},
    {"picture.tif", {}},
};

// Set once in initTestCase, so path() only gives the sandbox folder after that has run.
QString s_folder;

QString path(const QString &name)
{
    return s_folder + "/" + name;
}

// A copy of a JPEG with metadata segments before its frame header, as a
// camera writes them.
QByteArray withMetadataSegments(const QByteArray &jpeg)
{
    QByteArray segments;
    // Each segment is a marker, then a big-endian length of 60000 that counts its own two bytes,
    // hence 59998 filler bytes; three of them put the frame header about 180,000 bytes into the
    // file.
    for (const char marker : {'\xe1', '\xe2', '\xed'}) {
        const int length = 60000;
        segments.append('\xff').append(marker).append(char(length >> 8)).append(char(length & 0xff));
        segments.append(QByteArray(length - 2, '\xff'));
    }
    // The first two bytes are the start marker, which must stay first, so the segments go right
    // after it.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// A BMP stored top down: its height is negative.
QByteArray topDown(QByteArray bmp)
{
    char height[4];
    // Offset 22 is the height field of the BMP info header; negating it, for example 120 to -120,
    // marks the rows as stored top down, while the row still expects the height 120.
    qToLittleEndian(-qFromLittleEndian<qint32>(bmp.constData() + 22), height);
    return bmp.replace(22, 4, height, 4);
}
}

class TestPictureHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheKindAndSize_data();
    void readsTheKindAndSize();
};

void TestPictureHeader::initTestCase()
{
    s_folder = TestSandbox::makeFolder("pictures");
    // One lavfi test pattern feeds every output: each picture adds its own options and file name
    // after a single-frame option set, so one ffmpeg run writes all eight pictures.
    QStringList arguments{"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                          QString("testsrc=size=%1x%2").arg(kMadeSize.width()).arg(kMadeSize.height())};
    for (const auto &picture : kMadeByFfmpeg)
        arguments << QStringList{"-frames:v", "1", "-update", "1"} + picture.second + QStringList{path(picture.first)};
    QString error;
    QVERIFY2(ClipMaker::runFfmpeg(arguments, &error), qPrintable(error));
    // These files are built from ffmpeg's pictures, so they must come after the run above.
    QVERIFY(TestFiles::write(path("camera.jpg"), withMetadataSegments(TestFiles::read(path("picture.jpg")))));
    QVERIFY(TestFiles::write(path("topdown.bmp"), topDown(TestFiles::read(path("picture.bmp")))));
    QVERIFY(TestFiles::write(path("huge.jpg"), JpegMaker::grey(16000, 16000, 128)));
    QVERIFY(TestFiles::write(path("huge.png"), PngMaker::blackOrWhite(16000, 16000, true)));
    QVERIFY(TestFiles::write(path("wide.png"), PngMaker::blackOrWhite(20000, 8, false)));
    // Twenty bytes are the 8-byte signature, the chunk length and type, and the width, so the
    // header ends before the height.
    QVERIFY(TestFiles::write(path("cut.png"), TestFiles::read(path("picture.png")).left(20)));
    // The first segment ends at byte 60004 and the second at 120006, so 70000 bytes stop inside
    // the metadata, before any frame header.
    QVERIFY(TestFiles::write(path("cut.jpg"), TestFiles::read(path("camera.jpg")).left(70000)));
    // The content is SVG behind a byte-order mark, under a .png name; the row expects svg_pipe, so
    // the kind comes from the bytes, not the name.
    QVERIFY(TestFiles::write(path("drawing.png"), "\xef\xbb\xbf\n<?xml version=\"1.0\"?>\n<svg xmlns="
                                                  "\"http://www.w3.org/2000/svg\" width=\"16000\" height=\"16000\"/>\n"));
    // HTML under a .gif name, as a site's error page would be; the row expects no reader.
    QVERIFY(TestFiles::write(path("page.gif"), "<!DOCTYPE html><html><body>Not found</body></html>"));
}

void TestPictureHeader::readsTheKindAndSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QSize>("size");
    QTest::newRow("jpeg") << "picture.jpg" << "jpeg_pipe" << kMadeSize;
    QTest::newRow("jpeg with metadata first") << "camera.jpg" << "jpeg_pipe" << kMadeSize;
    QTest::newRow("png") << "picture.png" << "png_pipe" << kMadeSize;
    QTest::newRow("gif") << "picture.gif" << "gif" << kMadeSize;
    QTest::newRow("lossy webp") << "lossy.webp" << "webp_pipe" << kMadeSize;
    QTest::newRow("lossless webp") << "lossless.webp" << "webp_pipe" << kMadeSize;
    QTest::newRow("extended webp") << "alpha.webp" << "webp_pipe" << kMadeSize;
    QTest::newRow("bmp") << "picture.bmp" << "bmp_pipe" << kMadeSize;
    QTest::newRow("bmp stored top down") << "topdown.bmp" << "bmp_pipe" << kMadeSize;
    QTest::newRow("huge jpeg") << "huge.jpg" << "jpeg_pipe" << QSize(16000, 16000);
    QTest::newRow("huge png") << "huge.png" << "png_pipe" << QSize(16000, 16000);
    QTest::newRow("wide png") << "wide.png" << "png_pipe" << QSize(20000, 8);
    // Kinds whose size is not read here, and headers cut short: no size.
    QTest::newRow("svg under another name") << "drawing.png" << "svg_pipe" << QSize();
    QTest::newRow("tiff") << "picture.tif" << "" << QSize();
    QTest::newRow("png cut short") << "cut.png" << "png_pipe" << QSize();
    QTest::newRow("jpeg cut before its frame") << "cut.jpg" << "jpeg_pipe" << QSize();
    QTest::newRow("web page") << "page.gif" << "" << QSize();
    // Never written, so read() is given a path with no file behind it.
    QTest::newRow("missing file") << "missing.png" << "" << QSize();
}

void TestPictureHeader::readsTheKindAndSize()
{
    QFETCH(QString, name);
    QFETCH(QString, reader);
    QFETCH(QSize, size);
    // Both the reader and the size are checked for each row, so a right kind with a wrong size
    // still fails.
    const PictureHeader header = PictureHeader::read(path(name));
    QCOMPARE(header.reader, reader);
    QCOMPARE(header.size, size);
}

POMAREL_TEST_GUILESS_MAIN(TestPictureHeader)
#include "test_pictureheader.moc"
