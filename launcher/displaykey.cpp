#include "launcher/displaykey.h"

#include <QRegularExpression>

QString displayKey()
{
    QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    display.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
    if (display.isEmpty())
        return QStringLiteral("none");
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return display;
}
