#pragma once
// MAC.rdmCacheLocal as both ends speak it: what a desk reads to refresh its local copy of
// the master data. The tables it names and their fields are common/localtables.h's.
namespace contract::localcache {

inline constexpr char ModuleName[] = "MAC.rdmCacheLocal";

// GetTabelaLocal(tableName): one argument, by value.
inline constexpr char TableMethod[] = "GetTabelaLocal";
inline constexpr int TableMethodArguments = 1;

} // namespace contract::localcache
