/*
 * Builds a window with a downloading list holding six rows in different states, each with its own
 * painted thumbnail, and a Downloaded list below it holding one entry whose file exists and one
 * whose file does not. It then saves a picture of the window for people to compare by eye. The
 * list calls back through loadDataSingal to fill a row from its data, so that handler must be
 * connected before any data is appended. The picture is only taken after the thumbnail cache has
 * finished reading. On xcb the picture comes from the screen; on other platforms the window
 * renders itself.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "pages/dlitemwidget.h"
#include "pages/finishedlistwidget.h"
#include "pages/thumbnailcache.h"
#include "resources/pomarelresources.h"
#include "widgets/skincolormanager.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mytablelistwidget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// A thumbnail of the test's own: a sky over a sea with a sun.
QString makeThumbnail(const QString &folder, const QString &name, const QColor &sky, const QColor &sea)
{
    QImage image(320, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient runs down the 180 px height; stops 0.55 and 0.56 sit about 2 px apart (y 99 and
    // 100.8), which gives a near-hard horizon between sky and sea.
    QLinearGradient gradient(0, 0, 0, 180);
    gradient.setColorAt(0, sky.lighter(140));
    gradient.setColorAt(0.55, sky);
    gradient.setColorAt(0.56, sea);
    gradient.setColorAt(1, sea.darker(160));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 214, 102));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(230, 80), 26, 26);
    painter.end();
    // The PNG goes into the caller's folder, and its path is returned so the caller can store it
    // as a thumbnail.
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}

// Everything one downloading row needs. state takes the DL_* state constants; empty strings and a
// zero size stand for an entry whose details are not known yet.
struct RowSample
{
    int state;
    const char *title;
    const char *url;
    int progress;
    const char *frame;
    const char *duration;
    qint64 size;
};

} // namespace

// Rows of the downloading list in several states above the Downloaded tab
// with a present and a missing file, on a real X server, for people to look at.
class TestRowsScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void screenshot();
};

// Fails only if a verify fails: the file write, the window exposure, the 60 s thumbnail wait, the
// 10 s screen wait on xcb, or the final save.
void TestRowsScreenshot::screenshot()
{
    initPomarelResources();
    const QString folder = TestSandbox::makeFolder(QStringLiteral("shots"));
    // This colour is used twice: as the window's ground here, and later as the pixel colour that
    // tells the xcb grab the rows have been painted.
    const QString rightColour = SkinColorManager::getInstance()->getColor("rightbgcolor");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Pomarel rows"));
    window.resize(1000, 720);
    // The selector matches only the object name "ground", so child widgets keep their own
    // backgrounds; WA_StyledBackground makes this plain QWidget actually paint the style-sheet
    // background.
    window.setStyleSheet(QStringLiteral("QWidget#ground{background-color:%1;}").arg(rightColour));
    window.setObjectName(QStringLiteral("ground"));
    window.setAttribute(Qt::WA_StyledBackground);

    MyTableListWidget downloading(&window);
    // Six rows of 90 px plus 4 px, so all six data rows fit without scrolling.
    downloading.setGeometry(0, 0, 1000, 6 * 90 + 4);
    downloading.rowHeight = 90;
    downloading.reLoadSkin();
    // The static_cast holds because the loop below adds only DLItemWidget rows to this list.
    QObject::connect(&downloading, &MyTableListWidget::loadDataSingal, [](MyTableItemWidget *titem) {
        auto *row = static_cast<DLItemWidget *>(titem);
        row->updateStyle();
        row->refreshFromItem();
        row->loadItemData();
        row->updateProgressText();
    });
    // Eight row widgets are made for six data items, so the list has more widgets than data. Each
    // starts above the visible area until updateLayout places the rows.
    for (int k = 0; k < 8; ++k) {
        auto *row = new DLItemWidget(downloading.contentWidget);
        row->setGeometry(10, -180, 980, 90);
        row->layoutItem();
        row->createButtons();
        row->updateStyle();
        downloading.addItemWidget(row);
    }
    downloading.updateLayout();

    // One sample per state: downloading, waiting, paused, failed, parsing and waiting to parse.
    // The last two have no title, frame or size yet.
    const RowSample samples[] = {
        {DL_Downloading, "Harbour at dawn - a slow pan over the boats", "http://127.0.0.1:8080/watch?v=harbour",
         6318, "1920x1080", "04:12", 187 * 1024 * 1024},
        {DL_WaitDownload, "Mountain trail in autumn", "http://127.0.0.1:8080/watch?v=trail", 2150, "1280x720",
         "12:40", 96 * 1024 * 1024},
        {DL_DownloadPaused, "Cooking: bread from scratch", "http://127.0.0.1:8080/watch?v=bread", 4507, "1920x1080",
         "25:03", 412 * 1024 * 1024},
        {DL_DownloadFailed, "City lights timelapse", "http://127.0.0.1:8080/watch?v=city", 800, "3840x2160",
         "02:30", 0},
        {DL_Parsing, "", "http://127.0.0.1:8080/watch?v=lecture-7", 0, "", "", 0},
        {DL_WaitParse, "", "http://127.0.0.1:8080/watch?v=concert", 0, "", "", 0},
    };
    // Indexed with samples, so it needs the same six entries.
    const QColor skies[] = {QColor(90, 150, 210), QColor(200, 140, 80), QColor(170, 120, 90),
                            QColor(40, 40, 90),   QColor(120, 120, 120), QColor(120, 120, 120)};
    // Owns the data objects; the list is only handed raw pointers through appendData.
    std::vector<std::unique_ptr<DLItemData>> items;
    // Turned on so that the failed row is drawn with its automatic re-download state.
    downloadOptions().AutoReDownload = true;
    for (int i = 0; i < 6; ++i) {
        const RowSample &sample = samples[i];
        auto item = std::make_unique<DLItemData>();
        item->m_state = sample.state;
        item->m_info->url = QLatin1String(sample.url);
        item->m_info->name = QString::fromUtf8(sample.title);
        item->m_info->frame = QLatin1String(sample.frame);
        item->m_info->duration = QLatin1String(sample.duration);
        // A format is only set when a size is known; the failed and parsing rows have none.
        item->m_info->extformat = sample.size > 0 ? QStringLiteral("mp4") : QString();
        item->m_info->progress = sample.progress;
        item->m_fileSize = sample.size;
        item->m_speedText = QStringLiteral("2.41MiB/s");
        item->m_etaText = QStringLiteral("00:29");
        // Rows without a title get no thumbnail, so the parsing rows show how the list looks
        // without one.
        if (!item->m_info->name.isEmpty())
            item->m_info->thumb = makeThumbnail(folder, QStringLiteral("thumb%1.png").arg(i), skies[i],
                                                QColor(30, 90, 120));
        if (sample.state == DL_DownloadFailed) {
            // The timer is parented to the item, so it goes when the item goes. Its one-hour
            // interval cannot fire during the shot; it only has to be running so the failed row
            // shows its retry state with a count of 48.
            item->m_timer_autoredl = new QTimer(item.get());
            item->m_timer_autoredl->start(3600 * 1000);
            item->m_autoredlCount = 48;
        }
        downloading.appendData(item.get());
        items.push_back(std::move(item));
    }

    FinishedListWidget finished(&window);
    // Starts 10 px below the downloading list, at y 550, and takes the remaining 720 - 550 = 170
    // px.
    finished.setGeometry(0, 6 * 90 + 10, 1000, 720 - 6 * 90 - 10);
    finished.layoutChildren();
    finished.applySkin();
    finished.setEmptyPicture();
    const QString present = folder + QStringLiteral("/Sailing the fjords.mp4");
    // 3 MiB plus 123456 bytes is 3269184 bytes, an uneven size, for the entry whose file exists.
    QVERIFY(TestFiles::write(present, QByteArray(3 * 1024 * 1024 + 123456, 'v')));
    finished.addFinishedItem(QStringLiteral("http://127.0.0.1:8080/watch?v=fjords"), present,
                             QStringLiteral("Sailing the fjords"),
                             makeThumbnail(folder, "fjords.png", QColor(110, 170, 220), QColor(20, 70, 110)),
                             QStringLiteral("08:54"), QStringLiteral("mp4"), QString(), QStringLiteral("md5f"), 0);
    // No file is written at this path, so this entry shows the missing-file case.
    finished.addFinishedItem(QStringLiteral("http://127.0.0.1:8080/watch?v=desert"),
                             folder + QStringLiteral("/Desert night sky.mp4"), QStringLiteral("Desert night sky"),
                             makeThumbnail(folder, "desert.png", QColor(30, 30, 70), QColor(160, 110, 60)),
                             QStringLiteral("15:20"), QStringLiteral("mp4"), QString(), QStringLiteral("md5d"), 0);

    window.move(0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The rows' thumbnails are read away from the window's thread.
    QVERIFY(QTest::qWaitFor([] { return !ThumbnailCache::instance()->isReading(); }, 60000));
    QPixmap shot;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Wait until the server shows the rows' ground under the first title.
        const QColor ground(rightColour);
        // A screen grab can happen before the server has drawn anything, so it is repeated until
        // the pixel at (600, 60), under the first title, has the ground colour, for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT((shot = QGuiApplication::primaryScreen()->grabWindow(window.winId()),
                                  shot.toImage().pixelColor(600, 60) == ground),
                                 10000);
    } else {
        shot = window.grab();
    }
    // The platform name goes into the file name, so runs on different platforms save to different
    // files, for example rows-xcb.png.
    const QString path =
        QDir::current().absoluteFilePath(QStringLiteral("rows-%1.png").arg(QGuiApplication::platformName()));
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

POMAREL_TEST_MAIN(TestRowsScreenshot)
#include "test_rows_screenshot.moc"
