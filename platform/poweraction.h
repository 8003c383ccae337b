#pragma once

#include <QString>

enum class PowerAction { PowerOff, Reboot };

// "systemctl poweroff" or "systemctl reboot": asks, never forces.
QString defaultPowerCommand(PowerAction action);

// Starts command (a program and its arguments, split like a shell would but
// never run by one) detached, stdin on the null device. False when it could
// not start or is empty.
bool startPowerCommand(const QString &command);
