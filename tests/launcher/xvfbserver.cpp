#include "tests/launcher/xvfbserver.h"

#include <QDeadlineTimer>

#include <csignal>
#include <sys/prctl.h>

#include <X11/Xlib.h>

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
    setStandardInputFile(QProcess::nullDevice());
    setStandardErrorFile(QProcess::nullDevice());
    QProcess::start(QStringLiteral("Xvfb"), QStringList{"-displayfd", "1", "-screen", "0", QStringLiteral("%1x%2x24").arg(width).arg(height),
                                                        "-noreset", "-nolisten", "tcp"}
                                                + extraArguments);
    // Xvfb writes the display number it took once it accepts connections.
    QDeadlineTimer deadline(30000);
    while (!canReadLine() && !deadline.hasExpired() && state() != QProcess::NotRunning)
        waitForReadyRead(200);
    const QByteArray number = readLine().trimmed();
    if (number.isEmpty()) {
        *error = QStringLiteral("Xvfb gave no display: ") + errorString();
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
