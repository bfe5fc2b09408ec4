#pragma once
// The bare loopback ping-pong: a thread per connection on blocking POSIX sockets that
// answers every frame it reads with the same prepared reply bytes. Nothing decodes,
// nothing waits in an event loop: the floor a remote call is compared with.
#include <QByteArray>

namespace bench {

// Listens on 127.0.0.1, prints the "listening on" line and serves until killed.
int runPingPongPeer(const QByteArray& reply);

} // namespace bench
