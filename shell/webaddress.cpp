/*
 * Reads the maker's host addresses from settings, falling back to built-in defaults and trimming
 * trailing slashes, and builds web addresses from a base by appending fixed query fields and the
 * upper-cased interface language.
 */
#include "shell/webaddress.h"

#include "services/settingsstore.h"

QString uiLanguageCode = QStringLiteral("EN");

namespace {
QString hostSetting(const QString &key, const QString &defaultHost)
{
    QString host = getSettingValue(key, defaultHost);
    // A loop rather than one chop, so "x//" also ends as "x" and callers can append "/path"
    // without doubling the slash.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}
}

QString makerWebHost()
{
    return hostSetting(QStringLiteral("WebHost"), QStringLiteral("https://www.tovanix.com"));
}

QString makerUpdateHost()
{
    return hostSetting(QStringLiteral("UpdateHost"), QStringLiteral("https://www.tovanix.com"));
}

QString makerToolHost()
{
    return hostSetting(QStringLiteral("ToolHost"), QStringLiteral("https://tools.tovanix.com"));
}

QString buildWebUrl(const QString &base, const QString &extra)
{
    return base + QStringLiteral("?id=pomarel") + extra + QStringLiteral("&Lang=") + uiLanguageCode.toUpper()
        + QStringLiteral("&Platform=Win");
}
