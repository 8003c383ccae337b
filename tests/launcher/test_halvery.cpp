/*
 * Runs the launcher binary against a fresh virtual X server for each test function and checks its
 * results from outside: the desktop layer window it creates, the player processes it starts in
 * that layer, the screen's pixels and its exact output. A test writes the user's choice into the
 * settings store with storeChoice, runs the launcher under a controlled environment with
 * runHalvery, and reads the layer id back from the output with layerOf. Processes are found by
 * scanning /proc for a DISPLAY variable that names this server, then picked out by command line or
 * executable. init starts the server and points this process's DISPLAY at it. cleanup stops the
 * launcher, kills what is left and drops the server and the settings file, so each test starts
 * from nothing.
 */
#include "launcher/displaykey.h"
#include "platform/privatefolder.h"
#include "platform/processrecord.h"
#include "platform/singleinstance.h"
#include "launcher/wallpaperplayer.h"
#include "tests/launcher/desktopinspector.h"
#include "tests/launcher/stackingmanager.h"
#include "tests/launcher/xvfbserver.h"
#include "tests/support/clipmaker.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/xscreenshot.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <vector>

#include <X11/Xlib.h>
#include <functional>
#include <memory>

namespace {

// Size of every virtual screen. Layers are expected to match it, and pixels are probed at its
// centre and corners.
const int screenWidth = 640;
const int screenHeight = 480;
// mpv may take long to show a frame on a busy machine; the waits end on the event.
const int playerTimeout = 90000;
// Waves of ten runs started at once.
const int concurrentWaves = 8;

// True once the condition held. mpv's window and picture can go and come
// back while it falls back from one video output to the next, so a sample
// that held is not taken again (as QTRY would) and then found gone.
bool showsWithinPlayerTimeout(const std::function<bool()> &condition)
{
    // qWaitFor polls the condition while processing events and returns true the first time it
    // holds, or false once playerTimeout milliseconds have passed.
    return QTest::qWaitFor(condition, playerTimeout);
}

// Outcome of one launcher run. exitCode stays -1 after a timeout or an abnormal exit, and becomes
// -2 when anything was written to standard error, so a comparison against 0 also fails on stray
// warnings.
struct Run
{
    int exitCode = -1;
    QByteArray output;
};

// Environment changes for one run; an empty value removes the variable.
using EnvironmentChanges = QMap<QString, QString>;

// Upper-case hexadecimal without a prefix, matching what the launcher prints after 0x: window
// 0x2a00001 gives "2A00001". layerOf and the expected output strings both depend on this form.
QString hex(unsigned long window)
{
    return QString::number(static_cast<qulonglong>(window), 16).toUpper();
}

// True while pid waits in flock for the lock on the file at path.
bool waitsForLock(qint64 pid, const QString &path)
{
    // /proc/locks names a file by device and inode, not by path, so the inode is taken from stat.
    // A path that does not exist gives false.
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    // Only blocked waiters have the "-> " marker before the lock type. Group 1 is the waiting pid
    // and group 2 the inode; the two hexadecimal device numbers before the inode are skipped over.
    const QRegularExpression waiter(QStringLiteral("-> FLOCK +\\S+ +\\S+ +(\\d+) +[0-9a-f]+:[0-9a-f]+:(\\d+) "));
    for (const QString &line : QString::fromLatin1(TestFiles::read(QStringLiteral("/proc/locks"))).split('\n')) {
        const QRegularExpressionMatch match = waiter.match(line);
        if (match.hasMatch() && match.captured(1).toLongLong() == pid
            && match.captured(2).toULongLong() == static_cast<qulonglong>(file.st_ino))
            return true;
    }
    return false;
}

QList<QByteArray> environmentOf(qint64 pid)
{
    // environ holds NUL-separated "NAME=value" entries, so a trailing NUL yields a final empty
    // entry. A process that has ended, or whose file cannot be read, gives an empty list and so
    // never matches a variable.
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environment.open(QIODevice::ReadOnly))
        return {};
    return environment.readAll().split('\0');
}

// Started in a session of its own, as halvery starts its player. True once
// the command runs: till then the process reads as setsid, then as nothing.
bool startInOwnSession(QProcess &process, const QStringList &command)
{
    // All three standard streams go to the null device, so the player never waits on the test's
    // terminal and its output cannot mix with the test log.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("setsid"), command);
    // waitForStarted only covers the start of setsid. The poll succeeds once this pid's command
    // line is exactly command, which means the scans in the tests will now read the real program
    // and its arguments.
    return process.waitForStarted()
           && QTest::qWaitFor([&] { return ProcessInspector::commandLine(process.processId()) == command; },
                              playerTimeout);
}

// Loose limits that allow for colour conversion in the video path: a pixel of (230, 20, 20) counts
// as red.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 30 && qGreen(pixel) < 30 && qBlue(pixel) < 30;
}

} // namespace

class TestHalvery : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then init before and cleanup after each test function and
    // each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void startPlaysTheVideoInADesktopLayer();
    void showStyle_data();
    void showStyle();
    void secondRunReusesTheLayerAndReplacesThePlayer();
    void playersHalveryDidNotStartSurvive_data();
    void playersHalveryDidNotStartSurvive();
    void everyPlayerOfOursInTheLayerEnds_data();
    void everyPlayerOfOursInTheLayerEnds();
    void usersPlayersSurviveStartAndStop_data();
    void usersPlayersSurviveStartAndStop();
    void stopRemovesPlayerAndLayer();
    void stopArgument_data();
    void stopArgument();
    void noDisplayIsNotSupported_data();
    void noDisplayIsNotSupported();
    void unusableVideoIsRefused_data();
    void unusableVideoIsRefused();
    void oddFileNamePlaysAsThatFile();
    void disabledWallpaperEndsThePlayer();
    void layerGoesBackBelowARestackedWindow();
    void foreignDesktopWindowIsTheIconLayer();
    void concurrentRunsLeaveOneLayerAndOnePlayer_data();
    void concurrentRunsLeaveOneLayerAndOnePlayer();
    void missingPlayerIsReportedAndLeavesNoLayer();
    void refusedVideoRemovesTheShownLayer();
    void recordsNeedNoRuntimeFolder();
    void stoppedXServerIsGivenUp();
    void stopsFreeTheServersClients();
    void playerThatCannotPlayLeavesNoLayer_data();
    void playerThatCannotPlayLeavesNoLayer();
    void playerThatEndsTakesItsLayer();
    void layerLetsThePointerThrough();
    void oneDesktopHasOnePlayerWhateverTheEnvironment_data();
    void oneDesktopHasOnePlayerWhateverTheEnvironment();
    void runLockIsFoundWhateverTheSession();
    void screenCoveringIconWindowLiesRightBelowTheLayer();
    void restartedDesktopIsTakenByTheNextRun();
    void restackedLayerIsNotFoughtOver();
    void layerFollowsTheScreenSize();
    void underAWindowManagerClicksReachTheDesktop();

