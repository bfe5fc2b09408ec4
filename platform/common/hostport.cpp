/*
 * Splits the text at its last colon, so "[::1]:47300" gives host "::1" and port 47300, and refuses
 * a missing colon, an empty host or a port outside 0 to 65535.
 */
#include "common/hostport.h"

namespace common {

std::optional<HostPort> parseHostPort(const QString& text) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        return std::nullopt;
    }
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    bool isNumber = false;
    const uint port = text.mid(colon + 1).toUInt(&isNumber);
    if (host.isEmpty() || !isNumber || port > 65535) {
        return std::nullopt;
    }
    return HostPort{host, int(port)};
}

} // namespace common
