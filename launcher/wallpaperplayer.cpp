#include "launcher/wallpaperplayer.h"

#include "launcher/displaykey.h"
#include "launcher/wallpapersettings.h"
#include "platform/processgroup.h"
#include "platform/processrecord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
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

bool waitUntilGone(qint64 pid, int timeoutMs)
{
    return waitUntil([pid] { return !ProcessRecord::isRunning(pid); }, timeoutMs);
}

bool readsAsPlayer(qint64 pid)
{
    return ProcessRecord::commandLineOf(pid).contains(QLatin1String(WallpaperPlayer::nameOption));
}

// posix_spawn returns once the player has left our memory, before the kernel
// has laid out its arguments: till then its command line reads empty. The next
// run takes the lock the moment this one ends, and must know the player for ours.
void waitUntilStarted(qint64 pid)
{
    const int startTimeoutMs = 5000;
    waitUntil([pid] { return readsAsPlayer(pid) || !ProcessRecord::isRunning(pid); }, startTimeoutMs);
}

// The player leads its own session, so its group holds it and whatever it started.
bool endGroup(qint64 pid)
{
    for (int signal : {SIGTERM, SIGKILL}) {
        // Only a pid checked to be our player's (start time, command line) comes here.
        if (!signalProcessGroup(pid, signal, true))
            return true;
        if (waitUntilGone(pid, 3000))
            return true;
    }
    return false;
}

} // namespace

QStringList WallpaperPlayer::playerArguments(unsigned long hostWindow, const WallpaperSettings &settings)
{
    QStringList arguments{QStringLiteral("--wid=%1").arg(hostWindow),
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

QString WallpaperPlayer::recordFileName()
{
    return QStringLiteral("halvery-player-%1.pid").arg(displayKey());
}

int WallpaperPlayer::killPlayer()
{
    const ProcessRecord record{recordFileName()};
    const qint64 pid = record.livePid();
    if (pid == 0 || !readsAsPlayer(pid)) {
        record.clear();
        return 0;
    }
    if (!endGroup(pid))
        return -1;
    record.clear();
    return 0;
}

int WallpaperPlayer::startPlayer(const QStringList &arguments)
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
        return -1;
    // A player that could not be recorded could never be stopped again.
    if (!ProcessRecord(recordFileName()).save(pid)) {
        endGroup(pid);
        return -1;
    }
    waitUntilStarted(pid);
    return 0;
}
