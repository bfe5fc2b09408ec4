#pragma once
// The flights list's columns, each named once: the field the desk's list declares and the
// expression the store reads it from. The select list, the row read and the packet's
// fields all come from this table, so a column is added or moved in one line.
#include "storage/hotread.h"

#include "wire/datapacket.h"

#include <QList>
#include <QString>

namespace appserver::modules {

struct FlightColumn {
    ds::FieldDesc field;
    QString source; // over VOOPROGSERV V, PROGSERV P, COMPANHIA C, BASE BO (origin), BD
};

const QList<FlightColumn>& flightColumns();

// "C.NMCIA, V.NRVOO, ...": the sources in column order.
QString flightSelectList();

QList<ds::FieldDesc> flightFields();

// The query's current row, one value per column as its field's type holds it; texts are
// shared with the earlier rows' through `recent`.
ds::PacketRow readFlightRow(const storage::HotRead& query, ds::RecentTexts& recent);

} // namespace appserver::modules
