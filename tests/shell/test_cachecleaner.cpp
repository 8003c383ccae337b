/*
 * Checks CacheCleaner and the Clean button on the cache-folder settings page against a fresh cache
 * folder per test. init fills it with kLeftovers, which a clean must remove, and kKept, which must
 * survive. It also adds a folder link and a file link with item-style names that point outside the
 * cache. removableFiles must list exactly the leftovers. The page asks with the file count and
 * deletes only after Delete. A folder swapped for a link while the question is open is not
 * entered. DialogAnswerer answers each modal box, so the slots run without a user.
 */
#include "download/cachecleaner.h"
#include "download/outputclaim.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "shell/dcachefolderwidget.h"
#include "shell/settingwidget.h"
#include "shell/tubemainwidget.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

// Clean Cache on a cache folder that holds what the download core leaves,
// what the user keeps there, and links to elsewhere.
class TestCacheCleaner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlyDownloadLeftoversAreListed();
    void cleanAsksWithTheCountThenRemoves();
    void cancelledCleanRemovesNothing();
    void folderSwappedForALinkDuringTheQuestionIsNotEntered();
    void emptyCacheSaysSo();
    void missingFolderListsNothing();
    void runningJobsFileIsKept();

private:
    void write(const QString &relative, const QByteArray &data = "x");
    bool exists(const QString &relative) const;
    QStringList removable() const;

    QString m_cache;
    QString m_outside;
    std::unique_ptr<TuBeMainWidget> m_window;
};

namespace {
// All four names are 32 hex digits, the same shape as item and working-file names, so only being
// links keeps kLinked and kLinkedFile out of a clean.
const QString kItem = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kWork = QStringLiteral("fedcba9876543210fedcba9876543210");
const QString kLinked = QStringLiteral("00000000000000000000000000000001");
const QString kLinkedFile = QStringLiteral("00000000000000000000000000000002.mp4");

// What a clean must remove from the fixture, relative to the cache folder.
const QStringList kLeftovers = {
    kItem + "/Report.JSON",
    kItem + "/sub.en.vtt",
    kItem + "/video.mp4.part",
    kItem + "/x.webm",
    // A thumbnail job's hidden file that a kill cut short.
    kItem + "/.thumb.pomarel-1a2b3c4d.jpg",
    kWork + ".mp4.part",
    kWork + ".mp4.ytdl",
    kWork + "_part1.mp4",
};

// What it must keep.
const QStringList kKept = {
    "data.db",
    "data.db-wal",
    "notes.txt",
    "MyVideo.mp4",
    "Holiday/clip.mp4",
    kItem + "/config.ini",
    kItem + "/infojson.ini",
    kItem + "/abc.info.json",
    kItem + "/thumb.jpg",
    kItem + "/nested/f.part",
    kWork + ".info.json",
    // The user's folders whose names only start like an item folder's.
    kItem + "_backup/holiday.mp4",
    kItem + ".old/clip.mp4.part",
};
}

