#pragma once
// Call overhead: the empty late-bound call with a by-reference argument, through the
// desk's connection and the real server, against a bare loopback ping-pong of the same
// request and reply bytes.
#include <QString>

namespace bench {

void runCallBench(const QString& sqliteFile);

} // namespace bench
