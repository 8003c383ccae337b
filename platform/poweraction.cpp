/*
 * Maps power actions to systemctl commands and launches a command line detached, split into a
 * program and its arguments by QProcess::splitCommand.
 */
#include "platform/poweraction.h"

#include <QProcess>

QString defaultPowerCommand(PowerAction action)
{
    return action == PowerAction::Reboot ? QStringLiteral("systemctl reboot")
                                         : QStringLiteral("systemctl poweroff");
}

bool startPowerCommand(const QString &command)
{
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    QProcess process;
    process.setProgram(arguments.takeFirst());
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Returns as soon as the process starts; its exit status is never seen.
    return process.startDetached();
}
