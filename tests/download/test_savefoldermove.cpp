#include "download/savefoldermove.h"
#include "platform/movefaults.h"
#include "platform/noreplacemove.h"
#include "platform/stagedcopy.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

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
    void leftoversOfCopiesGoAtStart();

private:
    // A folder for sources on another file system than the save folders, or
    // in the sandbox with the move told to take it for one.
    QString sourceFolder(const QString &name);
    // A working file holding video in such a folder; empty when it cannot be written.
    QString writeSource(const QString &folderName, const QByteArray &video);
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
    const QString sources = sourceFolder("killed-sources-" + tag);
    const QString save = TestSandbox::makeFolder("killed-save-" + tag);
    const QString source = sources + "/" + workName;
    QFile::remove(source);
    QVERIFY(::mkfifo(qPrintable(source), 0600) == 0);

    const QString mover = QCoreApplication::applicationDirPath() + "/save_folder_mover";
    QProcess child;
    child.start(mover, moverArguments(source, save, mode));
    QVERIFY(child.waitForStarted());
    int pipe = -1;
    // The mover opens the pipe once it has found that it must copy.
    QTRY_VERIFY_WITH_TIMEOUT((pipe = ::open(qPrintable(source), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0, 60000);
    QVERIFY(::fcntl(pipe, F_SETFL, 0) == 0);
    const QByteArray firstPart(2 * 1024 * 1024, 'a');
    QCOMPARE(::write(pipe, firstPart.constData(), size_t(firstPart.size())), ssize_t(firstPart.size()));
    QTRY_COMPARE_WITH_TIMEOUT(temporaryBytes(save), qint64(firstPart.size()), 60000);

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
