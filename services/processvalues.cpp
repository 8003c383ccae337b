/*
 * Holds the process-wide values; programProxy creates its record on first use.
 */
#include "services/processvalues.h"

QString appDirPath;
float uiScaleFactor = 1.0f;
QString downloadSpeedLimit = QStringLiteral("1M");

ProgramProxy &programProxy()
{
    static ProgramProxy proxy;
    return proxy;
}
