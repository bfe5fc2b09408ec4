#pragma once
// Big programme: from the flight list call to the flights grid filled, for programmes of
// 10 to 5,000 flights, against fetching the same rows in-process from the same SQLite
// file and decoding the same answer's packet locally.
#include <QString>

namespace bench {

void runProgrammeBench(const QString& sqliteFile);

} // namespace bench
