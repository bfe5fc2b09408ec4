#pragma once
// The address a connected socket's peer connects from, as text without the port; an IPv4
// peer reaching an IPv6 socket reads as plain IPv4. Empty when the socket cannot tell.
#include <QString>

namespace appserver {

QString peerAddressOf(qintptr socketDescriptor);

} // namespace appserver
