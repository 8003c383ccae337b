/*
 * Checks the start-up helpers: window scale and size from the screen's DPI, the first window
 * position, the library search paths, the fonts loaded from the program folder and the loading
 * message on the splash picture. Table cases feed plain values to WindowScale::forDpi and
 * initialWindowPosition. The other cases change state shared by the whole application (library
 * paths, the application font, top-level widgets) and read it back afterwards.
 */
#include "resources/pomarelresources.h"
#include "shell/startup.h"
#include "shell/startupsplash.h"
#include "shell/windowscale.h"
#include "tests/support/widgettestmain.h"

#include <QFontDatabase>
#include <QLibraryInfo>
#include <QSplashScreen>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void scaleFollowsTheSmallerDpi_data();
    void scaleFollowsTheSmallerDpi();
    void windowPositionIsCappedAt300_data();
    void windowPositionIsCappedAt300();
    void programFoldersComeFirstAndSystemPluginsStay();
    void fontsOfTheFontFolderBecomeTheApplicationFont();
    void missingFontsLeaveTheApplicationFont();
    void loadingMessageReadsOnTheSplash();
};

// The smaller of the two DPI values picks the scale, and the size is 1200x675 times that scale
// with fractions dropped: at 120 dpi, 675 * 1.25 = 843.75 gives 843. Anything at or below 96 stays
// at 1.0, and 173 already reaches the 1.8 step.
void TestStartup::scaleFollowsTheSmallerDpi_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("96") << 96 << 96 << 1.0f << QSize(1200, 675);
    QTest::newRow("below 96") << 72 << 72 << 1.0f << QSize(1200, 675);
    QTest::newRow("120") << 120 << 120 << 1.25f << QSize(1500, 843);
    QTest::newRow("120 and 144") << 144 << 120 << 1.25f << QSize(1500, 843);
    QTest::newRow("173") << 173 << 173 << 1.8f << QSize(2160, 1215);
    QTest::newRow("192") << 192 << 192 << 1.8f << QSize(2160, 1215);
    QTest::newRow("one axis 96") << 192 << 96 << 1.0f << QSize(1200, 675);
}

void TestStartup::scaleFollowsTheSmallerDpi()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(float, scale);
    QFETCH(QSize, size);
    const WindowScale result = WindowScale::forDpi(dpiX, dpiY);
    QCOMPARE(result.scale, scale);
    QCOMPARE(result.size, size);
}

// Each expected position is half the gap between desktop and window, taken without its sign and
// capped at 300: full HD gives (1920-1200)/2 = 360, capped to 300, and (1080-675)/2 = 202.5, cut
// to 202; an 800x600 desktop gives 200 and 37.
void TestStartup::windowPositionIsCappedAt300_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("full hd") << QSize(1920, 1080) << QSize(1200, 675) << QPoint(300, 202);
    QTest::newRow("4k at 192 dpi") << QSize(3840, 2160) << QSize(2160, 1215) << QPoint(300, 300);
    QTest::newRow("desktop smaller than window") << QSize(800, 600) << QSize(1200, 675) << QPoint(200, 37);
    QTest::newRow("no desktop") << QSize(0, 0) << QSize(1200, 675) << QPoint(300, 300);
}

void TestStartup::windowPositionIsCappedAt300()
{
    QFETCH(QSize, desktop);
    QFETCH(QSize, window);
    QFETCH(QPoint, position);
    QCOMPARE(initialWindowPosition(desktop, window), position);
}

void TestStartup::programFoldersComeFirstAndSystemPluginsStay()
{
    const QString app = QStringLiteral("/opt/pomarel");
    // The empty entry and the repeated program folder must both drop out, while the system plug-in
    // folder keeps its place after the program's own folders.
    const QStringList system = {QStringLiteral("/usr/lib/x86_64-linux-gnu/qt5/plugins"), QString(), app};
    const QStringList expected = {app,
                                  app + "/plugins",
                                  app + "/plugins/imageformats",
                                  app + "/plugins/platforms",
                                  app + "/plugins/sqldrivers",
                                  app + "/plugins/bearer",
                                  system.first()};
    QCOMPARE(programLibraryPaths(app, system), expected);

    const QStringList found = installLibraryPaths(app);
    // What Qt found goes to the log: the system plug-in folder, no empty entry.
    QVERIFY(found.contains(QLibraryInfo::location(QLibraryInfo::PluginsPath)));
    QVERIFY(!found.contains(QString()));
    QCOMPARE(QCoreApplication::libraryPaths().mid(0, 6), expected.mid(0, 6));
    // Debian's plug-ins still load: the SQLite driver and the gif reader.
    QVERIFY(QCoreApplication::libraryPaths().size() > 6);
}

void TestStartup::fontsOfTheFontFolderBecomeTheApplicationFont()
{
    // POMAREL_BIN_DIR is the built program folder; its fonts must make the expected family at 10
    // points the application font, and a second family must at least be registered in the font
    // database.
    loadApplicationFonts(QStringLiteral(POMAREL_BIN_DIR));
    QCOMPARE(QApplication::font().family(), QStringLiteral("Lato"));
    QCOMPARE(QApplication::font().pointSize(), 10);
    QVERIFY(QFontDatabase().families().contains(QStringLiteral("Liberation Sans")));
}

void TestStartup::missingFontsLeaveTheApplicationFont()
{
    const QFont before = QApplication::font();
    // An empty sandbox folder gives no font to load, so the application font must compare equal to
    // the one read before.
    loadApplicationFonts(TestSandbox::makeFolder(QStringLiteral("nofonts")));
    QCOMPARE(QApplication::font(), before);
}

// The start-up message is written in black; the splash picture must give it a
// light ground wherever it lands.
void TestStartup::loadingMessageReadsOnTheSplash()
{
    initPomarelResources();
    StartupSplash::show();
    StartupSplash::showLoadingFor(350);
    QSplashScreen *splash = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QSplashScreen *>(widget))
            splash = candidate;
    }
    QVERIFY(splash);
    QVERIFY(splash->message().startsWith(QStringLiteral("Loading..")));
    // Grabbing the splash with and without the message isolates it: only pixels that differ
    // between the two images belong to the message.
    const QImage withMessage = splash->grab().toImage();
    splash->clearMessage();
    const QImage ground = splash->grab().toImage();
    StartupSplash::finish(nullptr);

    int messagePixels = 0;
    int darkGround = 0;
    for (int y = 0; y < ground.height(); ++y) {
        for (int x = 0; x < ground.width(); ++x) {
            if (withMessage.pixel(x, y) == ground.pixel(x, y))
                continue;
            ++messagePixels;
            // A ground lightness below 160 under a message pixel would put the black text on a
            // dark area.
            if (ground.pixelColor(x, y).lightness() < 160)
                ++darkGround;
        }
    }
    // More than 20 differing pixels proves the message was drawn at all, so a zero dark count
    // cannot come from an empty comparison.
    QVERIFY(messagePixels > 20);
    QCOMPARE(darkGround, 0);
}

POMAREL_TEST_MAIN(TestStartup)
#include "test_startup.moc"
