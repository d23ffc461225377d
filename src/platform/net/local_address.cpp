/*
 * Walks every interface that is up and running, skipping loopbacks, and returns as soon as it
 * meets an IPv4 address.
 */
#include "platform/net/local_address.h"

#include <QNetworkInterface>

QString LocalIpAddress()
{
    QString ipv6;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // An IPv4 address ends the search even after an IPv6 one was kept.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol)
                return ip.toString();
            // Link-local IPv6 addresses are skipped; only the first usable one is kept as the
            // fallback.
            if (ipv6.isEmpty() && ip.protocol() == QAbstractSocket::IPv6Protocol && !ip.isLinkLocal())
                ipv6 = ip.toString();
        }
    }
    return ipv6.isEmpty() ? QStringLiteral("127.0.0.1") : ipv6;
}
