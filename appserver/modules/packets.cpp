#include "modules/packets.h"

#include "contract/canprogserv.h"

namespace appserver::modules {

namespace {

ds::PacketRow row(QList<ds::Variant> values) {
    ds::PacketRow r;
    r.values = std::move(values);
    return r;
}

} // namespace

ds::DataPacket programmePacket(const QList<ProgrammePeriod>& rows) {
    ds::DataPacket packet;
    packet.fields = contract::ProgrammeFields();
    for (const ProgrammePeriod& p : rows) {
        packet.rows.append(row({p.number, p.firstTakeOff, p.lastTakeOff}));
    }
    return packet;
}

ds::DataPacket flightPacket(QList<ds::PacketRow> rows) {
    return {contract::FlightFields(), std::move(rows)};
}

ds::DataPacket classPacket(const QList<ClassRow>& rows) {
    ds::DataPacket packet;
    packet.fields = contract::ClassFields();
    for (const ClassRow& c : rows) {
        packet.rows.append(row({c.travelClass, c.standBy, c.total}));
    }
    return packet;
}

} // namespace appserver::modules