private:
    Run runHalvery(const QStringList &arguments, bool withDisplay = true,
                   const EnvironmentChanges &changes = EnvironmentChanges()) const;
    QProcessEnvironment halveryEnvironment(bool withDisplay, const EnvironmentChanges &changes) const;
    QList<qint64> allPlayersOnThisDisplay() const;
    void storeChoice(const QString &path, const QString &keepAudio, const QString &style, const QString &enabled) const;
    unsigned long layerOf(const Run &run) const;
    QList<qint64> playersIn(unsigned long layer) const;
    QList<qint64> halveryProcesses() const;
    QList<qint64> processesOnThisDisplay() const;
    bool endLeftovers() const;
    QImage screen() const;
    bool startServer(const QStringList &serverArguments = QStringList());
    int freeClientPlaces() const;

    // The three clips are made once in initTestCase and shared by every test, while server,
    // desktop and hostServer are replaced for each test.
    QString patternClip;
    QString redClip;
    QString audioClip;
    // desktop holds a connection to this server, so it is always reset before the server is
    // replaced or dropped.
    std::unique_ptr<XvfbServer> server;
    // The server a nested one shows its screen on, if any.
    std::unique_ptr<XvfbServer> hostServer;
    std::unique_ptr<DesktopInspector> desktop;
};

// Builds the clips into the sandbox. A clip that cannot be made fails the whole run, since almost
// every test plays one.
void TestHalvery::initTestCase()
{
    const QString folder = TestSandbox::makeFolder(QStringLiteral("clips"));
    ClipMaker::Options pattern;
    // Three seconds of a moving pattern, so two screenshots taken a second apart differ while the
    // clip plays.
    pattern.durationSeconds = 3;
    patternClip = folder + QStringLiteral("/pattern.mp4");
    QString error;
    QVERIFY2(ClipMaker::make(patternClip, pattern, &error), qPrintable(error));
    ClipMaker::Options red;
    // 320x180 is 16:9 on a 4:3 screen. Fitted to 640 wide it becomes 640x360, leaving 60-pixel
    // bands above and below; showStyle relies on those bands.
    red.size = QSize(320, 180);
    red.colour = QStringLiteral("red");
    redClip = folder + QStringLiteral("/red.mp4");
    QVERIFY2(ClipMaker::make(redClip, red, &error), qPrintable(error));
    ClipMaker::Options sound;
    // Sound with no picture, for a player that has nothing to show when sound is off.
    sound.audioOnly = true;
    audioClip = folder + QStringLiteral("/sound.mp4");
    QVERIFY2(ClipMaker::make(audioClip, sound, &error), qPrintable(error));
}

void TestHalvery::init()
{
    // A server that will not start fails this test right away, and cleanup still runs.
    QVERIFY(startServer());
}

bool TestHalvery::startServer(const QStringList &serverArguments)
{
    // The inspector's connection belongs to the old server and must go before that server is
    // destroyed.
    desktop.reset();
    server = std::make_unique<XvfbServer>();
    QString error;
    // serverArguments are passed through to the server, for example the client limit that
    // stopsFreeTheServersClients sets.
    if (!server->start(screenWidth, screenHeight, &error, serverArguments)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    desktop = std::make_unique<DesktopInspector>(server->connection());
    // Records are kept per display: this process looks them up as halvery would.
    qputenv("DISPLAY", server->displayName().toLocal8Bit());
    return true;
}

// Connections the server still takes, counted by opening them till it refuses.
int TestHalvery::freeClientPlaces() const
{
    // The 4096 cap ends the loop on a server with no practical limit. Every connection is closed
    // before returning, so measuring does not use up the places it counts.
    std::vector<Display *> connections;
    while (connections.size() < 4096) {
        Display *connection = XOpenDisplay(server->displayName().toLatin1().constData());
        if (!connection)
            break;
        connections.push_back(connection);
    }
    for (Display *connection : connections)
        XCloseDisplay(connection);
    return static_cast<int>(connections.size());
}

// Stops through the launcher first, so its own stop path runs in every test, and then waits for
// its processes to end.
void TestHalvery::cleanup()
{
    // However the function ended, nothing it started runs on into the next
    // one, so one fault shows as one failure.
    const auto clearDesktop = qScopeGuard([this] {
        if (!endLeftovers())
            qWarning("a player or keeper of this function would not end");
        desktop.reset();
        server.reset();
        hostServer.reset();
        // Removing the settings file makes each test's storeChoice the only stored choice; the "no
        // stored values" row of unusableVideoIsRefused depends on it.
        QFile::remove(QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).fileName());
    });
    runHalvery({QStringLiteral("stop")});
    QTRY_VERIFY_WITH_TIMEOUT(halveryProcesses().isEmpty(), playerTimeout);
}

// Keepers of this display, and players on it started from this program's sandbox.
bool TestHalvery::endLeftovers() const
{
    // Launcher processes are limited to this display. Players count only when their HOME is this
    // program's sandbox, so a player the user runs on the same display is left alone.
    QList<qint64> leftovers = halveryProcesses();
    const QByteArray ownHome = "HOME=" + QFile::encodeName(TestSandbox::home());
    for (qint64 pid : allPlayersOnThisDisplay())
        if (environmentOf(pid).contains(ownHome))
            leftovers << pid;
    for (qint64 pid : leftovers)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Returns false when any process is still alive after playerTimeout; SIGKILL cannot be caught,
    // so that only happens on a very slow machine.
    return QTest::qWaitFor(
        [&leftovers] { return std::none_of(leftovers.cbegin(), leftovers.cend(), &ProcessInspector::isAlive); },
        playerTimeout);
}

QProcessEnvironment TestHalvery::halveryEnvironment(bool withDisplay, const EnvironmentChanges &changes) const
{
    // Starts from this process's environment, where init set DISPLAY, then removes DISPLAY and
    // puts it back only when withDisplay is true, so a run without a display really has none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    if (withDisplay)
        environment.insert(QStringLiteral("DISPLAY"), server->displayName());
    // The changes come after DISPLAY, so a DISPLAY in changes wins; that is how a name with a
    // screen suffix such as ":3.0" is passed. {"XDG_RUNTIME_DIR", ""} unsets the variable.
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (change.value().isEmpty())
            environment.remove(change.key());
        else
            environment.insert(change.key(), change.value());
    }
    return environment;
}

Run TestHalvery::runHalvery(const QStringList &arguments, bool withDisplay, const EnvironmentChanges &changes) const
{
    QProcess halvery;
    halvery.setProcessEnvironment(halveryEnvironment(withDisplay, changes));
    halvery.setStandardInputFile(QProcess::nullDevice());
    // HALVERY_PATH is defined by the build; standard input is the null device, so the launcher
    // cannot block reading from it.
    halvery.start(QStringLiteral(HALVERY_PATH), arguments);
    Run run;
    // After 60 seconds the run is returned with exitCode -1 and no output.
    if (!halvery.waitForFinished(60000))
        return run;
    // A crash or a kill gives -1, so it never passes as a normal exit code.
    run.exitCode = halvery.exitStatus() == QProcess::NormalExit ? halvery.exitCode() : -1;
    run.output = halvery.readAllStandardOutput();
    // Any text on standard error turns even a successful run into -2.
    if (!halvery.readAllStandardError().isEmpty())
        run.exitCode = -2;
    return run;
}

