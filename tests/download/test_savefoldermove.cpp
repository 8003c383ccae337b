#include "download/savefoldermove.h"
#include "platform/movefaults.h"
#include "platform/noreplacemove.h"
#include "platform/stagedcopy.h"
#include "tests/support/poll.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QStringList temporaries(const QString &folder)
{
    QStringList found;
    for (const QString &name : entries(folder))
        if (StagedCopy::isTemporaryName(name))
            found << name;
    return found;
}

qint64 temporaryBytes(const QString &folder)
{
    const QStringList found = temporaries(folder);
    return found.size() == 1 ? QFileInfo(folder + "/" + found.first()).size() : -1;
}

// The name a working file of the download cache has.
const QString workName = QStringLiteral("0123456789abcdef0123456789abcdef.webm");

// What a copy fed through a pipe gets before it waits for more.
constexpr int firstPartBytes = 2 * 1024 * 1024;

// Opens for writing the pipe a copy reads from, once the copy has opened it
// (it does so when it has found that it must copy), and feeds it the first
// part; true once the copy holds that part under its temporary name. The
// caller closes *pipe.
bool feedFirstPart(const QString &source, const QString &save, int *pipe)
{
    if (!Poll::until(60000, [&] {
            return (*pipe = ::open(qPrintable(source), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;
        }))
        return false;
    const QByteArray firstPart(firstPartBytes, 'a');
    return ::fcntl(*pipe, F_SETFL, 0) == 0
        && ::write(*pipe, firstPart.constData(), size_t(firstPart.size())) == ssize_t(firstPart.size())
        && Poll::until(60000, [&] { return temporaryBytes(save) == firstPart.size(); });
}

QStringList threadIds()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Waits without running the event loop until no thread but those of before
// is left: the end of a copy is then posted to this thread but not taken.
bool waitForThreadsToEnd(const QStringList &before)
{
    const QDeadlineTimer deadline(120000);
    for (;;) {
        const QStringList now = threadIds();
        if (std::all_of(now.begin(), now.end(), [&](const QString &id) { return before.contains(id); }))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

} // namespace

// How a finished download reaches the save folder: a copy across file systems
// is never seen under the video's name before it is whole, whatever ends it.
class TestSaveFolderMove : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { setMoveFaults(MoveFaults()); }

    void killedCopyLeavesNothingUnderTheName_data();
    void killedCopyLeavesNothingUnderTheName();
    void copyRunsBesideTheEventLoop();
    void cancelledCopyLeavesNothing();
    void endOfACancelledCopyIsIgnored_data();
    void endOfACancelledCopyIsIgnored();
    void cancelDoesNotWaitForAStuckCopy();
    void programEndsInTheMiddleOfACopy();
    void leftoversOfCopiesGoAtStart();

private:
    // A folder for sources on another file system than the save folders, or
    // in the sandbox with the move told to take it for one.
    QString sourceFolder(const QString &name);
    // A working file holding video in such a folder; empty when it cannot be written.
    QString writeSource(const QString &folderName, const QByteArray &video);
    // A working file that is a pipe the test feeds, so that a copy of it is
    // sure to be under way; empty when it cannot be made.
    QString makePipeSource(const QString &folderName);
    QStringList moverArguments(const QString &source, const QString &folder, const QString &mode) const;

    std::unique_ptr<QTemporaryDir> m_otherFileSystem;
    bool m_sameFileSystem = true;
};

void TestSaveFolderMove::initTestCase()
{
    m_otherFileSystem = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/pomarel-savemove-XXXXXX"));
    struct stat shm {};
    struct stat sandbox {};
    if (m_otherFileSystem->isValid() && ::stat(qPrintable(m_otherFileSystem->path()), &shm) == 0
        && ::stat(qPrintable(TestSandbox::makeFolder("probe")), &sandbox) == 0)
        m_sameFileSystem = shm.st_dev == sandbox.st_dev;
    if (m_sameFileSystem)
        qInfo("/dev/shm is no other file system here: the move is told to take the sandbox for one");
}

QString TestSaveFolderMove::sourceFolder(const QString &name)
{
    if (m_sameFileSystem) {
        MoveFaults faults;
        faults.otherFileSystem = true;
        setMoveFaults(faults);
        return TestSandbox::makeFolder(name);
    }
    const QString folder = m_otherFileSystem->path() + "/" + name;
    QDir().mkpath(folder);
    return folder;
}

QString TestSaveFolderMove::writeSource(const QString &folderName, const QByteArray &video)
{
    const QString source = sourceFolder(folderName) + "/" + workName;
    return TestFiles::write(source, video) ? source : QString();
}

QString TestSaveFolderMove::makePipeSource(const QString &folderName)
{
    const QString source = sourceFolder(folderName) + "/" + workName;
    QFile::remove(source);
    return ::mkfifo(qPrintable(source), 0600) == 0 ? source : QString();
}

QStringList TestSaveFolderMove::moverArguments(const QString &source, const QString &folder,
                                               const QString &mode) const
{
    QStringList args{source, folder, QStringLiteral("Clip.webm"), mode};
    if (m_sameFileSystem)
        args << QStringLiteral("exdev");
    return args;
}

void TestSaveFolderMove::killedCopyLeavesNothingUnderTheName_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    for (const char *mode : {"async", "sync"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, SIGTERM").arg(mode))) << QString(mode) << int(SIGTERM);
        QTest::newRow(qPrintable(QStringLiteral("%1, SIGKILL").arg(mode))) << QString(mode) << int(SIGKILL);
    }
}

// The source is a pipe the test feeds, so the mover is sure to be in the
// middle of the copy when the signal comes; the next attempt then copies a
// whole file once.
void TestSaveFolderMove::killedCopyLeavesNothingUnderTheName()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).remove(QRegularExpression("[^a-zA-Z]"));
    const QString save = TestSandbox::makeFolder("killed-save-" + tag);
    const QString source = makePipeSource("killed-sources-" + tag);
    QVERIFY(!source.isEmpty());

    const QString mover = QCoreApplication::applicationDirPath() + "/save_folder_mover";
    QProcess child;
    child.start(mover, moverArguments(source, save, mode));
    QVERIFY(child.waitForStarted());
    int pipe = -1;
    QVERIFY(feedFirstPart(source, save, &pipe));

    ::kill(pid_t(child.processId()), signal);
    QVERIFY(child.waitForFinished(60000));
    ::close(pipe);
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY2(!QFileInfo::exists(save + "/Clip.webm"), "a cut-short copy under the video's name");
    QCOMPARE(temporaries(save).size(), 1);

    // The next attempt, with the whole file the download cache still holds.
    QVERIFY(QFile::remove(source));
    const QByteArray video(5 * 1024 * 1024 + 3, 'v');
    QVERIFY(TestFiles::write(source, video));
    child.start(mover, moverArguments(source, save, mode));
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(TestFiles::read(save + "/Clip.webm"), video);
    QCOMPARE(entries(save), QStringList{"Clip.webm"});
    QVERIFY(!QFileInfo::exists(source));
}

