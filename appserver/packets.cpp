/*
 * Turns lists of row structures into the data packets of three queries: programmes, flights and
 * classes. Each function sets the packet's field list first and then appends one row per
 * structure, its values matched to the fields by position alone. An empty list gives a packet that
 * still describes its fields.
 */
#include "packets.h"

namespace appserver {

namespace {

using ds::FieldType;

ds::PacketRow row(QList<ds::Variant> values) {
    ds::PacketRow r;
    r.values = std::move(values);
    return r;
}

// Built on the first call and then shared; assigning it to a packet copies no elements, since
// QList shares its data until one side changes it.
const QList<ds::FieldDesc>& flightFields() {
    static const QList<ds::FieldDesc> fields{
        {"NMCIA", FieldType::String, 50},       {"NRVOO", FieldType::String, 5},
        {"CDBASEORI", FieldType::String, 4},    {"CDBASEDES", FieldType::String, 4},
        {"SGBASEDES", FieldType::String, 5},    {"SGBASEORI", FieldType::String, 5},
        {"DTDECOLVOO", FieldType::DateTime, 0}, {"VRPEROCUPACAO", FieldType::Float, 0},
        {"QTDIASPROD", FieldType::Float, 0},    {"CDFILIAL", FieldType::String, 4},
        {"SGCIA", FieldType::String, 5},        {"NRPROGSERV", FieldType::String, 10},
        {"CDCIA", FieldType::String, 4},        {"CDTRECHO", FieldType::String, 4},
    };
    return fields;
}

} // namespace

ds::DataPacket programmePacket(const QList<ProgrammePeriod>& rows) {
    ds::DataPacket packet;
    packet.fields = {{"NRPROGSERV", FieldType::String, 10},
                     {"DTDECOLINI", FieldType::DateTime, 0},
                     {"DTDECOLFIN", FieldType::DateTime, 0}};
    // Number, first and last take-off, in the order of the three fields above.
    for (const ProgrammePeriod& p : rows) {
        packet.rows.append(row({p.number, p.firstTakeOff, p.lastTakeOff}));
    }
    return packet;
}

ds::DataPacket flightPacket(const QList<FlightRow>& rows) {
    ds::DataPacket packet;
    packet.fields = flightFields();
    // The values must follow flightFields() exactly, and nothing checks it: the codes go origin
    // first, but the acronyms go destination first. Swapping two of the strings would compile and
    // put them under the wrong names.
    for (const FlightRow& f : rows) {
        packet.rows.append(
            row({f.companyName, f.flight, f.originCode, f.destinationCode, f.destinationAcronym,
                 f.originAcronym, f.takeOff, f.occupancy, f.productionDays, f.branch,
                 f.companyAcronym, f.programme, f.company, f.leg}));
    }
    return packet;
}

ds::DataPacket classPacket(const QList<ClassRow>& rows) {
    ds::DataPacket packet;
    packet.fields = {{"SGCLASSE", FieldType::String, 5},
                     {"QTPAXSBYCVS", FieldType::Float, 0},
                     {"QTTOTPAXCVS", FieldType::Float, 0}};
    // Stand-by comes before the total, as in the field list; swapped, both would still fit, being
    // numbers alike.
    for (const ClassRow& c : rows) {
        packet.rows.append(row({c.travelClass, c.standBy, c.total}));
    }
    return packet;
}

} // namespace appserver