void TestHalvery::storeChoice(const QString &path, const QString &keepAudio, const QString &style,
                              const QString &enabled) const
{
    // Writes the choice as strings into the same settings store the launcher reads. From the
    // tests' use: keepAudio "0" makes the player run with --no-audio, style "0" keeps the clip's
    // shape and "1" fills the screen, and enabled "0" makes a run remove the layer.
    QSettings store(QStringLiteral("Tovanix"), QStringLiteral("Pomarel"));
    store.setValue(QStringLiteral("WallpaperCurrentVideo"), path);
    store.setValue(QStringLiteral("WallpaperKeepAudio"), keepAudio);
    store.setValue(QStringLiteral("WallpaperCurrentTpye"), style);
    store.setValue(QStringLiteral("WallpaperEnable"), enabled);
}

unsigned long TestHalvery::layerOf(const Run &run) const
{
    // Needs upper-case hexadecimal and a line end: "desktop layer is 0x2A00001\n" gives 0x2A00001.
    // Output without such a line gives 0, which tests check for with layer != 0.
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("desktop layer is 0x([0-9A-F]+)\n")).match(QString::fromLatin1(run.output));
    return match.hasMatch() ? match.captured(1).toULong(nullptr, 16) : 0;
}

// Window ids repeat across X servers, so processes are told apart by their display.
QList<qint64> TestHalvery::processesOnThisDisplay() const
{
    QList<qint64> processes;
    // The display's name, with or without its screen number.
    const QRegularExpression display("^DISPLAY=" + QRegularExpression::escape(server->displayName())
                                     + "(\\.\\d+)?$");
    // Names in /proc that are not numbers, such as "self", convert to 0 and are skipped, as are
    // processes that have ended by now.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = entry.toLongLong();
        if (pid <= 0 || !ProcessInspector::isAlive(pid))
            continue;
        const QList<QByteArray> variables = environmentOf(pid);
        // With ":3" as the display, "DISPLAY=:3" and "DISPLAY=:3.0" match, while "DISPLAY=:31"
        // does not, because the name is escaped and the pattern is anchored at both ends.
        if (std::any_of(variables.cbegin(), variables.cend(), [&display](const QByteArray &variable) {
                return display.match(QString::fromLocal8Bit(variable)).hasMatch();
            }))
            processes << pid;
    }
    return processes;
}

QList<qint64> TestHalvery::playersIn(unsigned long layer) const
{
    QList<qint64> players;
    // arg prints the id in decimal. QStringList::contains compares whole arguments, so "--wid=123"
    // does not match a player run with "--wid=1234".
    const QString hostOption = QStringLiteral("--wid=%1").arg(layer);
    for (qint64 pid : processesOnThisDisplay())
        if (ProcessInspector::commandLine(pid).contains(hostOption))
            players << pid;
    return players;
}

QList<qint64> TestHalvery::allPlayersOnThisDisplay() const
{
    QList<qint64> players;
    // Any process on this display that carries the player name option counts, whoever started it;
    // usersPlayersSurviveStartAndStop removes the user's own from this list itself.
    for (qint64 pid : processesOnThisDisplay())
        if (ProcessInspector::commandLine(pid).contains(QLatin1String(WallpaperPlayer::nameOption)))
            players << pid;
    return players;
}

QList<qint64> TestHalvery::halveryProcesses() const
{
    QList<qint64> processes;
    // canonicalFilePath resolves links so the path compares equal to the /proc/<pid>/exe target,
    // which the kernel gives as a resolved path. If the binary cannot be resolved, nothing
    // matches.
    const QString program = QFileInfo(QStringLiteral(HALVERY_PATH)).canonicalFilePath();
    for (qint64 pid : processesOnThisDisplay())
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == program)
            processes << pid;
    return processes;
}

QImage TestHalvery::screen() const
{
    // Converted to a fixed format, so pixel() values and whole-image comparisons do not depend on
    // the format the grab returns.
    return XScreenshot::grab(server->displayName()).convertToFormat(QImage::Format_RGB32);
}

void TestHalvery::startPlaysTheVideoInADesktopLayer()
{
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const Run run = runHalvery({});
    QCOMPARE(run.exitCode, 0);
    const unsigned long layer = layerOf(run);
    // The output must be this single line and nothing else.
    QCOMPARE(QString::fromLatin1(run.output), QStringLiteral("desktop layer is 0x%1\n").arg(hex(layer)));

    // The layer is the only desktop-type window, sized to the screen and kept below, on all
    // desktops and out of taskbar and pager.
    QCOMPARE(desktop->desktopWindows(), QList<unsigned long>{layer});
    QCOMPARE(desktop->size(layer), QSize(screenWidth, screenHeight));
    const QStringList states = desktop->atomList(layer, "_NET_WM_STATE");
    for (const char *state : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                              "_NET_WM_STATE_SKIP_PAGER"})
        QVERIFY2(states.contains(QLatin1String(state)), state);

    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    const QStringList command = ProcessInspector::commandLine(playersIn(layer).first());
    QVERIFY(command.contains(QStringLiteral("--no-audio")));
    QVERIFY(!command.contains(QStringLiteral("--keepaspect=no")));
    // The clip comes last, after "--", so a path that starts with a dash is never read as an
    // option.
    QCOMPARE(command.mid(command.size() - 2), (QStringList{"--", patternClip}));
    // The player has made its own window inside the layer.
    QVERIFY(showsWithinPlayerTimeout([&] { return desktop->childCount(layer) >= 1; }));

    // A non-black centre proves a picture is shown. The pattern clip keeps changing, so a later
    // screenshot that differs from the first proves playback rather than a still frame.
    QVERIFY(showsWithinPlayerTimeout([&] { return !isBlack(screen().pixel(screenWidth / 2, screenHeight / 2)); }));
    const QImage first = screen();
    QTest::qWait(1000);
    // A loaded machine may hold a frame back a little longer.
    QVERIFY(showsWithinPlayerTimeout([&] { return screen() != first; }));
}

void TestHalvery::showStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("fillsCorners");
    QTest::newRow("Normal keeps the clip's shape") << "0" << false;
    QTest::newRow("Full fills the screen") << "1" << true;
}

