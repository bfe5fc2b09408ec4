#pragma once
// The application server as the benchmarks run it: the real serving code (workers,
// sessions, codec, rdmCanProgServ) with the empty module added, on loopback.
#include <QString>

namespace bench {

// Prints the "listening on" line and serves until SIGTERM. `database` is a database URL
// (sqlite:FILE, postgresql://...) or, short for sqlite:FILE, a SQLite file's path; with
// workers 0, the server's own default for that database. With `metrics`, the calls are
// counted and /metrics served on a free loopback port.
int runServeMode(const QString& database, int workers, bool metrics = false);

} // namespace bench
