#pragma once

#include <QString>

// A proxy address of the form scheme://[user[:password]@]host:port, formed
// from the parts the proxy page stores. Anything else is refused with the
// reason, so a half-formed address never reaches the store or a tool.
class ProxyAddress
{
public:
    enum Problem
    {
        NoProblem,
        UnknownProtocol,
        MissingServer,
        ServerHasScheme,
        BadServer,
        MissingPort,
        PortNotNumber,
        PortOutOfRange
    };

    // protocol: 0 SOCKS5, 1 HTTPS, 2 HTTP, the order of the page's list.
    static ProxyAddress fromParts(int protocol, const QString &server, const QString &port);
    // Whether url is exactly scheme://[user[:password]@]host:port.
    static bool isWellFormed(const QString &url);

    bool isValid() const { return problem == NoProblem; }

    Problem problem = NoProblem;
    QString url;    // empty unless valid
};
