/*
 * Runs an Xvfb, or an Xephyr nested in a host display, as a child QProcess. It learns the display
 * number the server picked through -displayfd and opens an Xlib connection to it. start and
 * startNested both go through launch; displayName and connection are only meaningful after one of
 * them has succeeded. The destructor closes the connection before stopping the server.
 */
#include "tests/launcher/xvfbserver.h"

#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>

#include <X11/Xlib.h>

// Asks the server to end with SIGTERM and falls back to kill after 10 s. It then waits again so
// the process has finished before the QProcess goes away.
XvfbServer::~XvfbServer()
{
    if (display)
        XCloseDisplay(display);
    if (state() != QProcess::NotRunning) {
        terminate();
        if (!waitForFinished(10000))
            kill();
        waitForFinished(10000);
    }
}

void XvfbServer::setupChildProcess()
{
    // A test killed on time-out must not leave its server (and the player and
    // keeper on it) behind.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

bool XvfbServer::start(int width, int height, QString *error, const QStringList &extraArguments)
{
    return launch(QStringLiteral("Xvfb"),
                  QStringList{"-screen", "0", QStringLiteral("%1x%2x24").arg(width).arg(height)} + extraArguments,
                  error);
}

bool XvfbServer::startNested(const QString &hostDisplay, int width, int height, QString *error)
{
    // Only the child's environment is changed; Xephyr shows its screen as a window on hostDisplay.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), hostDisplay);
    setProcessEnvironment(environment);
    return launch(QStringLiteral("Xephyr"),
                  {"-resizeable", "-screen", QStringLiteral("%1x%2").arg(width).arg(height)}, error);
}

bool XvfbServer::launch(const QString &program, const QStringList &arguments, QString *error)
{
    // Standard input and standard error go to the null device, so only stdout carries output.
    // "-displayfd 1" makes the server write its display number there, and -noreset stops it
    // resetting when the last client leaves.
    setStandardInputFile(QProcess::nullDevice());
    setStandardErrorFile(QProcess::nullDevice());
    QProcess::start(program, QStringList{"-displayfd", "1", "-noreset", "-nolisten", "tcp"} + arguments);
    // The server writes the display number it took once it accepts connections.
    QDeadlineTimer deadline(30000);
    // Polls in 200 ms steps until a whole line has arrived, 30 s have passed, or the server has
    // exited. In the last two cases readLine returns an empty line, which is reported as the
    // error. A line "1\n" gives the name ":1".
    while (!canReadLine() && !deadline.hasExpired() && state() != QProcess::NotRunning)
        waitForReadyRead(200);
    const QByteArray number = readLine().trimmed();
    if (number.isEmpty()) {
        *error = program + QStringLiteral(" gave no display: ") + errorString();
        return false;
    }
    name = QStringLiteral(":") + QString::fromLatin1(number);
    display = XOpenDisplay(name.toLatin1().constData());
    if (!display)
        *error = QStringLiteral("cannot connect to ") + name;
    return display != nullptr;
}

QString XvfbServer::displayName() const
{
    return name;
}

_XDisplay *XvfbServer::connection() const
{
    return display;
}

qint64 XvfbServer::serverPid() const
{
    return processId();
}
