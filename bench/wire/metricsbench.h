#pragma once
// What counting the calls costs: the empty call against a server with metrics on, against
// the same server with them off as the floor, in alternating rounds.
#include <QString>

namespace bench {

void runMetricsBench(const QString& sqliteFile);

} // namespace bench
