// The download page of a heavy user, in the whole main window: a cache folder
// of 20,000 item folders and 3,000 loose working files, 10,000 finished
// downloads in the history and 1,000 more saved whose rows the history lost.
//   bench_heavycache start [lost]      times, from showing the window, until
//       every finished entry is listed, with the window's longest wait
//       meanwhile; lost: how many saved downloads lack their row (1000).
//   bench_heavycache removeall [lost]  then removes every finished entry at
//       once and times the window's longest wait.
// The item folders hold what both the previous and this version write of a
// finish, so that each reads its own kind.
#include "benchmarks/support/historyfill.h"
#include "download/history/dbmanagerthread.h"
#include "download/history/unlisteddownloads.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finisheditemwidget.h"
#include "pages/finishedlistwidget.h"
#include "resources/pomarelresources.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "shell/tubemainwidget.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testsandbox.h"
#include "widgets/mytablelistwidget.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// Folder n is named by the MD5 of linkOf(n); with the default lostRows, n 0 to 9999 get a history
// row and a finish, 10000 to 10999 a finish without a row, and 11000 to 19999 only an analysis.
constexpr int itemFolders = 20000;
constexpr int finishedRows = 10000;
// Not const, because main replaces it from the second argument before the cache is filled.
int lostRows = 1000;
constexpr int looseFiles = 3000;

// User plus system time of the whole process in seconds, so work on every thread counts.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString linkOf(int n)
{
    return QStringLiteral("http://127.0.0.1:9/watch?v=%1").arg(n);
}

// The downloader's analysis: a real one of a long video weighs hundreds of
// kilobytes, most of it formats.
void writeAnalysis(const QString &folder, const QString &url, int formats)
{
    // Each format carries a 400-character query, about 470 bytes in all, so 600 formats make
    // roughly 280 KB and 2 formats stay under 1 KB.
    QByteArray json = "{\"id\": \"v\", \"title\": \"A video title\", \"duration\": 205.0, \"original_url\": \""
                      + url.toUtf8() + "\", \"webpage_url\": \"" + url.toUtf8() + "\", \"formats\": [";
    for (int f = 0; f < formats; ++f) {
        // The first format is 18, the id the history rows and the MD5 of url + "18" use; the rest
        // are numbered from 1001.
        json += (f ? ", " : "") + QByteArray("{\"format_id\": \"") + QByteArray::number(f == 0 ? 18 : 1000 + f)
                + "\", \"url\": \"https://127.0.0.1:9/videoplayback?" + QByteArray(400, 'x') + "\"}";
    }
    QFile file(folder + "/v.info.json");
    file.open(QIODevice::WriteOnly);
    // The closing "]}" is added only here, after the last format.
    file.write(json + "]}");
}

// A finish as both versions record it in the item folder; lost ones also as
// the history's missing row.
void writeFinish(const QString &cache, const QString &saveFolder, int n, bool lost)
{
    const QString url = linkOf(n);
    // The work name hashes url plus format id while the folder hashes the url alone, the same two
    // MD5s fillHistory and fillCache use.
    const QString md5 = getStringMd5(url + "18");
    const QString folder = cache + "/" + getStringMd5(url);
    const QString file = saveFolder + QStringLiteral("/A video title number %1.mp4").arg(n);
    // An empty saved file, so it exists and its size agrees with completedsize "0".
    QFile(file).open(QIODevice::WriteOnly);
    const QString workPath = cache + "/" + md5 + ".mp4";
    QSettings config(folder + "/config.ini", QSettings::IniFormat);
    config.setValue("LoadJsonDate", "2026-12-01");
    config.setValue("completed:" + workPath, file);
    config.setValue("completedsize:" + workPath, "0");
    // Taken from the file just created, in milliseconds since the epoch.
    config.setValue("completedtime:" + workPath, QString::number(QFileInfo(file).lastModified().toMSecsSinceEpoch()));
    config.setValue("listed:" + md5, file);
    if (lost) {
        // The six values follow the history columns finishfilename, name, thumb, duration, size
        // and extformat.
        config.setValue("unlisted:" + md5, QStringList{file, QStringLiteral("A video title number %1").arg(n),
                                                       folder + "/thumb.jpg", "03:25", "12.50 M", "mp4"});
        UnlistedDownloads(cache).noteFolderOf(url);
    }
}

void fillCache(const QString &cache, const QString &saveFolder)
{
    for (int n = 0; n < itemFolders; ++n) {
        const QString folder = cache + "/" + getStringMd5(linkOf(n));
        QDir().mkpath(folder);
        // Example with lostRows 1000: n = 10500 is lost and gets 600 formats; n = 15000 gets 2
        // formats and only a LoadJsonDate.
        const bool lost = n >= finishedRows && n < finishedRows + lostRows;
        writeAnalysis(folder, linkOf(n), lost ? 600 : 2);
        if (n < finishedRows + lostRows)
            writeFinish(cache, saveFolder, n, lost);
        else
            QSettings(folder + "/config.ini", QSettings::IniFormat).setValue("LoadJsonDate", "2026-12-01");
    }
    // Empty files named from "loose n", so no name matches an item folder; odd n make partial
    // video parts, even n subtitles.
    for (int n = 0; n < looseFiles; ++n) {
        const QString md5 = getStringMd5(QStringLiteral("loose %1").arg(n));
        QFile(cache + "/" + md5 + (n % 2 ? ".f137.mp4.part" : ".en.vtt")).open(QIODevice::WriteOnly);
    }
}

