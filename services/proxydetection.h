#pragma once

#include <QString>

// Recomputes programProxy().systemProxy from the system proxy settings: the
// automatic configuration when one is set (only loopback proxies found in its
// text count), else the enabled manual server, else empty.
void autoReadIEProxyConfig();

// Sets programProxy().systemProxy from the configuration text at address when
// one of its loopback patterns yields a port, else from the address itself
// when it names a server on 127.0.0.1 with a port; leaves it unchanged otherwise.
void parseLocalProxy(const QString &address);

// The loopback proxy named in a configuration text: "socks5://127.0.0.1:p",
// "socks://127.0.0.1:p" or "127.0.0.1:p"; empty when there is none.
QString localProxyFromConfigText(const QString &text);

// text with the user name and password of every "scheme://user:pass@" taken
// out, for the log and messages.
QString redactProxyCredentials(const QString &text);
