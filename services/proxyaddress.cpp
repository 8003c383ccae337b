/*
 * Builds and checks proxy addresses. fromParts tests the parts in a fixed order, records the first
 * problem it meets, and forms url only when every test passes. isWellFormed checks a whole address
 * with any scheme against the same server pattern and port range.
 */
#include "services/proxyaddress.h"

#include <QRegularExpression>

namespace {
// Indexed by the protocol number, which fromParts bounds-checks before using it.
const char *const kSchemes[] = {"socks5://", "https://", "http://"};

// [user[:password]@]host, the host a name, an IPv4 address or [IPv6].
const QString kServerPattern = QStringLiteral("([^\\s/@:]+(:[^\\s/@]*)?@)?"
                                              "([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])");

bool isPortNumber(const QString &port)
{
    // Up to five digits, so "99999" passes here and is refused by the range check.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return digits.match(port).hasMatch();
}

bool isPortInRange(const QString &port)
{
    // Five digits never overflow an int; "0" and "70000" fall outside 1 to 65535.
    const int number = port.toInt();
    return number >= 1 && number <= 65535;
}
}

ProxyAddress ProxyAddress::fromParts(int protocol, const QString &server, const QString &port)
{
    static const QRegularExpression serverPattern(QStringLiteral("^") + kServerPattern + QStringLiteral("$"));
    ProxyAddress address;
    if (protocol < 0 || protocol > 2)
        address.problem = UnknownProtocol;
    else if (server.isEmpty())
        address.problem = MissingServer;
    else if (server.contains(QLatin1String("://")))
        address.problem = ServerHasScheme;
    else if (!serverPattern.match(server).hasMatch())
        address.problem = BadServer;
    else if (port.isEmpty())
        address.problem = MissingPort;
    else if (!isPortNumber(port))
        address.problem = PortNotNumber;
    else if (!isPortInRange(port))
        address.problem = PortOutOfRange;
    else
        address.url = QLatin1String(kSchemes[protocol]) + server + QLatin1Char(':') + port;
    return address;
}

bool ProxyAddress::isWellFormed(const QString &url)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://") + kServerPattern
                                            + QStringLiteral(":([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(url);
    return match.hasMatch() && isPortInRange(match.captured(4));
}
