#pragma once

#include "platform/poweraction.h"

// Starts the power action's command, the setting "PowerOffCommand" or
// "RebootCommand" (default "systemctl poweroff" / "systemctl reboot"), not
// waiting for it. False when it could not start.
bool runPowerAction(PowerAction action);