void TestHalvery::showStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, fillsCorners);
    // Sound is kept here; with the red clip only the picture matters.
    storeChoice(redClip, QStringLiteral("1"), style, QStringLiteral("1"));
    QCOMPARE(runHalvery({}).exitCode, 0);
    QVERIFY(showsWithinPlayerTimeout([&] { return isRed(screen().pixel(screenWidth / 2, screenHeight / 2)); }));
    const QImage image = screen();
    // Each corner is one pixel in from the edge. In Normal style they fall in the 60-pixel black
    // bands the 16:9 clip leaves on the 4:3 screen; in Full style the stretched clip turns them
    // red.
    for (const QPoint &corner : {QPoint(1, 1), QPoint(screenWidth - 2, 1), QPoint(1, screenHeight - 2),
                                 QPoint(screenWidth - 2, screenHeight - 2)}) {
        const QRgb pixel = image.pixel(corner);
        QVERIFY2(fillsCorners ? isRed(pixel) : isBlack(pixel), qPrintable(QColor(pixel).name()));
    }
}

void TestHalvery::secondRunReusesTheLayerAndReplacesThePlayer()
{
    storeChoice(patternClip, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    const qint64 firstPlayer = playersIn(layer).first();

    // A second start with the same choice must print the same layer id, leave one desktop window
    // and end the first player before it returns, which is why isAlive is checked without waiting.
    const Run second = runHalvery({});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(layerOf(second), layer);
    QCOMPARE(desktop->desktopWindows(), QList<unsigned long>{layer});
    QVERIFY(!ProcessInspector::isAlive(firstPlayer));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    QVERIFY(playersIn(layer).first() != firstPlayer);
    // One launcher process stays behind after the runs: the layer's keeper.
    QTRY_COMPARE_WITH_TIMEOUT(halveryProcesses().size(), 1, playerTimeout);
}

void TestHalvery::playersHalveryDidNotStartSurvive_data()
{
    QTest::addColumn<QString>("mark");
    QTest::newRow("layer names no player") << "none";
    QTest::newRow("layer names a program that is no player") << "unrelated";
    QTest::newRow("layer names a pid since reused by the user's player") << "reused";
}

void TestHalvery::playersHalveryDidNotStartSurvive()
{
    QFETCH(QString, mark);
    QProcess userPlayer;
    // A user's player with no window of its own, running under the player's usual X name, to see
    // that the name alone does not make a process the launcher's.
    userPlayer.start(QStringLiteral("mpv"), {"--no-config", "--idle=yes", "--vo=null", "--no-audio",
                                             "--x11-name=halvery-player", "--really-quiet"});
    QVERIFY(userPlayer.waitForStarted());
    QProcess unrelated;
    unrelated.start(QStringLiteral("sleep"), {"120"});
    QVERIFY(unrelated.waitForStarted());

    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    if (mark != QLatin1String("none")) {
        // The player the mark named before is ended here, as the mark no longer knows it.
        const qint64 earlier = playersIn(layer).first();
        const qint64 named = mark == QLatin1String("unrelated") ? unrelated.processId() : userPlayer.processId();
        // The player property on the layer now holds either a sleep process or the user's player.
        // A stop that trusted it would kill a process the launcher never started.
        desktop->setCardinal(layer, "_HALVERY_PLAYER", static_cast<unsigned long>(named));
        ::kill(static_cast<pid_t>(earlier), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessInspector::isAlive(earlier), playerTimeout);
        // Even with a wrong pid in the property, the next start reuses the layer and gives it
        // exactly one player.
        QCOMPARE(layerOf(runHalvery({})), layer);
        QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    }
    QCOMPARE(runHalvery({QStringLiteral("stop")}).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(playersIn(layer).isEmpty(), playerTimeout);

    // Both must outlive the stop in every row. The kills below keep them from running into the
    // next test.
    QVERIFY(ProcessInspector::isAlive(userPlayer.processId()));
    QVERIFY(ProcessInspector::isAlive(unrelated.processId()));
    for (QProcess *process : {&userPlayer, &unrelated}) {
        process->kill();
        process->waitForFinished();
    }
}

void TestHalvery::everyPlayerOfOursInTheLayerEnds_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("playersLeft");
    // What a run cut short leaves: one between starting its player and naming
    // it, or between dropping the name and the player's end.
    for (const QString &left :
         {QStringLiteral("a player not yet named"), QStringLiteral("the name on the older of two players"),
          QStringLiteral("the name on the newer of two players"),
          QStringLiteral("the name on a program that is no player")}) {
        // Four setups, each once with a start and once with a stop, give eight rows. A start must
        // leave one new player, a stop none.
        QTest::newRow(qPrintable(left + QStringLiteral(", start"))) << left << QStringList() << 1;
        QTest::newRow(qPrintable(left + QStringLiteral(", stop"))) << left << QStringList{"stop"} << 0;
    }
}

void TestHalvery::everyPlayerOfOursInTheLayerEnds()
{
    QFETCH(QString, left);
    QFETCH(QStringList, arguments);
    QFETCH(int, playersLeft);
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    const qint64 named = playersIn(layer).first();
    QProcess newer;
    QProcess unrelated;
    if (left == QLatin1String("a player not yet named")) {
        // With the property gone, the running player is in the layer but named nowhere.
        desktop->deleteProperty(layer, "_HALVERY_PLAYER");
    } else if (left.endsWith(QLatin1String("of two players"))) {
        // A copy of the named player's exact command line, started in its own session as the
        // launcher starts players, so the scans take both as players of this layer.
        QVERIFY(startInOwnSession(newer, ProcessInspector::commandLine(named)));
        QCOMPARE(playersIn(layer).size(), 2);
        if (left.contains(QLatin1String("newer")))
            desktop->setCardinal(layer, "_HALVERY_PLAYER", static_cast<unsigned long>(newer.processId()));
    } else {
        unrelated.start(QStringLiteral("sleep"), {"120"});
        QVERIFY(unrelated.waitForStarted());
        desktop->setCardinal(layer, "_HALVERY_PLAYER", static_cast<unsigned long>(unrelated.processId()));
    }
    const QList<qint64> before = playersIn(layer);

    // Every player that was in the layer before the run must be dead by the time the run returns,
    // whatever the property named.
    QCOMPARE(runHalvery(arguments).exitCode, 0);
    for (qint64 pid : before)
        QVERIFY2(!ProcessInspector::isAlive(pid), qPrintable(QString::number(pid)));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), playersLeft, playerTimeout);
    // The count of desktop windows follows the count of players: one layer after a start, none
    // after a stop.
    QCOMPARE(desktop->desktopWindows().size(), playersLeft);
    // processId() is 0 for a process that never started, so the sleep is checked only in the row
    // that started it.
    if (unrelated.processId() != 0)
        QVERIFY(ProcessInspector::isAlive(unrelated.processId()));
}

void TestHalvery::usersPlayersSurviveStartAndStop_data()
{
    QTest::addColumn<QString>("player");
    QTest::newRow("the layer's window, without our name") << "no name";
    QTest::newRow("our name, in another window") << "another window";
    QTest::newRow("our name and the layer's id, on another display") << "another display";
}

