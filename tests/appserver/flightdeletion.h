#pragma once
// A delta as a desk sends it to delete flights: the flight key fields by name, one deleted
// row per key (branch, company code, programme, flight, leg, take-off).
#include "wire/datapacket.h"

wire::DataPacket flightDeletionDelta(const QList<QList<wire::Variant>>& keys);
