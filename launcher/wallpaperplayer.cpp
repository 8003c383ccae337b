#include "launcher/wallpaperplayer.h"

#include "launcher/desktoplayerfinder.h"
#include "launcher/displaykey.h"
#include "launcher/wallpapersettings.h"
#include "platform/processgroup.h"
#include "platform/processrecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

const char *const WallpaperPlayer::program = "mpv";
const char *const WallpaperPlayer::nameOption = "--x11-name=halvery-player";

namespace {

template<typename Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        QThread::msleep(20);
    }
    return true;
}

QString hostOption(unsigned long host)
{
    return QStringLiteral("--wid=%1").arg(host);
}

bool readsAsPlayer(qint64 pid)
{
    return ProcessRecord::commandLineOf(pid).contains(QLatin1String(WallpaperPlayer::nameOption));
}

bool readsAsPlayerOf(qint64 pid, unsigned long layer)
{
    const QStringList command = ProcessRecord::commandLineOf(pid);
    return command.contains(QLatin1String(WallpaperPlayer::nameOption)) && command.contains(hostOption(layer));
}

// The player is this run's child until the run ends.
bool hasEnded(qint64 pid, QString *how)
{
    int status = 0;
    if (::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) != pid)
        return false;
    *how = WIFEXITED(status) ? QStringLiteral("exit code %1").arg(WEXITSTATUS(status))
                             : QStringLiteral("signal %1").arg(WTERMSIG(status));
    return true;
}

// posix_spawn returns once the player has left our memory, before the kernel
// has laid out its arguments: till then its command line reads empty. The next
// run takes the lock the moment this one ends, and must know the player for ours.
void waitUntilStarted(qint64 pid)
{
    const int startTimeoutMs = 5000;
    waitUntil([pid] { return readsAsPlayer(pid) || !ProcessRecord::isRunning(pid); }, startTimeoutMs);
}

// The display a process was started on, as its environment names it.
QString displayOf(qint64 pid)
{
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environment.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &variable : environment.readAll().split('\0'))
        if (variable.startsWith("DISPLAY="))
            return QString::fromLocal8Bit(variable.mid(8));
    return QString();
}

// Every player of ours in the layer, named or not: a run cut short between
// starting its player and naming it, or between dropping the name and the
// player's end, leaves one that the name does not know. Window ids repeat
// across X servers, so only a player started on this display counts.
QList<qint64> playersIn(unsigned long layer, qint64 named)
{
    QList<qint64> players;
    if (named != 0 && readsAsPlayerOf(named, layer))
        players << named;
    const QString ownDisplay = displayKey();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qint64 pid = entry.toLongLong();
        if (pid > 0 && pid != named && readsAsPlayerOf(pid, layer) && displayKeyOf(displayOf(pid)) == ownDisplay)
            players << pid;
    }
    return players;
}

QList<qint64> stillRunning(const QList<qint64> &players)
{
    QList<qint64> running;
    std::copy_if(players.cbegin(), players.cend(), std::back_inserter(running), &ProcessRecord::isRunning);
    return running;
}

// Each player leads its own session, so its group holds it and whatever it started.
bool endGroups(const QList<qint64> &players)
{
    for (int signal : {SIGTERM, SIGKILL}) {
        const QList<qint64> running = stillRunning(players);
        // Only pids checked to be our players' (command line, display) come here.
        for (qint64 pid : running)
            signalProcessGroup(pid, signal, true);
        if (waitUntil([&running] { return stillRunning(running).isEmpty(); }, 3000))
            return true;
    }
    return false;
}

} // namespace

QStringList WallpaperPlayer::playerArguments(unsigned long hostWindow, const WallpaperSettings &settings)
{
    QStringList arguments{hostOption(hostWindow),
                          QStringLiteral("--vo=gpu,x11"),
                          QStringLiteral("--loop-file=inf"),
                          QStringLiteral("--no-config"),
                          QStringLiteral("--no-osc"),
                          QStringLiteral("--no-input-default-bindings"),
                          QLatin1String(nameOption)};
    if (settings.keepAudio == 0)
        arguments << QStringLiteral("--no-audio");
    if (settings.showStyle == 1)
        arguments << QStringLiteral("--keepaspect=no");
    arguments << QStringLiteral("--") << settings.videoPath;
    return arguments;
}

int WallpaperPlayer::killPlayer(DesktopLayerFinder &finder)
{
    const unsigned long layer = finder.shownLayer();
    if (layer == 0)
        return 0;
    const qint64 named = finder.layerPlayer(layer);
    // Dropped first: the keeper takes the end of a still named player for a crash.
    if (named != 0)
        finder.clearLayerPlayer(layer);
    return endGroups(playersIn(layer, named)) ? 0 : -1;
}

qint64 WallpaperPlayer::startPlayer(const QStringList &arguments, DesktopLayerFinder &finder)
{
    std::vector<QByteArray> encoded{QByteArray(program)};
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The player starts with no signal held off, whatever this run holds off.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int failure = posix_spawnp(&pid, program, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        return 0;
    // A player that could not be named could never be stopped again.
    if (finder.layerWindow() != 0 && !finder.setLayerPlayer(finder.layerWindow(), pid)) {
        endGroups({pid});
        return 0;
    }
    waitUntilStarted(pid);
    return pid;
}

QString WallpaperPlayer::waitUntilPlaying(qint64 pid, const DesktopLayerFinder &finder)
{
    QString how;
    waitUntil([&] { return finder.layerShowsPlayer() || hasEnded(pid, &how); }, playingGraceSeconds * 1000);
    return how;
}
