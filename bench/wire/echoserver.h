#pragma once
// An echo server with the application server's thread model: the main thread accepts and
// hands each socket to the worker thread with the fewest connections, whose poll loop
// reads the frames and answers each with the prepared reply bytes (plain TCP, as measured). What is
// left between it and the real server is the codec, the dispatch and the method: the part the
// throughput ratio measures.
#include <QByteArray>

namespace bench {

// Listens on 127.0.0.1, prints the "listening on" line and serves until SIGTERM.
int runEchoServer(const QByteArray& reply, int workers);

} // namespace bench
