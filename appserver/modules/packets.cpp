#include "modules/packets.h"

#include "modules/flightcolumns.h"

namespace appserver::modules {

namespace {

using ds::FieldType;

ds::PacketRow row(QList<ds::Variant> values) {
    ds::PacketRow r;
    r.values = std::move(values);
    return r;
}

} // namespace

ds::DataPacket programmePacket(const QList<ProgrammePeriod>& rows) {
    ds::DataPacket packet;
    packet.fields = {{"NRPROGSERV", FieldType::String, 10},
                     {"DTDECOLINI", FieldType::DateTime, 0},
                     {"DTDECOLFIN", FieldType::DateTime, 0}};
    for (const ProgrammePeriod& p : rows) {
        packet.rows.append(row({p.number, p.firstTakeOff, p.lastTakeOff}));
    }
    return packet;
}

ds::DataPacket flightPacket(QList<ds::PacketRow> rows) {
    return {flightFields(), std::move(rows)};
}

ds::DataPacket classPacket(const QList<ClassRow>& rows) {
    ds::DataPacket packet;
    packet.fields = {{"SGCLASSE", FieldType::String, 5},
                     {"QTPAXSBYCVS", FieldType::Float, 0},
                     {"QTTOTPAXCVS", FieldType::Float, 0}};
    for (const ClassRow& c : rows) {
        packet.rows.append(row({c.travelClass, c.standBy, c.total}));
    }
    return packet;
}

} // namespace appserver::modules
