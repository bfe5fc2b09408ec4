#pragma once
// What a test asks the demo data for.
#include "wire/variant.h"

#include <QList>
#include <QString>

// The arguments of GetVooProgServ for the pending programme with the most flights in the
// SQLite file: its flight list is the largest answer there is. Empty when none is found.
QList<ds::Variant> largestFlightList(const QString& file);
