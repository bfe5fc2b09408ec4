/*
 * Turns rows from the store into data packets by joining the contract's field list with the values
 * of each row. Values carry no field name, so their order in a row must be the order of the
 * contract's fields.
 */
#include "modules/packets.h"

#include "contract/canprogserv.h"

namespace appserver::modules {

namespace {

wire::PacketRow row(QList<wire::Variant> values) {
    wire::PacketRow r;
    r.values = std::move(values);
    return r;
}

} // namespace

wire::DataPacket programmePacket(const QList<ProgrammePeriod>& rows) {
    wire::DataPacket packet;
    packet.fields = contract::ProgrammeFields();
    for (const ProgrammePeriod& p : rows) {
        packet.rows.append(row({p.number, p.firstTakeOff, p.lastTakeOff}));
    }
    return packet;
}

// These rows already hold wire values, so the list is moved in whole instead of being rebuilt.
wire::DataPacket flightPacket(QList<wire::PacketRow> rows) {
    return {contract::FlightFields(), std::move(rows)};
}

wire::DataPacket classPacket(const QList<ClassRow>& rows) {
    wire::DataPacket packet;
    packet.fields = contract::ClassFields();
    for (const ClassRow& c : rows) {
        packet.rows.append(row({c.travelClass, c.standBy, c.total}));
    }
    return packet;
}

} // namespace appserver::modules
