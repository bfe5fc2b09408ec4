/*
 * Reads the packet of changes a desk sends for its flights list and extracts the keys of the
 * flights to delete. Two readers serve different needs: readFlightDelta is strict and refuses the
 * argument at the first malformed part, while deltaBranches only collects the branches a packet
 * names and skips what it cannot read. Both find fields by name, so the desk's column order does
 * not matter.
 */
#include "modules/flightdelta.h"

#include "calls/methodarguments.h"

#include "contract/canprogserv.h"
#include "wire/datapacket.h"

namespace appserver::modules::detail {

using calls::refuseArgumentType;
using storage::FlightKey;

namespace {

// Where the key fields sit in the packet, whatever order the desk declared them in.
struct KeyColumns {
    int branch, company, programme, flight, leg, takeOff;
};

using contract::FlightColumn;

int column(const QString& method, const wire::DataPacket& packet, FlightColumn key) {
    const QString name = contract::NameOf(key);
    const int index = packet.indexOf(name);
    // indexOf gives a negative index for a missing field; the return below relies on
    // refuseArgumentType not coming back.
    if (index < 0) {
        refuseArgumentType(method, 0,
                           QStringLiteral("o pacote de alterações não traz o campo %1").arg(name));
    }
    return index;
}

QString text(const QString& method, const wire::Variant& value) {
    if (value.type() != wire::Variant::Type::String) {
        refuseArgumentType(method, 0, QStringLiteral("um campo da chave do voo não é texto"));
    }
    return value.toString();
}

FlightKey keyOf(const QString& method, const KeyColumns& k, const QList<wire::Variant>& values) {
    // The take-off must arrive as a date and time, not as text in the desk's format, because it
    // goes into the key unparsed.
    const wire::Variant& takeOff = values.at(k.takeOff);
    if (takeOff.type() != wire::Variant::Type::DateTime) {
        refuseArgumentType(method, 0, QStringLiteral("a decolagem do voo não é data e hora"));
    }
    return {text(method, values.at(k.branch)),    text(method, values.at(k.company)),
            text(method, values.at(k.programme)), text(method, values.at(k.flight)),
            text(method, values.at(k.leg)),       takeOff.toDateTime()};
}

} // namespace

FlightDelta readFlightDelta(const QString& method, const wire::Variant& argument) {
    // The type is tested first, so toPacket is reached only for an argument that holds a packet.
    if (argument.type() != wire::Variant::Type::Packet || !argument.toPacket().delta) {
        refuseArgumentType(method, 0,
                           QStringLiteral("esperava um pacote de alterações, recebeu %1")
                               .arg(wire::Variant::TypeName(argument.type())));
    }
    const wire::DataPacket& packet = argument.toPacket();
    // The key fields are located before the rows are looked at, so a packet lacking one is refused
    // even when it has no rows.
    const KeyColumns k{column(method, packet, FlightColumn::CDFILIAL),
                       column(method, packet, FlightColumn::CDCIA),
                       column(method, packet, FlightColumn::NRPROGSERV),
                       column(method, packet, FlightColumn::NRVOO),
                       column(method, packet, FlightColumn::CDTRECHO),
                       column(method, packet, FlightColumn::DTDECOLVOO)};
    FlightDelta delta;
    for (const wire::PacketRow& row : packet.rows) {
        if (row.state != wire::RowState::Deleted) {
            // Other changes are counted, not refused here; the caller decides what they mean.
            ++delta.otherChanges;
            continue;
        }
        // The key positions come from the field list, so a shorter row of originals could be
        // indexed past its end: with the take-off at position 6, five values would not reach it.
        if (row.original.size() != packet.fields.size()) {
            refuseArgumentType(method, 0,
                               QStringLiteral("um voo excluído não traz seus valores originais"));
        }
        delta.deleted.append(keyOf(method, k, row.original));
    }
    return delta;
}

// The argument must already be known to hold a packet; the delta mark is not required.
QStringList deltaBranches(const wire::Variant& argument) {
    const wire::DataPacket& packet = argument.toPacket();
    const int branch = packet.indexOf(contract::NameOf(FlightColumn::CDFILIAL));
    QStringList branches;
    if (branch < 0) {
        return branches;
    }
    for (const wire::PacketRow& row : packet.rows) {
        // Both sets of values count: a row edited from branch "01" to "02" names both, so neither
        // goes unreported. Each branch is listed once, in the order first met.
        for (const QList<wire::Variant>* values : {&row.values, &row.original}) {
            if (branch < values->size() &&
                values->at(branch).type() == wire::Variant::Type::String &&
                !branches.contains(values->at(branch).toString())) {
                branches.append(values->at(branch).toString());
            }
        }
    }
    return branches;
}

} // namespace appserver::modules::detail
