#pragma once
// The application server as the benchmarks run it: the real serving code (workers,
// sessions, codec, rdmCanProgServ) with the empty module added, on loopback.
#include <QString>

namespace bench {

// Prints the "listening on" line and serves until SIGTERM.
int runServeMode(const QString& sqliteFile, int workers);

} // namespace bench