void TestSaveFolderMove::copyRunsBesideTheEventLoop()
{
    const QString save = TestSandbox::makeFolder("beside-save");
    const QByteArray video(48 * 1024 * 1024, 'w');
    const QString source = writeSource("beside-sources", video);
    QVERIFY(!source.isEmpty());

    SaveFolderMove move;
    QSignalSpy finished(&move, &SaveFolderMove::finished);
    move.start(source, save, [&] { return save + "/Clip.webm"; });
    // The copy is not made on this thread: start() comes back without it,
    // and nothing stands under the name before the copy is whole.
    QVERIFY(move.isCopying());
    QCOMPARE(finished.count(), 0);
    QVERIFY(!pathIsTaken(save + "/Clip.webm"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(finished.first().at(0).toString(), save + "/Clip.webm");
    QCOMPARE(finished.first().at(1).toInt(), 0);
    QVERIFY(TestFiles::read(save + "/Clip.webm") == video);
    QCOMPARE(entries(save), QStringList{"Clip.webm"});
    // The owner removes the source once it has recorded the finish.
    QVERIFY(QFileInfo::exists(source));
}

// What closing the program does to a copy under way.
void TestSaveFolderMove::cancelledCopyLeavesNothing()
{
    const QString save = TestSandbox::makeFolder("cancel-save");
    const QByteArray video(64 * 1024 * 1024, 'c');
    const QString source = writeSource("cancel-sources", video);
    QVERIFY(!source.isEmpty());
    {
        SaveFolderMove move;
        QSignalSpy finished(&move, &SaveFolderMove::finished);
        move.start(source, save, [&] { return save + "/Clip.webm"; });
        QVERIFY(move.isCopying());
        move.cancel();
        QVERIFY(!move.isCopying());
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
    }
    QCOMPARE(entries(save), QStringList());
    QCOMPARE(TestFiles::read(source).size(), video.size());
}

void TestSaveFolderMove::endOfACancelledCopyIsIgnored_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("cancel") << "cancel" << QStringList();
    QTest::newRow("destroy") << "destroy" << QStringList();
    // A Resume right after the Pause copies anew, and only that copy counts.
    QTest::newRow("start again") << "start again" << QStringList{"Clip.webm"};
}

// A Pause that comes when the copy has ended whole but the window has not
// taken its end yet: the end is ignored and the temporary goes.
void TestSaveFolderMove::endOfACancelledCopyIsIgnored()
{
    QFETCH(QString, ending);
    QFETCH(QStringList, saved);
    const QString tag = QString(ending).remove(' ');
    const QString save = TestSandbox::makeFolder("ended-save-" + tag);
    const QByteArray video(3 * 1024 * 1024, 'e');
    const QString source = writeSource("ended-sources-" + tag, video);
    QVERIFY(!source.isEmpty());
    auto move = std::make_unique<SaveFolderMove>();
    QSignalSpy finished(move.get(), &SaveFolderMove::finished);
    const auto start = [&] { move->start(source, save, [&] { return save + "/Clip.webm"; }); };
    const QStringList threadsBefore = threadIds();
    start();
    QVERIFY(waitForThreadsToEnd(threadsBefore));
    QVERIFY(move->isCopying());

    if (ending == "destroy")
        move.reset();
    else if (ending == "cancel")
        move->cancel();
    else
        start();
    QTRY_VERIFY_WITH_TIMEOUT(!move || !move->isCopying(), 120000);
    QVERIFY(waitForThreadsToEnd(threadsBefore));
    // Takes what the copy posted: its end, and its thread's own deletion.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(finished.count(), saved.size());
    QCOMPARE(entries(save), saved);
    for (const QString &name : saved)
        QCOMPARE(TestFiles::read(save + "/" + name), video);
    QCOMPARE(TestFiles::read(source), video);
}

// A stick that stopped taking data must not freeze the window: the cancel
// comes back while the copy is stuck, and the copy removes its temporary
// once it moves again.
void TestSaveFolderMove::cancelDoesNotWaitForAStuckCopy()
{
    const QString save = TestSandbox::makeFolder("stuck-save");
    const QString source = makePipeSource("stuck-sources");
    QVERIFY(!source.isEmpty());
    SaveFolderMove move;
    QSignalSpy finished(&move, &SaveFolderMove::finished);
    move.start(source, save, [&] { return save + "/Clip.webm"; });
    int pipe = -1;
    QVERIFY(feedFirstPart(source, save, &pipe));

    // A cancel that waited for the copy would never come back: the alarm
    // then ends the test.
    ::alarm(120);
    move.cancel();
    ::alarm(0);
    QVERIFY(!move.isCopying());

    ::close(pipe);
    QTRY_COMPARE_WITH_TIMEOUT(temporaries(save), QStringList(), 120000);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(entries(save), QStringList());
}

// Closing the program while a copy is stuck: it ends at once and cleanly;
// its temporary goes at the next start.
void TestSaveFolderMove::programEndsInTheMiddleOfACopy()
{
    const QString save = TestSandbox::makeFolder("exit-save");
    const QString source = makePipeSource("exit-sources");
    QVERIFY(!source.isEmpty());
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + "/save_folder_mover",
                moverArguments(source, save, QStringLiteral("quit")));
    QVERIFY(child.waitForStarted());
    int pipe = -1;
    QVERIFY(feedFirstPart(source, save, &pipe));

    child.closeWriteChannel();
    const bool ended = child.waitForFinished(60000);
    ::close(pipe);
    QVERIFY2(ended, "the program waited for its stuck copy");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(save + "/Clip.webm"));
}

void TestSaveFolderMove::leftoversOfCopiesGoAtStart()
{
    const QString save = TestSandbox::makeFolder("leftovers");
    const QStringList leftovers{"." + workName + ".1a2b3c4d.part",
                                ".0123456789abcdef0123456789abcdef_tmp.mp4.90abcdef.part"};
    const QStringList kept{"Clip.webm", ".hidden.1a2b3c4d.part", "." + workName, workName + ".1a2b3c4d.part",
                           ".0123456789abcdef0123456789abcdef.webm.part", "Clip.webm.1a2b3c4d.part"};
    for (const QString &name : leftovers + kept)
        QVERIFY(TestFiles::write(save + "/" + name, "x"));
    SaveFolderMove::removeLeftoverCopies(save);
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(entries(save), expected);
}

POMAREL_TEST_GUILESS_MAIN(TestSaveFolderMove)
#include "test_savefoldermove.moc"
