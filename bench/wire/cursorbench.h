#pragma once
// Cursor move in the flights grid: from the after-scroll to the breakdown grid filled,
// against the real server, compared with a bare ping-pong of the same bytes plus the same
// breakdown query run in-process on the same file. One line per database size, so the
// query's cost can be followed from a thousand to a million flights.
#include <QStringList>

namespace bench {

void runCursorBench(const QStringList& sqliteFiles);

} // namespace bench
