#pragma once
// BENCH.rdmVazio: a remote data module whose one method, Vazio, does nothing and returns
// the empty success array, so a call to it costs exactly the client, the wire, the codec
// and the server's dispatch.
#include "modules/moduleregistry.h"

namespace bench {

inline const QString kEmptyModule = QStringLiteral("BENCH.rdmVazio");
inline const QString kEmptyMethod = QStringLiteral("Vazio");

// The standard modules plus the empty one.
appserver::modules::ModuleRegistry benchModules();

} // namespace bench
