#include "platform/programlifeline.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

int g_watchedEnd = -1;
pid_t g_program = 0;

[[noreturn]] void watch(pid_t tool)
{
    // Only the tool's death may end the watcher before the program's.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != tool)
        ::_exit(0);
    // A group of its own, so that the tool's group holds the tool's
    // processes only and a stop of it leaves the watch to the tool's end.
    ::setpgid(0, 0);
    static const int ignored[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE};
    for (int signalNumber : ignored)
        ::signal(signalNumber, SIG_IGN);
    // Nothing of the tool's (its output pipes, the program's start notice)
    // is held open here.
    if (g_watchedEnd > 0)
        ::close_range(0, unsigned(g_watchedEnd - 1), 0);
    ::close_range(unsigned(g_watchedEnd + 1), ~0U, 0);
    char byte;
    ssize_t read = 0;
    do
        read = ::read(g_watchedEnd, &byte, 1);
    while (read > 0 || (read < 0 && errno == EINTR));
    if (read == 0)
        ::kill(-tool, SIGKILL);
    ::_exit(0);
}

} // namespace

bool ProgramLifeline::prepare()
{
    static const bool made = [] {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        g_watchedEnd = ends[0];
        // ends[1] stays open in the program until it is gone.
        g_program = ::getpid();
        return true;
    }();
    return made;
}

void ProgramLifeline::armInChild()
{
    const pid_t tool = ::getpid();
    if (g_watchedEnd >= 0) {
        // _Fork runs no fork handlers: safe in the child of a threaded program.
        const pid_t watcher = ::_Fork();
        if (watcher == 0)
            watch(tool);
        if (watcher > 0)
            return;
    }
    // Without a watcher, the tool itself dies with the thread that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (g_program != 0 && ::getppid() != g_program)
        ::_exit(127);
}
