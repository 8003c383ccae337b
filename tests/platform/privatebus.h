#pragma once

#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own: a dbus-daemon started by the test,
// its address exported as DBUS_SESSION_BUS_ADDRESS before Qt first connects.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();

    // False (with the reason in error()) when no daemon could be started.
    bool start();
    QString error() const;

private:
    QProcess m_daemon;
    QString m_error;
};
