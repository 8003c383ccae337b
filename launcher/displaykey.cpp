/*
 * Builds the key from a display name: ":0.1" loses ".1", then ":" becomes "_", giving "_0"; an
 * empty name gives "none".
 */
#include "launcher/displaykey.h"

#include <QRegularExpression>

QString displayKey()
{
    return displayKeyOf(QString::fromLocal8Bit(qgetenv("DISPLAY")));
}

QString displayKeyOf(const QString &display)
{
    QString key = display;
    key.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
    if (key.isEmpty())
        return QStringLiteral("none");
    key.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return key;
}
