#pragma once
// Fills the database with demo data, replacing whatever it held: the demo catalog's
// branches, companies and airports, and for each company at each branch it serves a few
// pending programmes and one cancelled one, with up to maxFlights flights each (take-offs
// over the coming weeks, some at exactly midnight) and two to four classes per flight.
// The same maxFlights and day give the same data.
#include <QDate>
#include <QSqlDatabase>

namespace appserver::administration {

struct SeedSummary {
    int programmes = 0;
    int flights = 0;
};

SeedSummary seedDemo(QSqlDatabase& db, int maxFlights, const QDate& today);

} // namespace appserver::administration
