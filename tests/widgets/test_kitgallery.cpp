/*
 * Exercises KitGallery through QTest. One gallery, built and shown in initTestCase with a
 * temporary XDG_CONFIG_HOME, is shared by all slots, which run in declaration order. The slots
 * check that clicks reach the kept widgets except the disabled one, and that a modal message
 * dialog can be answered from inside its own loop. They also check that wheel notches scroll the
 * virtual list while it keeps ten row widgets, and they save a screenshot named after the platform
 * in the working directory.
 */
#include "kitgallery.h"

#include "resources/pomarelresources.h"
#include "tests/support/widgettestmain.h"
#include "widgets/skincolormanager.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

// The whole kit in one window, on the offscreen platform and on a real X
// server: clicks, a modal loop, and a screenshot for people to look at.
class TestKitGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void widgetsAnswerRealClicks();
    void messageDialogAnswersUnderX();
    void wheelScrollsTheLongList();
    void screenshot();

private:
    QTemporaryDir configHome;
    KitGallery *gallery = nullptr;
};

void TestKitGallery::initTestCase()
{
    // Set before resources and widgets start, so config files found through XDG_CONFIG_HOME land
    // in the temporary directory.
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    initPomarelResources();
    gallery = new KitGallery;
    gallery->move(20, 20);
    gallery->show();
    QVERIFY(QTest::qWaitForWindowExposed(gallery));
}

void TestKitGallery::widgetsAnswerRealClicks()
{
    QSignalSpy closeClicked(gallery->closeButton, SIGNAL(clicked()));
    QSignalSpy okClicked(gallery->okButton, SIGNAL(clicked()));
    QSignalSpy disabledClicked(gallery->disabledButton, SIGNAL(clicked()));
    QSignalSpy tileClicked(gallery->cutTile, SIGNAL(clicked()));
    QSignalSpy optionClicked(gallery->mp4Button, SIGNAL(clicked()));

    QTest::mouseClick(gallery->closeButton, Qt::LeftButton);
    QTest::mouseClick(gallery->okButton, Qt::LeftButton);
    QTest::mouseClick(gallery->disabledButton, Qt::LeftButton);
    QTest::mouseClick(gallery->cutTile, Qt::LeftButton);
    QTest::mouseClick(gallery->mp4Button, Qt::LeftButton);
    // Each enabled widget must emit clicked exactly once, and the Start button, built disabled,
    // must emit nothing.
    QCOMPARE(closeClicked.count(), 1);
    QCOMPARE(okClicked.count(), 1);
    QCOMPARE(disabledClicked.count(), 0);
    QCOMPARE(tileClicked.count(), 1);
    QCOMPARE(optionClicked.count(), 1);
}

void TestKitGallery::messageDialogAnswersUnderX()
{
    MyMessageDialog dialog;
    dialog.setMessage("Are you sure you want to delete the selected items?");
    dialog.move(gallery->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    bool clickedOk = false;
    // exec blocks until the dialog hides, so the click runs from a zero timer that fires once the
    // modal loop is running, after waiting up to 10 s for the OK button to be visible.
    QTimer::singleShot(0, &dialog, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible() && dialog.OKButton->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        clickedOk = true;
    });
    // If no click closes the dialog, the guard hides it after 30 s, so exec returns and clickedOk
    // fails instead of the test hanging.
    QTimer guard;
    connect(&guard, &QTimer::timeout, &dialog, &QDialog::hide);
    guard.start(30000);
    dialog.exec();
    QVERIFY(clickedOk);
    QVERIFY(dialog.okClicked);
}

void TestKitGallery::wheelScrollsTheLongList()
{
    MyTableListWidget *list = gallery->list;
    const QPoint inside = list->rect().center();
    // The same event, one notch down (-120), is sent twenty times.
    QWheelEvent wheel(inside, list->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    for (int notch = 0; notch < 20; ++notch)
        QCoreApplication::sendEvent(list, &wheel);
    // Twenty notches move the content up 480 pixels, 24 per notch, while the list still holds ten
    // row widgets; scrollContent is then called with the same 480 before the later slots run.
    QCOMPARE(list->contentWidget->y(), -480);
    QCOMPARE(list->itemWidgets.size(), 10);
    list->scrollContent(480);
}

void TestKitGallery::screenshot()
{
    MyMessageDialog dialog;
    dialog.setMessage("The download has finished. Open the folder that holds the file?");
    dialog.setButtonTexts("No", "Yes");
    dialog.move(gallery->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2 - 200));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Wait until the server shows the dialog's ground where it should be.
    const QPoint ground = dialog.geometry().topLeft() + QPoint(dialog.width() / 2, 40);
    const QColor expected(SkinColorManager::getInstance()->getColor("rightbgcolor"));
    QPixmap shot;
    // Under xcb the whole screen is grabbed repeatedly, for up to 10 s, until the pixel 40 below
    // the dialog's top centre shows rightbgcolor; other platforms grab only the gallery widget.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTRY_VERIFY_WITH_TIMEOUT((shot = QGuiApplication::primaryScreen()->grabWindow(0),
                                  shot.toImage().pixelColor(ground) == expected),
                                 10000);
    } else {
        shot = gallery->grab();
    }
    const QString path =
        QDir::current().absoluteFilePath(QStringLiteral("kit-gallery-%1.png").arg(QGuiApplication::platformName()));
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

POMAREL_TEST_MAIN(TestKitGallery)
#include "test_kitgallery.moc"
