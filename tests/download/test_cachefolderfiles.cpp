#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloadleftovers.h"
#include "download/drovitzobj.h"
#include "download/history/dbmanagerthread.h"
#include "download/history/downloadhistory.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "tests/download/historyholder.h"
#include "tests/download/historysteps.h"
#include "tests/download/loadreceiver.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <memory>

using namespace HistorySteps;

namespace {

// What people keep under the names the program's own files once had in the
// cache folder: notes, and a list of checksums.
const QMap<QString, QByteArray> &personsFiles()
{
    static const QMap<QString, QByteArray> files{
        {QStringLiteral("unclaimedworkfiles.txt"), "Notes on the videos to keep.\nSecond line.\n"},
        {QStringLiteral("unlisted-downloads"), "d41d8cd98f00b204e9800998ecf8427e\n"},
    };
    return files;
}

// A start: the history's load, answered "Yes", then the walk of what
// finishes left. The finished urls it listed.
QStringList startAgain(const QString &cache)
{
    QStringList finished;
    {
        DBManagerThread history;
        LoadReceiver receiver(history, true);
        if (!LoadReceiver::runLoad(history) || !QTest::qWaitFor([&history] { return history.keptChanges() == 0; }))
            return {QStringLiteral("the load did not end")};
        for (int row = 0; row < receiver.rows.size(); ++row) {
            if (receiver.finishedFlags.value(row) == 1)
                finished << receiver.rows.at(row).url;
        }
    }
    DownloadLeftovers(cache).removeFinishedWorkFiles();
    return finished;
}

// The driver records the finish of url's download, saved as saved, in its
// item folder, and the history takes it while another program holds
// data.db: it is kept for later, and noted for the item folder.
bool finishWhileTheHistoryIsHeld(const QString &cache, const QString &url, const QString &saved)
{
    const QString md5 = getStringMd5(url + "137");
    DrovitzObj driver;
    driver.m_url = url;
    driver.m_formatId = "137";
    driver.m_itemFolder = cache + "/" + getStringMd5(url);
    DLFormatItem format;
    format.ext = "mp4";
    DLJsonData record;
    record.m_selected = &format;
    record.m_outputPath = saved;
    if (!QDir().mkpath(driver.m_itemFolder) || !TestFiles::write(saved, "merged")
        || !driver.recordCompletedFile(&record))
        return false;
    auto history = std::make_unique<DBManagerThread>();
    const qint64 row = addAnalysedLink(*history, url, md5);
    HistoryHolder holder;
    if (!holder.hold(DBManagerThread::getDBPath()))
        return false;
    DownloadHistory(history.get()).markFinished(savedDownload(row, url, md5, saved));
    const bool kept = history->keptChanges() > 0;
    endHeldRun(history);
    return kept;
}

} // namespace

// The download cache folder is the person's choice and holds anything of
// theirs, the save folder too at times: the program's own files about it
// never lie there, so a file or a link of the person's, whatever its name,
// is never written, replaced, removed or followed.
class TestCacheFolderFiles : public QObject
{
    Q_OBJECT

private slots:
    void personsFilesKeepTheirBytes_data();
    void personsFilesKeepTheirBytes();
};

void TestCacheFolderFiles::personsFilesKeepTheirBytes_data()
{
    QTest::addColumn<bool>("links");
    QTest::addColumn<bool>("cacheIsSaveFolder");
    QTest::newRow("links out of the cache folder") << true << false;
    QTest::newRow("plain files, the cache folder is the save folder") << false << true;
}

void TestCacheFolderFiles::personsFilesKeepTheirBytes()
{
    QFETCH(bool, links);
    QFETCH(bool, cacheIsSaveFolder);
    const QString tag = links ? "links" : "plain";
    const QString cache = TestSandbox::makeFolder("cache-" + tag);
    const QString save = cacheIsSaveFolder ? cache : TestSandbox::makeFolder("save-" + tag);
    setSettingValue("DownloadTempFolder", cache);
    setSettingValue("SaveDownloadPath", save);
    const QString documents = TestSandbox::makeFolder("documents-" + tag);
    for (auto file = personsFiles().cbegin(); file != personsFiles().cend(); ++file) {
        const QString target = links ? documents + "/" + file.key() : cache + "/" + file.key();
        QVERIFY(TestFiles::write(target, file.value()));
        if (links)
            QVERIFY(QFile::link(target, cache + "/" + file.key()));
    }
    // A stopped download's part that no record names.
    const QString part = cache + "/" + getStringMd5("http://127.0.0.1:9/stopped") + ".mp4";
    QVERIFY(TestFiles::write(part, "part"));
    const QString url = "http://127.0.0.1:9/finished";
    const QString video = cache + "/" + getStringMd5(url + "137") + ".mp4";
    QVERIFY(TestFiles::write(video, "video"));

    QCOMPARE(startAgain(cache), QStringList());
    QVERIFY(finishWhileTheHistoryIsHeld(cache, url, save + "/Clip.mp4"));
    QCOMPARE(startAgain(cache), QStringList{url});

    for (auto file = personsFiles().cbegin(); file != personsFiles().cend(); ++file) {
        const QFileInfo inCache(cache + "/" + file.key());
        QCOMPARE(inCache.isSymLink(), links);
        if (links)
            QCOMPARE(inCache.symLinkTarget(), documents + "/" + file.key());
        QCOMPARE(TestFiles::read(inCache.absoluteFilePath()), file.value());
    }
    // The program's own work is done all the same.
    QVERIFY(!QFileInfo::exists(video));
    QVERIFY(QFileInfo::exists(part));
}

POMAREL_TEST_GUILESS_MAIN(TestCacheFolderFiles)
#include "test_cachefolderfiles.moc"
