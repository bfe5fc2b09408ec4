#pragma once
// The address a connected socket's peer connects from, as text without the port; an IPv4
// peer reaching an IPv6 socket reads as plain IPv4. Empty when the socket cannot tell.
// And whether that peer is still there.
#include <QString>

namespace appserver::network::detail {

QString peerAddressOf(qintptr socketDescriptor);

// Whether the peer has closed its end or the connection is broken (an end of stream or an
// error waits on the socket), without reading from it.
bool peerHasClosed(qintptr socketDescriptor);

} // namespace appserver::network::detail
