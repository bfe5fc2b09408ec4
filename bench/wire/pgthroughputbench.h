#pragma once
// Server throughput on PostgreSQL: the breakdown call against pgbench running the same
// SELECT with the same values, and the empty call against the echo server, at 1, 16 and
// 64 clients in alternating rounds. The server keeps its 4 workers (4 database
// connections) while pgbench opens one connection per client, so the breakdown is also
// measured at 16 clients against a server with 16 workers: the gap between the two lines
// is the thread model's share.
#include <QString>

namespace bench {

// postgresUrl: postgresql://user@host:port/db, seeded by mac-appserver --seed-demo.
void runPgThroughputBench(const QString& postgresUrl);

} // namespace bench
