/*
 * Shows a green frameless window on the X display and checks that an XScreenshot capture of the
 * root shows it. It also checks that grabbing an unreachable display returns a null image along
 * with an error text.
 */
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"

#include <QWidget>

class TestXvfbScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void windowShowsInScreenshot();
    void missingDisplayIsReported();
};

void TestXvfbScreenshot::windowShowsInScreenshot()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    window.setPalette(palette);
    window.setGeometry(100, 100, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));

    const QString png = TestSandbox::makeFolder("screens") + "/root.png";
    QString error;
    // The first frame may reach the server a little after the expose event, and
    // other tests share this display without a window manager: raise each try.
    QTRY_VERIFY_WITH_TIMEOUT((window.raise(), XScreenshot::capture(png, QString(), &error))
                                 && QImage(png).pixelColor(250, 200) == QColor(0, 200, 0),
                             15000);
    const QImage image(png);
    // The window spans x 100–399 and y 100–299, so (250, 200) lies inside it and (10, 10) outside;
    // the expected 1920 by 1080 size is that of the whole capture, not the 300 by 200 window.
    QCOMPARE(image.size(), QSize(1920, 1080));
    QVERIFY(image.pixelColor(10, 10) != QColor(0, 200, 0));
}

void TestXvfbScreenshot::missingDisplayIsReported()
{
    QString error;
    QVERIFY(XScreenshot::grab(":4999", &error).isNull());
    QVERIFY(!error.isEmpty());
}

POMAREL_TEST_MAIN(TestXvfbScreenshot)
#include "test_xvfb_screenshot.moc"
