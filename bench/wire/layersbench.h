#pragma once
// The breakdown's server side layer by layer, in-process, in alternating rounds: the
// statement through Qt SQL (a prepared QSqlQuery, its bind, rows and QVariant values), the
// same statement as the store runs it now (hotread.h), the packet and the answer's frame,
// and the desk's decoding of that frame. Each is a median of its own; their sum is what
// the server and the desk spend on a breakdown besides the wire and the waits.
#include <QString>

namespace bench {

void runLayersBench(const QString& sqliteFile);

} // namespace bench
