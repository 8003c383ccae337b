#include "shell/webaddress.h"

#include "services/settingsstore.h"

QString uiLanguageCode = QStringLiteral("EN");

QString makerWebHost()
{
    QString host = getSettingValue(QStringLiteral("WebHost"), QStringLiteral("https://www.tovanix.com"));
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

QString buildWebUrl(const QString &base, const QString &extra)
{
    return base + QStringLiteral("?id=pomarel") + extra + QStringLiteral("&Lang=") + uiLanguageCode.toUpper()
        + QStringLiteral("&Platform=Win");
}
