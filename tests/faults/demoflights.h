#pragma once
// What a test asks the demo data for.
#include "wire/variant.h"

#include <QList>
#include <QString>

// Seeds the SQLite file with the demo data (13 flights per programme at most) and returns
// the arguments of GetVooProgServ for the pending programme with the most flights: its
// flight list is the largest answer there is. Empty when seeding or finding fails.
QList<wire::Variant> seededLargestFlightList(const QString& file);
