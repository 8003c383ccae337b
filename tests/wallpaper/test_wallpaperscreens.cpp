/*
 * Opens the real main window on its wallpaper page with six clips, then opens the update dialog,
 * and saves a screenshot of each as the X server shows it. Clips go into the program's data folder
 * and the user's wallpaper folder through WallpaperFixture. The stored wallpaper values are set
 * before the window is built, because the page reads them when it fills its list. After each show
 * the test waits for exposure plus a short delay, grabs the whole screen and crops it to the main
 * window's frame.
 */
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/tubeleftwidget.h"
#include "shell/tubemainwidget.h"
#include "shell/updatewidget.h"
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"
#include "tests/wallpaper/wallpaperfixture.h"
#include "wallpaper/wallpapermanagerwidget.h"
#include "wallpaper/wallpapervideowidget.h"
#include "widgets/mytempbutton2.h"

#include <QTreeWidget>
#include <memory>

// The wallpaper page with several videos and the update dialog offering a
// newer version, as a person sees them on a real X server.
class TestWallpaperScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wallpaperPageAndUpdateDialog();
};

void TestWallpaperScreens::initTestCase()
{
    initPomarelResources();
    QApplication::setQuitOnLastWindowClosed(false);
    // The hosts point at a loopback address and AutoCheckUpdate is stored as NO before any window
    // exists, so any request the window makes stays on the local machine.
    setSettingValue(QStringLiteral("UpdateHost"), QStringLiteral("http://127.0.0.1:9"));
    setSettingValue(QStringLiteral("ToolHost"), QStringLiteral("http://127.0.0.1:9"));
    setSettingValue(QStringLiteral("AutoCheckUpdate"), QStringLiteral("NO"));
}

void TestWallpaperScreens::wallpaperPageAndUpdateDialog()
{
    // makeProgramFolder also blanks the four stored wallpaper values, so the settings start empty
    // before the three values below are written.
    const QString program = WallpaperFixture::makeProgramFolder(QStringLiteral("program"));
    const QString wallpapers = WallpaperFixture::wallpaperFolder();
    // Three clips go to the program's data folder and three to the user's wallpaper folder, and
    // the list check below expects all six rows; a failed copy reports its path.
    for (const QString &path : {program + "/data/Aurora over the fjord.mp4", program + "/data/Rain on glass.mkv",
                                program + "/data/City lights at night.mp4", wallpapers + "/Ocean waves.mp4",
                                wallpapers + "/Forest morning.webm", wallpapers + "/Desert dunes.mov"})
        QVERIFY2(WallpaperFixture::placeClip(path), qPrintable(path));
    // The current video names one of the six placed clips, which is why exactly one selected row
    // is expected.
    setSettingValue(QStringLiteral("WallpaperCurrentVideo"), wallpapers + "/Ocean waves.mp4");
    setSettingValue(QStringLiteral("WallpaperEnable"), QStringLiteral("1"));
    setSettingValue(QStringLiteral("WallpaperKeepAudio"), QStringLiteral("1"));

    TuBeMainWidget window;
    window.move(0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Switches to the wallpaper page as the left-side button does, then reloads the list so it
    // picks up the clips placed above.
    window.leftWidget->wallpaperButton_slots();
    window.wallpaperWidget->reloadVideoList();
    WallpaperVideoWidget *page = window.wallpaperWidget->wallpaperVideoWidget;
    QCOMPARE(page->video_listTreeWidget->topLevelItemCount(), 6);
    QCOMPARE(page->video_listTreeWidget->selectedItems().size(), 1);
    QTest::qWait(300); // painting on the X server is not announced

    // The grab covers the whole screen; cropping to frameGeometry keeps the window with its frame,
    // and the frame's top-left is the offset used to find window points inside the grab.
    const QRect frame = window.frameGeometry();
    QImage shot = XScreenshot::grab();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.copy(frame).save(QStringLiteral(SCREENSHOT_DIR "/wallpaper-page.png")));
    // A point centred across the list frame and 10 pixels above its bottom edge, in window
    // coordinates; a 600x400 frame would give (300, 390) before mapping.
    const QPoint listPoint = page->video_listFrame->mapTo(&window, QPoint(page->video_listFrame->width() / 2,
                                                                          page->video_listFrame->height() - 10));
    QCOMPARE(QColor(shot.pixel(frame.topLeft() + listPoint)),
             QColor(SkinColorManager::getInstance()->getColor(QStringLiteral("rightbgcolor"))));

    UpdateWidget *dialog = window.updateWidget;
    // A version is set by hand, then compared and written into the dialog's text in that order, so
    // the dialog shows its offer without any network reply and the update button is expected to be
    // visible.
    dialog->latestVersion = QStringLiteral("4.3.0");
    dialog->compareVersion();
    dialog->updateDialogText();
    // The crop below reuses the main window's frame, so the dialog is placed with moveToMainCenter
    // before it is shown.
    moveToMainCenter(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(300);
    shot = XScreenshot::grab();
    QVERIFY(shot.copy(frame).save(QStringLiteral(SCREENSHOT_DIR "/update-dialog.png")));
    QVERIFY(!dialog->updateButton->isHidden());
    dialog->hide();
}

POMAREL_TEST_MAIN(TestWallpaperScreens)
#include "test_wallpaperscreens.moc"
