#pragma once
// The benchmark databases: SQLite files filled by mac-appserver --seed-demo, in which the
// benchmarks find a big pending programme and add pending programmes of an exact size.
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
};

// The pending programme with the most flights.
Programme largestProgramme(const QString& sqliteFile);
// A pending copy of source holding its first `flights` flights and their classes; made
// once per file and size (numbers 99xxxxxxxx, which the demo data never uses).
Programme programmeWithFlights(const QString& sqliteFile, const Programme& source, int flights);
// The programme's first flight by take-off.
FlightRef firstFlight(const QString& sqliteFile, const Programme& programme);
// Flights in the whole file.
int flightCount(const QString& sqliteFile);

} // namespace bench
