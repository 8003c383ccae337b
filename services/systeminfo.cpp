/*
 * Obtains the platform's system description and logs it; isOldWindows uses it only for that log.
 */
#include "services/systeminfo.h"

#include "platform/osdescription.h"

#include <QDebug>

int getOSInfo(QString &info)
{
    info = osDescription();
    qDebug("\nOS Info:\n%s\n", info.toUtf8().constData());
    return 1;
}

bool isOldWindows()
{
    QString info;
    getOSInfo(info);
    return false;
}
