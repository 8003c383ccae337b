#pragma once

#include <QString>

// The system proxy as the proxy detection reads it, taken from the
// environment: https_proxy, then http_proxy, then all_proxy (either case)
// gives ProxyServer with ProxyEnable 1; auto_proxy gives AutoConfigURL.
struct SystemProxySettings
{
    int proxyEnable = 0;
    QString proxyServer;
    QString autoConfigUrl;
};

SystemProxySettings readSystemProxySettings();