void fillHistory()
{
    // Reads the setting main sets before calling this, so the finishfilename paths match the files
    // writeFinish creates.
    const QString saveFolder = getFolderSetting("SaveDownloadPath");
    HistoryFill::fill(QString(), 0, finishedRows,
                      "INSERT INTO dldata (url,formatid,frame,name,dlfolder,savepath,convertformat,issubtitle,"
                      "subtitlelang,progress,isfinished,isenabled,md5,finishfilename,thumb,duration,size,extformat) "
                      "values(?,'18','640x360',?,'','','','0','','10000','1','1',?,?,'','03:25','12.50 M','mp4')",
                      [&saveFolder](int n) {
                          return QVariantList{linkOf(n), QStringLiteral("A video title number %1").arg(n),
                                              getStringMd5(linkOf(n) + "18"),
                                              saveFolder + QStringLiteral("/A video title number %1.mp4").arg(n)};
                      });
}

// The longest time the window's thread left a 10 ms timer waiting.
class WaitWatch : public QObject
{
public:
    WaitWatch()
    {
        m_timer.setInterval(10);
        // Each tick records the time since the previous one, so a 250 ms block of the thread shows
        // as a gap of about 250 ms instead of 10.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longestMs = std::max(m_longestMs, m_sinceTick.restart());
        });
        // Counting starts at construction, so each watch is built just before the stretch it
        // measures.
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestMs = 0;
};

// Returns either when done() holds or when timeoutMs runs out, without saying which; callers read
// the state themselves afterwards.
void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

} // namespace

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    QApplication app(argc, argv);
    initPomarelResources();
    const QString mode = argc > 1 ? QString(argv[1]) : QStringLiteral("start");
    if (argc > 2)
        lostRows = QString(argv[2]).toInt();
    TestSandbox::createDocuments();
    const QString cache = TestSandbox::makeFolder("bench");
    setSettingValue("DownloadTempFolder", cache);
    setSettingValue("SaveDownloadPath", TestSandbox::makeFolder("saved"));
    // The first-load update checks stay on this machine.
    setSettingValue("UpdateHost", "http://127.0.0.1:9");
    setSettingValue("ToolHost", "http://127.0.0.1:9");
    QElapsedTimer making;
    making.start();
    // The history is filled before the cache, and both after the folder settings above, which they
    // read.
    fillHistory();
    fillCache(cache, getFolderSetting("SaveDownloadPath"));
    std::printf("heavy cache: %d item folders, %d loose working files, %d finished rows, %d more saved without a row"
                " (made in %lld s)\n",
                itemFolders, looseFiles, finishedRows, lostRows, static_cast<long long>(making.elapsed() / 1000));

    // Must exist before the window shows, so the restore question at the first load is answered
    // "Yes".
    DialogAnswerer answerer;
    answerer.clickButton("Yes");
    TuBeMainWidget window;
    FinishedListWidget *finished = window.dlManagerWidget->finishedListWidget;
    QElapsedTimer shown;
    // The CPU reading and startWaits come before show(), so the first-load work counts in both.
    const double cpuBefore = cpuSeconds();
    WaitWatch startWaits;
    window.show();
    shown.start();
    // Three marks in turn: the history's rows listed, the lost ones added, and the load thread
    // ended; each wait stops after 600 s, and the times reached are printed anyway.
    waitUntil([&] { return finished->finishedCount >= finishedRows; }, 600000);
    const qint64 historyListedMs = shown.elapsed();
    waitUntil([&] { return finished->finishedCount >= finishedRows + lostRows; }, 600000);
    const qint64 listedMs = shown.elapsed();
    waitUntil([&] { return window.dlManagerWidget->managerThread->isFinished(); }, 600000);
    std::printf("start: the history's rows listed after %lld ms, Downloaded (%d) after %lld ms, the load ended"
                " after %lld ms; the window's longest wait %lld ms; CPU %.1f s\n",
                static_cast<long long>(historyListedMs), finished->finishedCount, static_cast<long long>(listedMs),
                static_cast<long long>(shown.elapsed()), static_cast<long long>(startWaits.longestMs()),
                cpuSeconds() - cpuBefore);
    if (mode != "removeall")
        return 0;

    WaitWatch removeWaits;
    QElapsedTimer removing;
    removing.start();
    // Queued with a zero delay, so the removal runs from the event loop while removeWaits is
    // already ticking; it needs at least one row widget in the list.
    QTimer::singleShot(0, finished, [finished] {
        static_cast<FinishedItemWidget *>(finished->tableList->itemWidgets.first())->removeAllAction->trigger();
    });
    waitUntil([&] { return finished->finishedCount == 0; }, 600000);
    const qint64 removedMs = removing.elapsed();
    // The window answers again.
    waitUntil([] { return false; }, 1000);
    // A connection of its own named "count", reading the database file directly to count the
    // finished rows still stored.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
    db.setDatabaseName(DBManagerThread::getDBPath());
    db.open();
    QSqlQuery left(db);
    left.exec("select count(*) from dldata where isfinished='1'");
    left.next();
    std::printf("removeall: every entry gone after %lld ms (%d finished rows left);"
                " the window's longest wait %lld ms\n",
                static_cast<long long>(removedMs), left.value(0).toInt(),
                static_cast<long long>(removeWaits.longestMs()));
    return 0;
}
