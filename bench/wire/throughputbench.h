#pragma once
// Server throughput: calls per second from 1, 16 and 64 bare clients, each sending its
// next call when the answer arrives, against the real server and against an echo server
// with the same thread model answering the same bytes, measured in alternating rounds.
#include <QString>

namespace bench {

void runThroughputBench(const QString& sqliteFile);

} // namespace bench
