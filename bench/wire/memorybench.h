#pragma once
// Memory: the desk's resident size with a 5,000-flight programme in its flights list, and
// the server's resident size per open connection (hello done, idle).
#include <QString>

namespace bench {

void runMemoryBench(const QString& sqliteFile);

} // namespace bench
