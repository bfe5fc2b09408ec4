#pragma once
// The work done before serving, or instead of it (RunMode), on a connection of its own: the
// schema, the demo data when asked, the export of master data to a desk's local database,
// or the audit trail printed on stdout, which only reads.
#include "administration/serversettings.h"

namespace appserver::administration {

// Throws StorageError when a step fails.
void prepareDatabase(const ServerSettings& settings);

} // namespace appserver::administration
