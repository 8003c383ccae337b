/*
 * Takes a screen-saver inhibition in the constructor and hands it back in the destructor, naming
 * it by the cookie the service returned. A failure at any step leaves the object inactive, so the
 * destructor then sends nothing. The reason for a failure is logged only the first time in the
 * process.
 */
#include "platform/keepawake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>

#include <atomic>

namespace {
// A desktop that does not answer must not hold up the start for long.
constexpr int kCallTimeoutMs = 3000;

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

// Repeated objects must not flood the log when the bus is missing.
void logUnavailableOnce(const QString &why)
{
    static std::atomic_bool logged{false};
    if (!logged.exchange(true))
        qDebug().noquote() << "keep-awake unavailable, the system may sleep:" << why;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    // An empty application name is replaced by a fixed one, so the Inhibit call always carries a
    // name.
    return name.isEmpty() ? QStringLiteral("pomarel") : name;
}
}

KeepAwake::KeepAwake(const QString &reason)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logUnavailableOnce(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage inhibit = screenSaverCall(QStringLiteral("Inhibit"));
    inhibit << applicationName() << reason;
    const QDBusMessage reply = bus.call(inhibit, QDBus::Block, kCallTimeoutMs);
    // The reply must carry exactly one argument, the cookie; anything else, an error reply or a
    // timeout included, counts as unavailable.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        logUnavailableOnce(reply.errorMessage());
        return;
    }
    m_cookie = reply.arguments().constFirst().toUInt();
    m_active = true;
}

KeepAwake::~KeepAwake()
{
    if (!m_active)
        return;
    QDBusMessage release = screenSaverCall(QStringLiteral("UnInhibit"));
    release << m_cookie;
    // Sent without waiting for an answer, so destruction never blocks on the bus.
    QDBusConnection::sessionBus().send(release);
}

bool KeepAwake::isActive() const
{
    return m_active;
}