void TestHalvery::usersPlayersSurviveStartAndStop()
{
    QFETCH(QString, player);
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);

    // Three user players: in the layer's window but without the name option; with the name option
    // in a new, non-desktop window; or with both the name and the layer's id but pointed at
    // another server, where the same window id means something else.
    const unsigned long window = player == QLatin1String("another window") ? desktop->createWindow(false) : layer;
    QStringList arguments{"--no-config", "--idle=yes", "--vo=null", "--no-audio", "--really-quiet",
                          QStringLiteral("--wid=%1").arg(window)};
    if (player != QLatin1String("no name"))
        arguments << QLatin1String(WallpaperPlayer::nameOption);
    // otherServer is declared before users, so the user's player is destroyed first and never
    // outlives its server.
    XvfbServer otherServer;
    QProcess users;
    if (player == QLatin1String("another display")) {
        QString error;
        QVERIFY2(otherServer.start(screenWidth, screenHeight, &error), qPrintable(error));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), otherServer.displayName());
        users.setProcessEnvironment(environment);
    }
    // Read as a scan would read it, so a scan that took it would find it.
    QVERIFY(startInOwnSession(users, QStringList{"mpv"} + arguments));

    // The user's player must survive a start and then a stop.
    for (const QStringList &run : {QStringList(), QStringList{"stop"}}) {
        QCOMPARE(runHalvery(run).exitCode, 0);
        QVERIFY(ProcessInspector::isAlive(users.processId()));
    }
    QList<qint64> ours = allPlayersOnThisDisplay();
    // After the stop, the only player left on this display is the user's own. In the other-display
    // row that player is not on this display, so nothing is removed.
    ours.removeAll(users.processId());
    QVERIFY(ours.isEmpty());
    users.kill();
    QVERIFY(users.waitForFinished());
}

void TestHalvery::stopRemovesPlayerAndLayer()
{
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);

    const Run stop = runHalvery({QStringLiteral("stop")});
    QCOMPARE(stop.exitCode, 0);
    QCOMPARE(QString::fromLatin1(stop.output),
             QStringLiteral("removing desktop layer 0x%1\n").arg(hex(layer)));
    QVERIFY(desktop->desktopWindows().isEmpty());
    QVERIFY(playersIn(layer).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(halveryProcesses().isEmpty(), playerTimeout);

    const Run again = runHalvery({QStringLiteral("stop")});
    QCOMPARE(again.exitCode, 0);
    // A stop with no layer left still succeeds and says so.
    QCOMPARE(again.output, QByteArray("no desktop layer to remove\n"));
}

void TestHalvery::stopArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("stops");
    // "stop" counts anywhere among the arguments, but only as the whole word in lower case. "STOP"
    // and "stopx" start the wallpaper instead and leave one layer.
    QTest::newRow("stop") << QStringList{"stop"} << true;
    QTest::newRow("x stop") << QStringList{"x", "stop"} << true;
    QTest::newRow("stop x") << QStringList{"stop", "x"} << true;
    QTest::newRow("STOP") << QStringList{"STOP"} << false;
    QTest::newRow("stopx") << QStringList{"stopx"} << false;
}

void TestHalvery::stopArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, stops);
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const Run run = runHalvery(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(desktop->desktopWindows().size(), stops ? 0 : 1);
}

void TestHalvery::noDisplayIsNotSupported_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("start") << QStringList{};
    QTest::newRow("stop") << QStringList{"stop"};
}

void TestHalvery::noDisplayIsNotSupported()
{
    QFETCH(QStringList, arguments);
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const Run run = runHalvery(arguments, false);
    QCOMPARE(run.exitCode, 0);
    // Without DISPLAY, start and stop both print this single line and still exit with 0.
    QCOMPARE(run.output, QByteArray("Error: Not Support\n"));
}

void TestHalvery::unusableVideoIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("stored");
    // The first row depends on cleanup having removed the settings file. The others store an empty
    // path, a missing file and a folder; all are refused the same way.
    QTest::newRow("no stored values") << QString() << false;
    QTest::newRow("empty path") << QString() << true;
    QTest::newRow("missing file") << TestSandbox::root() + QStringLiteral("/none.mp4") << true;
    QTest::newRow("folder") << TestSandbox::root() << true;
}

void TestHalvery::unusableVideoIsRefused()
{
    QFETCH(QString, path);
    QFETCH(bool, stored);
    if (stored)
        storeChoice(path, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const Run run = runHalvery({});
    QCOMPARE(run.exitCode, 0);
    // The second line appears even though no layer existed.
    QCOMPARE(run.output, QByteArray("Error: Not find the input video\nno desktop layer to remove\n"));
    QVERIFY(desktop->desktopWindows().isEmpty());
    QVERIFY(allPlayersOnThisDisplay().isEmpty());
}

void TestHalvery::oddFileNamePlaysAsThatFile()
{
    // A name that begins with a dash and holds spaces, quotes and a semicolon. It must reach the
    // player as one unchanged argument, so the launcher neither splits it nor lets the player read
    // it as an option.
    const QString path = TestSandbox::makeFolder(QStringLiteral("odd")) + QStringLiteral("/-x \"odd\" name;.mp4");
    QVERIFY(QFile::copy(patternClip, path));
    storeChoice(path, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    QCOMPARE(ProcessInspector::commandLine(playersIn(layer).first()).last(), path);
    QVERIFY(showsWithinPlayerTimeout([&] { return desktop->childCount(layer) >= 1; }));
    QVERIFY(ProcessInspector::isAlive(playersIn(layer).first()));
}

void TestHalvery::disabledWallpaperEndsThePlayer()
{
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);

    // Same choice with enabled "0": the next run ends the player and removes the layer, and prints
    // both steps.
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    const Run run = runHalvery({});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromLatin1(run.output),
             QStringLiteral("the wallpaper is turned off\nremoving desktop layer 0x%1\n").arg(hex(layer)));
    QVERIFY(playersIn(layer).isEmpty());
    QVERIFY(desktop->desktopWindows().isEmpty());
}

