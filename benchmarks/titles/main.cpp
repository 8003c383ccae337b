// A site's megabyte-long title, on the window's thread.
//   bench_titles cut      cuts a 1 MB title (ASCII, three-byte and four-byte
//       characters) to a file name's bytes, and times the save path the
//       driver makes of a record with that title.
//   bench_titles window   the download page, offscreen: a pasted link to a page
//       whose og:title is 1 MB is analysed and downloaded; prints the window's
//       longest wait (the longest gap between two runs of its event loop, what
//       a click waits at most) and the whole time.
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "download/outputnames.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/testsandbox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int titleBytes = 1 << 20;

QString megabyteOf(const QString &character)
{
    return character.repeated(titleBytes / character.toUtf8().size());
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

int benchCut()
{
    const QList<QPair<const char *, QString>> titles{{"ASCII", QStringLiteral("a")},
                                                     {"three-byte", QString(QChar(0x65e5))},
                                                     {"four-byte", QString::fromUtf8("\U0001F600")}};
    TestSandbox::createDocuments();
    for (const auto &kind : titles) {
        const QString title = megabyteOf(kind.second);
        QElapsedTimer timer;
        timer.start();
        const QString cut = cutToUtf8Bytes(title, maxFileNameBytes);
        const double cutMs = msSince(timer);

        DrovitzObj driver;
        driver.m_url = QStringLiteral("http://127.0.0.1:9/long");
        driver.m_saveFolder = TestSandbox::makeFolder("long");
        driver.m_infoJson = new DLJsonData; // the driver owns it
        driver.m_infoJson->m_title = title;
        driver.m_infoJson->m_fileId = QStringLiteral("clip");
        timer.restart();
        const QString path = driver.uniqueOutputPath(driver.m_infoJson, QStringLiteral("mp4"));
        const double pathMs = msSince(timer);
        std::printf("cut: %d bytes of %s characters: cutToUtf8Bytes to %d bytes %.3f ms (%d bytes kept); "
                    "the save path %.3f ms (%d bytes)\n",
                    int(title.toUtf8().size()), kind.first, maxFileNameBytes, cutMs, int(cut.toUtf8().size()),
                    pathMs, int(path.toUtf8().size()));
        std::fflush(stdout);
    }
    return 0;
}

// The longest time the thread's event loop did not run while waiting for done.
struct LoopWatch
{
    qint64 longestNs = 0;
    double longestAtMs = 0;
};

LoopWatch watchLoopUntil(const std::function<bool()> &done, int limitMs)
{
    LoopWatch watch;
    QElapsedTimer total;
    QElapsedTimer sinceTick;
    total.start();
    sinceTick.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 gap = sinceTick.nsecsElapsed();
        sinceTick.restart();
        if (gap > watch.longestNs) {
            watch.longestNs = gap;
            watch.longestAtMs = msSince(total);
        }
        if (done() || total.elapsed() > limitMs)
            loop.quit();
    });
    tick.start();
    loop.exec();
    return watch;
}

int benchWindow()
{
    PageFixture fx;
    QString error;
    if (!fx.startSite(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    fx.beginRound();
    // The tool's own format, without the quality question.
    setSettingValue("AutoDL_Enabled", "TRUE");
    setSettingValue("AutoReDownload", "FALSE");
    DLManagerWidget *page = fx.makePage();
    page->show();
    if (!fx.loadEmptyHistory()) {
        std::fprintf(stderr, "the history did not load\n");
        return 1;
    }
    const QString url = fx.servePage("/long.html", megabyteOf(QString(QChar(0x65e5))));
    QGuiApplication::clipboard()->setText(url);
    QElapsedTimer total;
    total.start();
    page->pasteURLButton_slots();
    const LoopWatch watch =
        watchLoopUntil([page] { return page->finishedListWidget->finishedCount > 0; }, 30 * 60 * 1000);
    const bool finished = page->finishedListWidget->finishedCount > 0;
    std::printf("window: 1 MB og:title, %s after %.1f s; the window's longest wait %.1f ms, %.1f s after the "
                "paste\n",
                finished ? "downloaded" : "NOT downloaded", total.elapsed() / 1000.0, watch.longestNs / 1e6,
                watch.longestAtMs / 1000.0);
    fx.endRound();
    return finished ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initPomarelResources();
    const QString mode = argc > 1 ? QString(argv[1]) : QStringLiteral("cut");
    if (mode == "window")
        return benchWindow();
    return benchCut();
}
