/*
 * Checks the images listed by imageTable() against the built-in resources. Each image must load
 * and be at least its stated size, and every cell must lie inside the picture with at least one
 * non-transparent pixel. Further slots check that the cells of one glyph differ between looks,
 * that the loading GIF changes between its first and middle frames, and two sample pixels of the
 * close-button sprite. initTestCase registers the resources and expects at least 38 table entries.
 */
#include "imagetable.h"
#include "resources/pomarelresources.h"
#include "tests/support/guitestmain.h"

#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <map>

namespace {

QString resourcePath(const ImageEntry &entry)
{
    return QStringLiteral(":/images/") + QString::fromStdString(entry.name);
}

// Scans every pixel of rect, edges included, and stops at the first one with alpha above zero, so
// a fully transparent cell gives false; the caller checks that rect lies inside image first.
bool hasInk(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyImageExistsAndCoversItsCells_data();
    void everyImageExistsAndCoversItsCells();
    void looksOfOneGlyphDiffer();
    void loadingAnimationMoves();
    void messageDialogSpriteCells();
};

void TestImages::initTestCase()
{
    initPomarelResources();
    QVERIFY(imageTable().size() >= 38);
}

void TestImages::everyImageExistsAndCoversItsCells_data()
{
    QTest::addColumn<int>("entry");
    for (size_t i = 0; i < imageTable().size(); ++i)
        QTest::newRow(imageTable()[i].name.c_str()) << int(i);
}

void TestImages::everyImageExistsAndCoversItsCells()
{
    QFETCH(int, entry);
    const ImageEntry &image = imageTable().at(entry);
    QImageReader reader(resourcePath(image));
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    // Converting to ARGB32 gives qAlpha a real alpha channel whatever format the file uses.
    const QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= image.width && picture.height() >= image.height);
    for (const ImageCell &cell : image.cells) {
        const QRect rect(cell.x, cell.y, cell.width, cell.height);
        QVERIFY2(picture.rect().contains(rect), qPrintable(QString("cell %1,%2 outside").arg(cell.x).arg(cell.y)));
        QVERIFY2(hasInk(picture, rect), qPrintable(QString("cell %1,%2 is empty").arg(cell.x).arg(cell.y)));
    }
}

void TestImages::looksOfOneGlyphDiffer()
{
    for (const ImageEntry &entry : imageTable()) {
        // Only cells with the same glyph as the first cell are compared, and each new look must
        // differ from every look stored before it; two cells with the same look value share one
        // map slot.
        const QImage picture = QImage(resourcePath(entry)).convertToFormat(QImage::Format_ARGB32);
        std::map<int, QImage> byLook;
        for (const ImageCell &cell : entry.cells) {
            if (cell.glyph != entry.cells.front().glyph)
                continue;
            const QImage look = picture.copy(cell.x, cell.y, cell.width, cell.height);
            for (const auto &other : byLook)
                QVERIFY2(other.second != look, entry.name.c_str());
            byLook[int(cell.look)] = look;
        }
    }
}

void TestImages::loadingAnimationMoves()
{
    QMovie movie(QStringLiteral(":/images/small_loadimg2.gif"));
    QVERIFY(movie.isValid());
    QVERIFY(movie.frameCount() > 1);
    QVERIFY(movie.jumpToFrame(0));
    const QImage first = movie.currentImage();
    // Gif frames are read in order, so step forward rather than jump.
    for (int frame = 0; frame < movie.frameCount() / 2; ++frame)
        QVERIFY(movie.jumpToNextFrame());
    // After stepping through half the frames, the picture must differ from frame 0; the 40x40
    // check applies to the GIF's own size, since no scaled size is set here.
    QVERIFY(first != movie.currentImage());
    QCOMPARE(first.size(), QSize(40, 40));
}

void TestImages::messageDialogSpriteCells()
{
    const QImage sprite = QImage(QStringLiteral(":/images/minclose.png")).convertToFormat(QImage::Format_ARGB32);
    // The close button's hover cell is a filled disc, its normal cell a bare mark.
    QVERIFY(qAlpha(sprite.pixel(55 + 13, 28 + 4)) > 200);
    QCOMPARE(qAlpha(sprite.pixel(55 + 13, 4)), 0);
}

POMAREL_TEST_GUI_MAIN(TestImages)
#include "test_images.moc"
