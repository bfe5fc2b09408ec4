#pragma once
// Memory: the desk's resident size with a 5,000-flight programme in its flights list, the
// server's resident size per open connection (hello done, idle), and the processor time
// the server takes in 10 s of silence after a call on each of those connections.
#include <QString>

namespace bench {

void runMemoryBench(const QString& sqliteFile);

} // namespace bench
