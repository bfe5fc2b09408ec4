#pragma once
// The benchmark databases, filled by mac-appserver --seed-demo, in which the benchmarks
// find a big pending programme and add pending programmes of an exact size. A database is
// named by its URL (sqlite:FILE, postgresql://...) or by a SQLite file's path.
#include "storage/databaseconnection.h"

#include <QString>

namespace bench {

struct Programme {
    QString branch;
    QString company;
    QString number;
    int flights = 0;
};

// A flight as the desk names it in a breakdown call, the take-off in dd/MM/yyyy HH:mm:ss
// (the date alone at exactly midnight).
struct FlightRef {
    QString flight;
    QString leg;
    QString takeOff;
    QString storedTakeOff; // as the database holds it and the server binds it
};

// The database an argument names; std::runtime_error when it names none.
appserver::storage::DatabaseUrl databaseOf(const QString& argument);

// The pending programme with the most flights.
Programme largestProgramme(const QString& database);
// A pending copy of source holding its first `flights` flights and their classes; made
// once per file and size (numbers 99xxxxxxxx, which the demo data never uses).
Programme programmeWithFlights(const QString& database, const Programme& source, int flights);
// The programme's first flight by take-off.
FlightRef firstFlight(const QString& database, const Programme& programme);
// Flights in the whole file.
int flightCount(const QString& database);

} // namespace bench
