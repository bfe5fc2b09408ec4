#pragma once
// The operator's case: a key press after a silence (1, 10 and 100 ms) to what it changed
// in a desk window painted, the new breakdown included (the flights and breakdown grids on
// their data sources, drawn on the offscreen platform), while 64 other desks load the same
// server with breakdown calls; next to the same breakdown call from a desk connection
// without the window, and against the same-pass bare ping-pong of the same bytes after the
// same silence.
#include <QString>

namespace bench {

void runIdleBench(const QString& sqliteFile);

} // namespace bench
