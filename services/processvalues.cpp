#include "services/processvalues.h"

QString appDirPath;
QString downloadSpeedLimit = QStringLiteral("1M");

ProgramProxy &programProxy()
{
    static ProgramProxy proxy;
    return proxy;
}
