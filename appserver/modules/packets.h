#pragma once
// The data packets the cancellation screen's lists take: their fields as the contract
// gives them (contract/canprogserv.h) and rows from the store.
#include "modules/programmestore.h"

#include "wire/datapacket.h"

namespace appserver::modules {

// NRPROGSERV, DTDECOLINI, DTDECOLFIN.
wire::DataPacket programmePacket(const QList<ProgrammePeriod>& rows);
// The store's rows, read in flightcolumns.h.
wire::DataPacket flightPacket(QList<wire::PacketRow> rows);
// SGCLASSE, QTPAXSBYCVS, QTTOTPAXCVS.
wire::DataPacket classPacket(const QList<ClassRow>& rows);

} // namespace appserver::modules
