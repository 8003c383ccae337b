/*
 * Builds a one-line system description from QSysInfo; any CPU architecture whose name lacks "64"
 * is reported as 32-bit.
 */
#include "platform/osdescription.h"

#include <QSysInfo>

QString osDescription()
{
    QString architecture;
    if (QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")))
        architecture = QStringLiteral(", 64-bit");
    else
        architecture = QStringLiteral(", 32-bit");
    return QSysInfo::prettyProductName() + QStringLiteral(" (kernel ") + QSysInfo::kernelVersion()
           + QLatin1Char(')') + architecture;
}
