#pragma once
// Reads the change packet of the desk's flights list: the key of each deleted flight, as
// its original values give it. Throws CallRefused (EArgumentType) when the argument is no
// such packet.
#include "modules/programmestore.h"

#include "wire/variant.h"

namespace appserver::modules::detail {

struct FlightDelta {
    QList<storage::FlightKey> deleted;
    int otherChanges = 0; // inserted or modified rows
};

FlightDelta readFlightDelta(const QString& method, const wire::Variant& argument);

// Every CDFILIAL text a packet's rows hold, current and original, once each; none when
// the packet has no such field.
QStringList deltaBranches(const wire::Variant& argument);

} // namespace appserver::modules::detail