void TestCacheCleaner::initTestCase()
{
    initPomarelResources();
    TestSandbox::createDocuments();
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestCacheCleaner::init()
{
    // A static counter gives each test its own cache and outside folders, since sandbox folders
    // from earlier tests are not removed here.
    static int round = 0;
    ++round;
    m_cache = TestSandbox::makeFolder(QStringLiteral("cache%1").arg(round));
    m_outside = TestSandbox::makeFolder(QStringLiteral("outside%1").arg(round));
    // The settings page reads DownloadTempFolder, so the window made at the end of init works on
    // this folder.
    setSettingValue(QStringLiteral("DownloadTempFolder"), m_cache);
    for (const QString &file : kLeftovers + kKept)
        write(file);
    // An item-named folder and file that are links to the user's own things.
    QVERIFY(TestFiles::write(m_outside + "/keep.part", "precious"));
    QVERIFY(TestFiles::write(m_outside + "/keep.mp4", "precious"));
    // A link named like an item folder leads to outside, whose keep.part matches a leftover
    // pattern; if a clean followed it, the file would be lost.
    QVERIFY(QFile::link(m_outside, m_cache + "/" + kLinked));
    QVERIFY(QFile::link(m_outside + "/keep.mp4", m_cache + "/" + kLinkedFile));
    m_window = std::make_unique<TuBeMainWidget>();
}

void TestCacheCleaner::cleanup()
{
    m_window.reset();
}

void TestCacheCleaner::write(const QString &relative, const QByteArray &data)
{
    const QString path = m_cache + "/" + relative;
    // mkpath creates nested folders such as the item's nested subfolder before the file is
    // written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(TestFiles::write(path, data));
}

bool TestCacheCleaner::exists(const QString &relative) const
{
    return QFileInfo::exists(m_cache + "/" + relative);
}

QStringList TestCacheCleaner::removable() const
{
    QStringList relative;
    // Paths are made relative and sorted because the order of removableFiles is not part of what
    // is checked.
    for (const QString &path : CacheCleaner(m_cache).removableFiles())
        relative.append(QDir(m_cache).relativeFilePath(path));
    relative.sort();
    return relative;
}

void TestCacheCleaner::onlyDownloadLeftoversAreListed()
{
    QStringList expected = kLeftovers;
    expected.sort();
    QCOMPARE(removable(), expected);
}

void TestCacheCleaner::cleanAsksWithTheCountThenRemoves()
{
    m_window->showSettingWidget(0);
    DCacheFolderWidget *page = m_window->settingWidget->dCacheFolderWidget;
    DialogAnswerer answerer;
    // The answer is arranged before the slot runs, because the question box is modal and blocks
    // inside cleanButton_slots.
    answerer.clickButton(QStringLiteral("Delete"));
    page->cleanButton_slots();
    QCOMPARE(answerer.answeredCount(), 1);
    // The question must give the count, for example "8 file(s)" for the eight leftovers.
    QVERIFY2(answerer.texts().first().contains(QString("%1 file(s)").arg(kLeftovers.size())), qPrintable(answerer.texts().first()));

    for (const QString &file : kLeftovers)
        QVERIFY2(!exists(file), qPrintable(file));
    for (const QString &file : kKept)
        QVERIFY2(exists(file), qPrintable(file));
    // Only files go: the item folder itself and both links remain, and the files behind the links
    // are untouched.
    QVERIFY(QFileInfo(m_cache + "/" + kItem).isDir());
    QVERIFY(QFileInfo(m_cache + "/" + kLinked).isSymLink());
    QVERIFY(QFileInfo(m_cache + "/" + kLinkedFile).isSymLink());
    QCOMPARE(TestFiles::read(m_outside + "/keep.part"), QByteArray("precious"));
    QCOMPARE(TestFiles::read(m_outside + "/keep.mp4"), QByteArray("precious"));
    // After a completed clean the button is disabled; after Cancel it stays enabled.
    QVERIFY(!page->cleanButton->buttonEnabled);
}

void TestCacheCleaner::cancelledCleanRemovesNothing()
{
    m_window->showSettingWidget(0);
    DCacheFolderWidget *page = m_window->settingWidget->dCacheFolderWidget;
    DialogAnswerer answerer;
    answerer.clickButton(QStringLiteral("Cancel"));
    page->cleanButton_slots();
    QCOMPARE(answerer.answeredCount(), 1);
    for (const QString &file : kLeftovers + kKept)
        QVERIFY2(exists(file), qPrintable(file));
    QVERIFY(page->cleanButton->buttonEnabled);
}

void TestCacheCleaner::folderSwappedForALinkDuringTheQuestionIsNotEntered()
{
    // Files of the same names as the item folder's leftovers, in a folder of the user's.
    for (const char *file : {"video.mp4.part", "x.webm", "sub.en.vtt"})
        QVERIFY(TestFiles::write(m_outside + "/" + file, "precious"));
    const QString moved = TestSandbox::makeFolder(QStringLiteral("moved-item")) + "/item";
    m_window->showSettingWidget(0);
    DialogAnswerer answerer;
    // The swap happens while the question is open. The item folder moves out and a link to outside
    // takes its name, and a listed working file becomes a link to keep.mp4. Only then is Delete
    // clicked.
    answerer.answerWith([&](QWidget *dialog) {
        QVERIFY(QDir().rename(m_cache + "/" + kItem, moved));
        QVERIFY(QFile::link(m_outside, m_cache + "/" + kItem));
        // And a listed working file swapped for a link to the user's file.
        QVERIFY(QFile::remove(m_cache + "/" + kWork + ".mp4.ytdl"));
        QVERIFY(QFile::link(m_outside + "/keep.mp4", m_cache + "/" + kWork + ".mp4.ytdl"));
        QWidget *button = DialogAnswerer::findChildByNameOrText(dialog, "Delete");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    });
    m_window->settingWidget->dCacheFolderWidget->cleanButton_slots();
    QCOMPARE(answerer.answeredCount(), 1);

    for (const char *file : {"video.mp4.part", "x.webm", "sub.en.vtt", "keep.part"})
        QCOMPARE(TestFiles::read(m_outside + "/" + file), QByteArray("precious"));
    // The folder moved out of the cache is the user's now.
    QVERIFY(QFileInfo::exists(moved + "/video.mp4.part"));
    QVERIFY(QFileInfo(m_cache + "/" + kItem).isSymLink());
    // The listed working file that became a link does not lead to the deletion of the file it
    // points at.
    QCOMPARE(TestFiles::read(m_outside + "/keep.mp4"), QByteArray("precious"));
    // The working files beside the item folders are still cleaned.
    QVERIFY(!exists(kWork + ".mp4.part"));
}

void TestCacheCleaner::emptyCacheSaysSo()
{
    const QString empty = TestSandbox::makeFolder(QStringLiteral("empty-cache"));
    QVERIFY(TestFiles::write(empty + "/data.db", "history"));
    m_window->showSettingWidget(0);
    DialogAnswerer answerer;
    answerer.clickButton(QStringLiteral("OK"));
    // cleanFolder returns the number of files removed, 0 here. It still shows one message saying
    // there is nothing to clean.
    QCOMPARE(m_window->settingWidget->dCacheFolderWidget->cleanFolder(empty), 0);
    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY(answerer.texts().first().contains(QLatin1String("no files to clean")));
    QVERIFY(QFileInfo::exists(empty + "/data.db"));
}

void TestCacheCleaner::missingFolderListsNothing()
{
    // A folder that does not exist gives an empty list.
    QVERIFY(CacheCleaner(m_cache + "/missing").removableFiles().isEmpty());
}

// A job of this run still writes its hidden file: it is the job's until
// the job ends.
void TestCacheCleaner::runningJobsFileIsKept()
{
    OutputClaim thumbnail;
    // create makes the job's hidden file next to the thumbnail target, and its name is read back
    // from path().
    QVERIFY(thumbnail.create(m_cache + "/" + kItem + "/thumb.jpg"));
    const QString running = QDir(m_cache).relativeFilePath(thumbnail.path());
    QVERIFY(!removable().contains(running));
    // Even when passed to remove explicitly, the claimed file is not deleted; only discard removes
    // it.
    CacheCleaner(m_cache).remove({thumbnail.path()});
    QVERIFY(exists(running));
    thumbnail.discard();
    QVERIFY(!exists(running));
}

POMAREL_TEST_MAIN(TestCacheCleaner)
#include "test_cachecleaner.moc"
