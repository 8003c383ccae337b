/*
 * Runs a private dbus-daemon for a test and points DBUS_SESSION_BUS_ADDRESS at it. start() must
 * succeed before Qt first connects to the session bus, and the destructor stops the daemon.
 */
#include "privatebus.h"

#include <QElapsedTimer>

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    // Asks the daemon to exit, and kills it if it has not stopped within 5 seconds.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

bool PrivateBus::start()
{
    // --nofork keeps the daemon as this QProcess's child, and --print-address=1 writes its bus
    // address on standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000)) {
        m_error = m_daemon.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waits up to 10 seconds, in 500 ms steps, for the full address line.
    while (!m_daemon.canReadLine() && timer.elapsed() < 10000)
        m_daemon.waitForReadyRead(500);
    const QByteArray address = m_daemon.readLine().trimmed();
    // With no address, the daemon's standard error is kept as the reason.
    if (address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address: %1")
                      .arg(QString::fromLocal8Bit(m_daemon.readAllStandardError()));
        return false;
    }
    // Set before Qt first connects to the session bus, so the connection goes to this daemon.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return true;
}

QString PrivateBus::error() const
{
    return m_error;
}
