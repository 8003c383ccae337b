/*
 * Checks what happens when SIGALRM arrives during a step under an XDeadline. Without a Hold, the
 * run ends at once after the give-up message. With a Hold, it ends only after the held step has
 * finished. Each case runs in a forked child whose standard output is a pipe; the parent collects
 * that output and the exit code. Both cases expect exit code 0, not the 3 that the child returns
 * if it carries on past the step.
 */
#include "launcher/xdeadline.h"
#include "tests/support/testmain.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray givenUp = "Error: the X server did not answer in time, giving up\n";

// exitCode stays -1 when the pipe cannot be made or the child does not exit normally.
struct Ending
{
    QByteArray output;
    int exitCode = -1;
};

void say(const char *text)
{
    // A raw write puts the text into the pipe at once; stdio output would wait in a buffer that
    // _exit never flushes.
    const ssize_t written = ::write(STDOUT_FILENO, text, qstrlen(text));
    static_cast<void>(written);
}

// A step of a run in a child process, with the deadline passing inside it.
Ending runStep(bool held)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return Ending();
    // Flushing before fork keeps pending stdio output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        // The signal is raised by hand just below, so the test never waits defaultSeconds.
        const XDeadline deadline(XDeadline::defaultSeconds);
        {
            // The hold lives only inside these braces, so in the held case its end is where the
            // run is expected to stop.
            std::optional<XDeadline::Hold> hold;
            if (held)
                hold.emplace();
            ::raise(SIGALRM);
            say("step done\n");
        }
        say("run went on\n");
        ::_exit(3);
    }
    ::close(pipeEnds[1]);
    Ending ending;
    char buffer[256];
    ssize_t count;
    // Reading stops at end of file, which comes only when the child exits. This works because the
    // parent closed its own write end before reading.
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        ending.output.append(buffer, static_cast<int>(count));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        ending.exitCode = WEXITSTATUS(status);
    return ending;
}

} // namespace

class TestXDeadline : public QObject
{
    Q_OBJECT

private slots:
    void deadlinePassingInAStep_data();
    void deadlinePassingInAStep();
};

void TestXDeadline::deadlinePassingInAStep_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("ends the run at once") << false << givenUp;
    QTest::newRow("waits for the end of a held step") << true << QByteArray("step done\n" + givenUp);
}

void TestXDeadline::deadlinePassingInAStep()
{
    QFETCH(bool, held);
    QFETCH(QByteArray, output);
    const Ending ending = runStep(held);
    QCOMPARE(ending.output, output);
    QCOMPARE(ending.exitCode, 0);
}

POMAREL_TEST_GUILESS_MAIN(TestXDeadline)
#include "test_xdeadline.moc"
