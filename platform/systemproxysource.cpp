/*
 * Builds the proxy settings from environment variables, trying each name in lower case before
 * upper case.
 */
#include "platform/systemproxysource.h"

#include <QByteArray>

namespace {
QString environmentValue(const char *lowerName)
{
    QByteArray value = qgetenv(lowerName).trimmed();
    if (value.isEmpty())
        value = qgetenv(QByteArray(lowerName).toUpper().constData()).trimmed();
    return QString::fromLocal8Bit(value);
}
}

SystemProxySettings readSystemProxySettings()
{
    SystemProxySettings settings;
    // The first name with a non-empty value wins; when all are empty, proxyServer stays empty and
    // proxyEnable stays 0.
    for (const char *name : {"https_proxy", "http_proxy", "all_proxy"}) {
        settings.proxyServer = environmentValue(name);
        if (!settings.proxyServer.isEmpty())
            break;
    }
    settings.proxyEnable = settings.proxyServer.isEmpty() ? 0 : 1;
    settings.autoConfigUrl = environmentValue("auto_proxy");
    return settings;
}