void TestHalvery::layerGoesBackBelowARestackedWindow()
{
    // The red clip in Full style, so the wallpaper is red right up to the screen's corners.
    storeChoice(redClip, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    const unsigned long window = desktop->createWindow(false);
    // shownWindows lists windows from bottom to top here: the layer, then the new window above it.
    QCOMPARE(desktop->shownWindows(), (QList<unsigned long>{layer, window}));

    // Lowering the window puts it under the layer; the launcher's keeper must put the layer back
    // underneath.
    desktop->lower(window);
    QTRY_COMPARE_WITH_TIMEOUT(desktop->shownWindows(), (QList<unsigned long>{layer, window}), playerTimeout);
    // The window stays visible in front of the wallpaper.
    QVERIFY(showsWithinPlayerTimeout([&] { return isRed(screen().pixel(screenWidth - 10, screenHeight - 10)); }));
    // The test's window covers (50, 50) and stays white above the wallpaper, while the
    // bottom-right corner shows the red wallpaper.
    QCOMPARE(QColor(screen().pixel(50, 50)), QColor(Qt::white));
}

void TestHalvery::foreignDesktopWindowIsTheIconLayer()
{
    // A desktop-type window that exists before the run is not replaced: the new layer goes under
    // it and the output names it as the icon layer.
    const unsigned long icons = desktop->createWindow(true);
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const Run run = runHalvery({});
    QCOMPARE(run.exitCode, 0);
    const unsigned long layer = layerOf(run);
    QCOMPARE(QString::fromLatin1(run.output),
             QStringLiteral("desktop layer is 0x%1\nthe desktop icons stay above it in 0x%2\n")
                 .arg(hex(layer), hex(icons)));
    QCOMPARE(desktop->shownWindows(), (QList<unsigned long>{layer, icons}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
}

void TestHalvery::concurrentRunsLeaveOneLayerAndOnePlayer_data()
{
    QTest::addColumn<bool>("settingsEach");
    QTest::newRow("one settings folder") << false;
    // Second profiles, launchers: each run its own settings, the same user.
    QTest::newRow("a settings folder each") << true;
}

void TestHalvery::concurrentRunsLeaveOneLayerAndOnePlayer()
{
    QFETCH(bool, settingsEach);
    // Settings in memory: each run reads them at once and hands over to the
    // next sooner.
    const QTemporaryDir memory(QStringLiteral("/dev/shm/pomarel-config-XXXXXX"));
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    std::vector<EnvironmentChanges> changes;
    // Eleven copies of the settings when each run has its own. Runs use copies 0 to 9 through i %
    // 11, so the final stop uses copy 10, which no start ever read. With one folder, everything
    // uses copy 0.
    for (int i = 0; i < (settingsEach ? 11 : 1); ++i) {
        const QString config = memory.path() + QStringLiteral("/%1").arg(i);
        QVERIFY(QDir().mkpath(config + QStringLiteral("/Tovanix")));
        // storeChoice wrote the choice under the sandbox's config home, so every copy holds the
        // same choice.
        QVERIFY(QFile::copy(TestSandbox::configHome() + QStringLiteral("/Tovanix/Pomarel.conf"),
                            config + QStringLiteral("/Tovanix/Pomarel.conf")));
        changes.push_back({{QStringLiteral("XDG_CONFIG_HOME"), config}});
    }
    // Eight waves of ten runs started at once, with no waiting between starts, so runs overlap on
    // the run lock, the layer and the player.
    for (int wave = 0; wave < concurrentWaves; ++wave) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 10; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->setProcessEnvironment(halveryEnvironment(true, changes.at(i % changes.size())));
            runs.back()->start(QStringLiteral(HALVERY_PATH), QStringList());
        }
        for (const auto &run : runs) {
            QVERIFY(run->waitForFinished(120000));
            QCOMPARE(run->exitCode(), 0);
        }
        // However the ten runs interleaved, each wave ends with one layer, one player and one
        // launcher process.
        QCOMPARE(desktop->desktopWindows().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(allPlayersOnThisDisplay().size(), 1, playerTimeout);
        // What is left of halvery is the one keeper of the one layer.
        QTRY_COMPARE_WITH_TIMEOUT(halveryProcesses().size(), 1, playerTimeout);
    }
    // A stop with settings of its own still finds the layer, its player and its keeper.
    QCOMPARE(runHalvery({QStringLiteral("stop")}, true, changes.back()).exitCode, 0);
    QVERIFY(desktop->desktopWindows().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(allPlayersOnThisDisplay().isEmpty(), playerTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(halveryProcesses().isEmpty(), playerTimeout);
}

void TestHalvery::missingPlayerIsReportedAndLeavesNoLayer()
{
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const QString emptyPath = TestSandbox::makeFolder(QStringLiteral("no-player"));
    // PATH holds only an empty folder, so the player program cannot be found.
    const Run run = runHalvery({}, true, {{QStringLiteral("PATH"), emptyPath}});
    // The layer is made and reported before the player fails to start, then removed again; exit
    // code 1 sets this failure apart from the refusals that exit with 0.
    QCOMPARE(run.exitCode, 1);
    const unsigned long layer = layerOf(run);
    QVERIFY(layer != 0);
    QCOMPARE(QString::fromLatin1(run.output),
             QStringLiteral("desktop layer is 0x%1\nError: the wallpaper player mpv could not be started\n"
                            "removing desktop layer 0x%1\n")
                 .arg(hex(layer)));
    QVERIFY(desktop->desktopWindows().isEmpty());
}

void TestHalvery::refusedVideoRemovesTheShownLayer()
{
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);

    // A later choice of a missing file removes the layer and the player an earlier run left.
    storeChoice(TestSandbox::root() + QStringLiteral("/gone.mp4"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("1"));
    const Run run = runHalvery({});
    QCOMPARE(QString::fromLatin1(run.output),
             QStringLiteral("Error: Not find the input video\nremoving desktop layer 0x%1\n").arg(hex(layer)));
    QVERIFY(desktop->desktopWindows().isEmpty());
    QVERIFY(allPlayersOnThisDisplay().isEmpty());
}

void TestHalvery::recordsNeedNoRuntimeFolder()
{
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    // XDG_RUNTIME_DIR is unset for all three runs, so start, restart and stop must find one
    // another's records somewhere else.
    const EnvironmentChanges noRuntime{{QStringLiteral("XDG_RUNTIME_DIR"), QString()}};
    const unsigned long layer = layerOf(runHalvery({}, true, noRuntime));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    const qint64 firstPlayer = playersIn(layer).first();

    QCOMPARE(layerOf(runHalvery({}, true, noRuntime)), layer);
    QVERIFY(!ProcessInspector::isAlive(firstPlayer));
    QTRY_COMPARE_WITH_TIMEOUT(allPlayersOnThisDisplay().size(), 1, playerTimeout);

    QCOMPARE(runHalvery({QStringLiteral("stop")}, true, noRuntime).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(allPlayersOnThisDisplay().isEmpty(), playerTimeout);
    // The folder used instead exists and grants no read access to group or others.
    const QString folder = privateRuntimeFolderLocation();
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

void TestHalvery::stoppedXServerIsGivenUp()
{
    ::kill(static_cast<pid_t>(server->serverPid()), SIGSTOP);
    const Run run = runHalvery({});
    ::kill(static_cast<pid_t>(server->serverPid()), SIGCONT);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, QByteArray("Error: the X server did not answer in time, giving up\n"));
}

void TestHalvery::stopsFreeTheServersClients()
{
    // More layers than the server has places for clients.
    const int serverClients = 64;
    QVERIFY(startServer({QStringLiteral("-maxclients"), QString::number(serverClients)}));
    const int freeBefore = freeClientPlaces();
    QVERIFY(freeBefore > 0);

    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const EnvironmentChanges noPlayer{{QStringLiteral("PATH"), TestSandbox::makeFolder(QStringLiteral("no-player"))}};
    // 72 runs against 64 client places. Each run makes a layer and removes it when the player
    // cannot start, so a single client left behind per run would use up the places before the loop
    // ends.
    for (int cycle = 0; cycle < serverClients + 8; ++cycle) {
        const Run run = runHalvery({}, true, noPlayer);
        QVERIFY2(layerOf(run) != 0, run.output.constData());
        QVERIFY2(run.output.contains("removing desktop layer"), run.output.constData());
    }
    // Three full start and stop cycles with a real player must each still get a layer.
    for (int cycle = 0; cycle < 3; ++cycle) {
        const unsigned long layer = layerOf(runHalvery({}));
        QVERIFY(layer != 0);
        QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
        QCOMPARE(runHalvery({QStringLiteral("stop")}).exitCode, 0);
        QVERIFY(desktop->desktopWindows().isEmpty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(halveryProcesses().isEmpty(), playerTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(allPlayersOnThisDisplay().isEmpty(), playerTimeout);
    // With every launcher and player gone, the server takes as many new clients as it did before.
    QCOMPARE(freeClientPlaces(), freeBefore);
}

void TestHalvery::playerThatCannotPlayLeavesNoLayer_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("keepAudio");
    // A text file named .mp4 with sound kept, and the sound-only clip with sound off: in both rows
    // the player starts and then ends with nothing to play.
    QTest::newRow("text file named .mp4") << "text" << "1";
    QTest::newRow("sound only, sound off") << "sound" << "0";
}

void TestHalvery::playerThatCannotPlayLeavesNoLayer()
{
    QFETCH(QString, video);
    QFETCH(QString, keepAudio);
    QString path = audioClip;
    if (video == QLatin1String("text")) {
        path = TestSandbox::root() + QStringLiteral("/text.mp4");
        QVERIFY(TestFiles::write(path, "no video in here\n"));
    }
    storeChoice(path, keepAudio, QStringLiteral("0"), QStringLiteral("1"));
    const Run run = runHalvery({});
    // The launcher must fail with a positive code and report the player's exit code.
    QVERIFY2(run.exitCode > 0, run.output.constData());
    // The leading line end means the error follows the layer line as a line of its own.
    QVERIFY2(run.output.contains("\nError: the wallpaper player mpv ended before playing (exit code "),
             run.output.constData());
    QVERIFY(desktop->desktopWindows().isEmpty());
    QVERIFY(allPlayersOnThisDisplay().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(halveryProcesses().isEmpty(), playerTimeout);
}

void TestHalvery::playerThatEndsTakesItsLayer()
{
    storeChoice(redClip, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
    const Run run = runHalvery({});
    QCOMPARE(run.exitCode, 0);
    const unsigned long layer = layerOf(run);
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    QVERIFY(showsWithinPlayerTimeout([&] { return isRed(screen().pixel(screenWidth / 2, screenHeight / 2)); }));

    // As a crash would.
    ::kill(static_cast<pid_t>(playersIn(layer).first()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(desktop->desktopWindows().isEmpty(), playerTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(halveryProcesses().isEmpty(), playerTimeout);
    QVERIFY(!isRed(screen().pixel(screenWidth / 2, screenHeight / 2)));
}

void TestHalvery::layerLetsThePointerThrough()
{
    storeChoice(redClip, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QVERIFY(layer != 0);
    QVERIFY(showsWithinPlayerTimeout([&] { return desktop->childCount(layer) >= 1; }));
    // Made after the player has its window, so the test's window is on top.
    const unsigned long window = desktop->createWindow(false);

    // Inside the test's window, on the wallpaper beside it, in the player's picture.
    QCOMPARE(desktop->topLevelUnderPointer(QPoint(50, 50)), window);
    // 0 means no top-level window took the point: at the wallpaper beside the window and in the
    // player's picture, both the layer and the player's window let the pointer through to the
    // root.
    QCOMPARE(desktop->topLevelUnderPointer(QPoint(screenWidth - 10, screenHeight - 10)), 0ul);
    QCOMPARE(desktop->topLevelUnderPointer(QPoint(screenWidth / 2, screenHeight / 2)), 0ul);
}

void TestHalvery::oneDesktopHasOnePlayerWhateverTheEnvironment_data()
{
    QTest::addColumn<QStringList>("secondArguments");
    QTest::addColumn<QString>("screenNumber");
    QTest::addColumn<int>("playersLeft");
    // The second run is a start or a stop from a login script's environment, and in the third row
    // its DISPLAY name carries the screen number as well.
    QTest::newRow("start again") << QStringList() << QString() << 1;
    QTest::newRow("stop") << QStringList{"stop"} << QString() << 0;
    QTest::newRow("start again, display named with its screen") << QStringList() << QStringLiteral(".0") << 1;
}

void TestHalvery::oneDesktopHasOnePlayerWhateverTheEnvironment()
{
    QFETCH(QStringList, secondArguments);
    QFETCH(QString, screenNumber);
    QFETCH(int, playersLeft);
    storeChoice(patternClip, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(playersIn(layer).size(), 1, playerTimeout);
    const qint64 firstPlayer = playersIn(layer).first();

    // A login script: no runtime folder, so other folders for the records.
    EnvironmentChanges loginScript{{QStringLiteral("XDG_RUNTIME_DIR"), QString()}};
    if (!screenNumber.isEmpty())
        loginScript.insert(QStringLiteral("DISPLAY"), server->displayName() + screenNumber);
    QCOMPARE(runHalvery(secondArguments, true, loginScript).exitCode, 0);
    // In every row the second run finds the first run's player and ends it.
    QVERIFY(!ProcessInspector::isAlive(firstPlayer));
    QTRY_COMPARE_WITH_TIMEOUT(allPlayersOnThisDisplay().size(), playersLeft, playerTimeout);
    // The keeper the first run left is found: no second one for the same layer.
    QTRY_COMPARE_WITH_TIMEOUT(halveryProcesses().size(), playersLeft, playerTimeout);
}

// A run from a login script (no runtime folder) waits for the run of the
// session that holds the lock, as any second run does.
void TestHalvery::runLockIsFoundWhateverTheSession()
{
    // The test takes the run lock itself, under the name built from this display's key, as a
    // session's run would hold it.
    auto sessionRun = std::make_unique<SingleInstance>(QStringLiteral("halvery-%1").arg(displayKey()));
    QVERIFY(sessionRun->tryLock());
    QProcess loginScriptRun;
    // A stop with XDG_RUNTIME_DIR unset, like a run from a login script.
    loginScriptRun.setProcessEnvironment(halveryEnvironment(true, {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}}));
    loginScriptRun.setStandardInputFile(QProcess::nullDevice());
    loginScriptRun.start(QStringLiteral(HALVERY_PATH), {QStringLiteral("stop")});
    QVERIFY(loginScriptRun.waitForStarted());
    // /proc/locks must show that run blocked on the test's lock file. A run that looked for its
    // lock somewhere else would never appear there, and this wait would fail.
    QTRY_VERIFY_WITH_TIMEOUT(waitsForLock(loginScriptRun.processId(), sessionRun->lockFilePath()), playerTimeout);
    // Destroying the SingleInstance gives up the lock, so the waiting stop can go on and finish
    // with 0.
    sessionRun.reset();
    QVERIFY(loginScriptRun.waitForFinished(60000));
    QCOMPARE(loginScriptRun.exitCode(), 0);
}

void TestHalvery::screenCoveringIconWindowLiesRightBelowTheLayer()
{
    // A desktop window that covers the whole screen, with another window lowered beneath it.
    const unsigned long icons = desktop->createWindow(true, QRect(0, 0, screenWidth, screenHeight));
    const unsigned long other = desktop->createWindow(false);
    desktop->lower(other);
    QCOMPARE(desktop->shownWindows(), (QList<unsigned long>{other, icons}));

    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const Run run = runHalvery({});
    QCOMPARE(run.exitCode, 0);
    const unsigned long layer = layerOf(run);
    QCOMPARE(QString::fromLatin1(run.output),
             QStringLiteral("desktop layer is 0x%1\nthe desktop icons in 0x%2 are hidden while the wallpaper plays\n")
                 .arg(hex(layer), hex(icons)));
    // The layer goes right above the full-screen icon window, not to the bottom where the icons
    // would cover it, and the output says the icons are hidden.
    QCOMPARE(desktop->shownWindows(), (QList<unsigned long>{other, icons, layer}));

    // Raised above the rest, the layer goes back right above the icons.
    desktop->raise(layer);
    QTRY_COMPARE_WITH_TIMEOUT(desktop->shownWindows(), (QList<unsigned long>{other, icons, layer}), playerTimeout);
}

void TestHalvery::restartedDesktopIsTakenByTheNextRun()
{
    const QRect screenArea(0, 0, screenWidth, screenHeight);
    // The old desktop program's full-screen window, present for the first run.
    const unsigned long oldIcons = desktop->createWindow(true, screenArea);
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    QCOMPARE(runHalvery({}).exitCode, 0);
    // One keeper is left watching the layer.
    QTRY_COMPARE_WITH_TIMEOUT(halveryProcesses().size(), 1, playerTimeout);

    // The desktop program restarts: its new window comes up above the layer.
    desktop->destroy(oldIcons);
    const unsigned long icons = desktop->createWindow(true, screenArea);
    // The second run must put the layer above the new icon window and still leave only one keeper.
    const unsigned long layer = layerOf(runHalvery({}));
    QTRY_COMPARE_WITH_TIMEOUT(desktop->shownWindows(), (QList<unsigned long>{icons, layer}), playerTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(halveryProcesses().size(), 1, playerTimeout);

    // The keeper knows the new window: a lowered layer goes back right above
    // it. A window opened first makes that a stacking the keeper has never
    // corrected, even where the old keeper had moved the layer before it ended.
    const unsigned long other = desktop->createWindow(false);
    // The layer sent to the bottom must come back right above the new icons and below the other
    // window.
    desktop->lower(layer);
    QTRY_COMPARE_WITH_TIMEOUT(desktop->shownWindows(), (QList<unsigned long>{icons, layer, other}), playerTimeout);
}

void TestHalvery::restackedLayerIsNotFoughtOver()
{
    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    const unsigned long window = desktop->createWindow(false);
    QCOMPARE(desktop->shownWindows(), (QList<unsigned long>{layer, window}));
    QTRY_COMPARE_WITH_TIMEOUT(halveryProcesses().size(), 1, playerTimeout);

    // A window manager that wants the window at the bottom puts it back each
    // time the layer goes below it, up to a bound.
    const int bound = 20;
    // The manager puts the window back at the bottom whenever it is not lowest, at most 20 times.
    // If the keeper answered each time, putBacks would climb to that bound.
    StackingManager manager(server->displayName(), window, bound);
    desktop->lower(window);
    QTRY_VERIFY_WITH_TIMEOUT(manager.putBacks() >= 1, playerTimeout);

    // A layer that names a player no longer running goes: once the manager
    // sees that, it has seen every restack the keeper made before.
    QProcess ended;
    // A process that runs and ends at once, so its pid names no running player.
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    desktop->setCardinal(layer, "_HALVERY_PLAYER", static_cast<unsigned long>(endedPid));
    // Once the keeper has destroyed the layer and the manager has read that event, every restack
    // made before it has been read too.
    QTRY_VERIFY_WITH_TIMEOUT(manager.sawDestroyed(layer), playerTimeout);
    // Exactly one put-back: the keeper let the manager's restack stand.
    QCOMPARE(manager.putBacks(), 1);
}

void TestHalvery::layerFollowsTheScreenSize()
{
    // Xvfb keeps its screen's size; a nested Xephyr changes it as a monitor would.
    desktop.reset();
    // The first server is kept as the host the nested one draws on, and lives as long as the
    // nested one.
    hostServer = std::move(server);
    server = std::make_unique<XvfbServer>();
    QString error;
    QVERIFY2(server->startNested(hostServer->displayName(), screenWidth, screenHeight, &error), qPrintable(error));
    desktop = std::make_unique<DesktopInspector>(server->connection());
    qputenv("DISPLAY", server->displayName().toLocal8Bit());

    storeChoice(patternClip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    const unsigned long layer = layerOf(runHalvery({}));
    QVERIFY(layer != 0);
    QCOMPARE(desktop->size(layer), QSize(screenWidth, screenHeight));
    // The screen size changes to 800x600 and then back to 640x480; xrandr must succeed each time,
    // and the layer must take each new size.
    for (const QSize &size : {QSize(800, 600), QSize(screenWidth, screenHeight)}) {
        const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QCOMPARE(QProcess::execute(QStringLiteral("xrandr"),
                                   {"-display", server->displayName(), "-s", sizeText}),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(desktop->size(layer), size, playerTimeout);
    }
}

void TestHalvery::underAWindowManagerClicksReachTheDesktop()
{
    QProcess openbox;
    openbox.setProcessEnvironment(halveryEnvironment(true, EnvironmentChanges()));
    openbox.setStandardErrorFile(QProcess::nullDevice());
    openbox.start(QStringLiteral("openbox"), {"--sm-disable"});
    QVERIFY(openbox.waitForStarted());
    // Waits until a window manager has taken over the display, so the layer is shown under it.
    QTRY_VERIFY_WITH_TIMEOUT(desktop->hasWindowManager(), playerTimeout);

    storeChoice(redClip, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
    const Run run = runHalvery({});
    QCOMPARE(run.exitCode, 0);
    const unsigned long layer = layerOf(run);
    QVERIFY(showsWithinPlayerTimeout([&] { return isRed(screen().pixel(screenWidth / 2, screenHeight / 2)); }));
    // A frame of the manager's around the layer would take the click.
    QTRY_COMPARE_WITH_TIMEOUT(desktop->topLevelUnderPointer(QPoint(screenWidth / 2, screenHeight / 2)), 0ul,
                              playerTimeout);
    QVERIFY(layer != 0);
    // The manager is ended here, so it does not run on into the next test.
    openbox.terminate();
    QVERIFY(openbox.waitForFinished(playerTimeout));
}

POMAREL_TEST_GUILESS_MAIN(TestHalvery)
#include "test_halvery.moc"
