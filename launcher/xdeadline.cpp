/*
 * Arms SIGALRM with a handler that prints a message and exits, ending a stalled X call. extend
 * re-arms the same alarm, and Hold blocks the signal, which stays pending until the saved mask is
 * restored.
 */
#include "launcher/xdeadline.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

void giveUp(int)
{
    // Only async-signal-safe calls here.
    static const char message[] = "Error: the X server did not answer in time, giving up\n";
    const ssize_t written = ::write(STDOUT_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    ::_exit(0);
}

} // namespace

XDeadline::XDeadline(unsigned seconds)
{
    // Flushed now, because the handler's _exit skips the stdio buffers.
    std::fflush(stdout);
    std::signal(SIGALRM, &giveUp);
    ::alarm(seconds);
}

XDeadline::~XDeadline()
{
    ::alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}

void XDeadline::extend(unsigned seconds)
{
    ::alarm(seconds);
}

XDeadline::Hold::Hold()
{
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_BLOCK, &alarm, &previous);
}

XDeadline::Hold::~Hold()
{
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}
