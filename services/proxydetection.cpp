#include "services/proxydetection.h"

#include "platform/systemproxysource.h"
#include "services/pactextfetcher.h"
#include "services/processvalues.h"

#include <QDebug>
#include <QRegularExpression>

namespace {
struct LoopbackPattern
{
    const char *pattern;
    const char *prefix;
    const char *scheme;
};

// Tried in this order; the dots match any character on purpose, and a rest
// that is then not a number passes to the next pattern.
const LoopbackPattern kPatterns[] = {
    {"SOCKS5 127.0.0.1:[0-9]{3,6}", "SOCKS5 127.0.0.1:", "socks5://"},
    {"SOCKS 127.0.0.1:[0-9]{3,6}", "SOCKS 127.0.0.1:", "socks://"},
    {"127.0.0.1:[0-9]{3,6}", "127.0.0.1:", ""},
};

QString proxyFromPattern(const QString &text, const LoopbackPattern &entry)
{
    const QRegularExpressionMatch match = QRegularExpression(QLatin1String(entry.pattern)).match(text);
    if (!match.hasMatch())
        return QString();
    const QString port = match.captured(0).remove(QLatin1String(entry.prefix)).trimmed();
    bool isNumber = false;
    port.toInt(&isNumber, 10);
    if (!isNumber)
        return QString();
    return QLatin1String(entry.scheme) + QStringLiteral("127.0.0.1:") + port;
}

bool isUsableManualServer(const SystemProxySettings &settings)
{
    return settings.proxyEnable == 1 && !settings.proxyServer.isEmpty()
           && settings.proxyServer.indexOf(QLatin1Char(':')) >= 2;
}
}

QString localProxyFromConfigText(const QString &text)
{
    for (const LoopbackPattern &entry : kPatterns) {
        const QString proxy = proxyFromPattern(text, entry);
        if (!proxy.isEmpty())
            return proxy;
    }
    return QString();
}

void parseLocalProxy(const QString &address)
{
    // The address itself counts too: a configuration server on 127.0.0.1
    // is the proxy program's own, on its proxy port.
    QString proxy = localProxyFromConfigText(PacTextFetcher::fetchOnce(address));
    if (proxy.isEmpty())
        proxy = localProxyFromConfigText(address);
    if (!proxy.isEmpty())
        programProxy().systemProxy = proxy;
}

void autoReadIEProxyConfig()
{
    QString &systemProxy = programProxy().systemProxy;
    systemProxy.clear();
    qDebug("...autoReadIEProxyConfig...");
    const SystemProxySettings settings = readSystemProxySettings();
    if (!settings.autoConfigUrl.isEmpty())
        parseLocalProxy(settings.autoConfigUrl);
    else if (isUsableManualServer(settings))
        systemProxy = settings.proxyServer;
    if (!systemProxy.isEmpty())
        qDebug("auto_read_proxy_ip_port = %s", redactProxyCredentials(systemProxy).toUtf8().constData());
}

QString redactProxyCredentials(const QString &text)
{
    // "scheme://user[:password]@" anywhere, or "user:password@" opening a word.
    // The last "@" before the host ends the credentials: typed passwords may hold one.
    static const QRegularExpression withScheme(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s]+@"));
    static const QRegularExpression bare(QStringLiteral("(^|[\\s=,;'\"])[^\\s:/@'\"]+:[^\\s/'\"]*@"));
    if (!text.contains(QLatin1Char('@')))
        return text;
    return QString(text).replace(withScheme, QStringLiteral("\\1***@")).replace(bare, QStringLiteral("\\1***@"));
}
