#pragma once
// Where the store reads each of the flights list's columns (contract/canprogserv.h names
// them and gives their fields). The select list and the row read come from this table, so
// a column is added or moved in the contract and here, and the build refuses the one
// without the other.
#include "storage/hotread.h"

#include "wire/datapacket.h"

#include <QString>

namespace appserver::modules {

// "C.NMCIA, V.NRVOO, ...": the sources in column order.
QString flightSelectList();

// The query's current row, one value per column as its field's type holds it; texts are
// shared with the earlier rows' through `recent`.
wire::PacketRow readFlightRow(const storage::HotRead& query, wire::RecentTexts& recent);

} // namespace appserver::modules
