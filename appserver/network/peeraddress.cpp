/*
 * Asks the kernel about a connected socket's peer, by descriptor alone and without consuming
 * input.
 */
#include "network/peeraddress.h"

#include <QHostAddress>

#include <poll.h>
#include <sys/socket.h>

namespace appserver::network::detail {

QString peerAddressOf(qintptr socketDescriptor) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(static_cast<int>(socketDescriptor), reinterpret_cast<sockaddr*>(&storage),
                      &length) != 0) {
        return {};
    }
    const QHostAddress address(reinterpret_cast<const sockaddr*>(&storage));
    bool mapped = false;
    // The flag is also true for a plain IPv4 address, so both forms print as dotted IPv4 and other
    // addresses print as they are.
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4).toString() : address.toString();
}

bool peerHasClosed(qintptr socketDescriptor) {
    // POLLHUP and POLLERR are reported without being asked for; POLLRDHUP is not.
    pollfd state{static_cast<int>(socketDescriptor), POLLRDHUP, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

} // namespace appserver::network::detail
