/*
 * Starts the configured command for a power action, or the platform default when none is set.
 */
#include "services/powercommand.h"

#include "services/settingsstore.h"

bool runPowerAction(PowerAction action)
{
    const QString key =
        action == PowerAction::Reboot ? QStringLiteral("RebootCommand") : QStringLiteral("PowerOffCommand");
    return startPowerCommand(getSettingValue(key, defaultPowerCommand(action)));
}
