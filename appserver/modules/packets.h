#pragma once
// The data packets the cancellation screen's lists take: their fields (names, types,
// sizes as the desk declares them) and rows from the store.
#include "modules/programmestore.h"

#include "wire/datapacket.h"

namespace appserver::modules {

// NRPROGSERV, DTDECOLINI, DTDECOLFIN.
ds::DataPacket programmePacket(const QList<ProgrammePeriod>& rows);
// The fields of the flights list (flightcolumns.h) and the store's rows.
ds::DataPacket flightPacket(QList<ds::PacketRow> rows);
// SGCLASSE, QTPAXSBYCVS, QTTOTPAXCVS.
ds::DataPacket classPacket(const QList<ClassRow>& rows);

} // namespace appserver::modules
