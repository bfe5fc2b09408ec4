#pragma once
// The client's local caches of server data. Whoever keeps such a copy (the host keeps the
// desk's branch and company tables) registers a refresher under a name; AtualizaLocalCache
// takes an array of names and refreshes those caches, the empty name meaning every cache.
// A refresher's failure passes out to the caller; an unknown name is an error.
// The host registers one cache, TABELAS_LOCAIS (host/localcacherefresh.h): so the empty
// name refreshes the desk's FILIAL, COMPANHIA and CIAFILI from the application server.
#include "wire/variant.h"

#include <functional>

namespace velmora {

void RegisterLocalCache(const QString& name, std::function<void()> refresh);
void UnregisterLocalCache(const QString& name);

void AtualizaLocalCache(const wire::Variant& names);

} // namespace velmora
