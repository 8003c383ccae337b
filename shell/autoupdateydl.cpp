#include "shell/autoupdateydl.h"

AutoUpdateYDL::AutoUpdateYDL(QObject *parent)
    : QObject(parent)
{
}

void AutoUpdateYDL::dailyCheck()
{
}
