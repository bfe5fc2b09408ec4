/*
 * Empties the server's tables and refills them with the demo catalog and generated programmes, all
 * inside one transaction. seedDemo() clears first, then prepares the inserts, writes the catalog
 * and lets Generator add programmes, flights and classes, parents before the rows that refer to
 * them. The random values come from one generator with a fixed seed, so adding, removing or moving
 * a draw changes the data that follows it.
 */
#include "administration/demoseed.h"

#include "administration/democatalog.h"
#include "storage/boundquery.h"
#include "storage/storeddatetime.h"
#include "storage/transaction.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace appserver::administration {

using storage::BoundStatement;
using storage::runBound;
using storage::toStored;
using storage::Transaction;

namespace {

// With the cancelled one, five programmes for each company at each branch it serves; the catalog's
// 30 links give 150 programmes.
constexpr int pendingPerCompany = 4;

// The inserts, set up once and run again for each row. Values are bound by position, so the lists
// passed to run() must follow the column order written here.
struct Statements {
    explicit Statements(QSqlDatabase& db)
        : branch(db, QStringLiteral("gravar filial"),
                 QStringLiteral("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?)")),
          company(db, QStringLiteral("gravar companhia"),
                  QStringLiteral("INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES (?, ?, ?)")),
          link(db, QStringLiteral("gravar companhia da filial"),
               QStringLiteral("INSERT INTO CIAFILI (CDCIA, CDFILIAL) VALUES (?, ?)")),
          base(db, QStringLiteral("gravar base"),
               QStringLiteral("INSERT INTO BASE (CDBASE, SGBASE, NMBASE) VALUES (?, ?, ?)")),
          programme(db, QStringLiteral("gravar programação"),
                    QStringLiteral("INSERT INTO PROGSERV (CDFILIAL, NRPROGSERV, CDCIA, DTDECOLINI,"
                                   " DTDECOLFIN, IDSITUACAO, DTCANCEL)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?)")),
          flight(db, QStringLiteral("gravar voo"),
                 QStringLiteral("INSERT INTO VOOPROGSERV (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO,"
                                " DTDECOLVOO, CDBASEORI, CDBASEDES, VRPEROCUPACAO, QTDIASPROD)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          travelClass(db, QStringLiteral("gravar classe"),
                      QStringLiteral("INSERT INTO SIGLACOMP (CDFILIAL, NRPROGSERV, NRVOO, CDTRECHO,"
                                     " DTDECOLVOO, SGCLASSE, QTPAXSBYCVS, QTTOTPAXCVS)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")) {}

    BoundStatement branch, company, link, base, programme, flight, travelClass;
};

// Rows that refer to others go before the rows they refer to: classes, flights, programmes, links,
// and then the master tables. The audit trail is emptied as well.
void clearTables(QSqlDatabase& db) {
    for (const char* table : {"AUDITPROGSERV", "SIGLACOMP", "VOOPROGSERV", "PROGSERV", "CIAFILI",
                              "BASE", "COMPANHIA", "FILIAL"}) {
        // A table name cannot be a bound parameter, so it is put into the text; the names come
        // from the fixed list above.
        runBound(db, QStringLiteral("limpar %1").arg(QLatin1String(table)),
                 QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), {});
    }
}

void writeCatalog(Statements& s) {
    for (const demo::Base& b : demo::bases()) {
        s.base.run({b.code, b.acronym, b.name});
    }
    for (const demo::Branch& b : demo::branches()) {
        s.branch.run({b.code, b.name});
    }
    for (const demo::Company& c : demo::companies()) {
        s.company.run({c.code, c.acronym, c.name});
        // The branches are already written by now, so a link finds both its company and its
        // branch.
        for (const QString& branch : c.branches) {
            s.link.run({c.code, branch});
        }
    }
}

// Cabin layouts from the smallest to the widest: economy only is never offered, so every
// flight has two to four classes.
QStringList classesOf(int count) {
    static const QList<QStringList> layouts{{"C", "Y"}, {"C", "W", "Y"}, {"F", "C", "W", "Y"}};
    // Takes a count from 2 to 4, giving index 0 to 2; any other count would fall outside the list.
    return layouts[count - 2];
}

// A route flown every day of a programme: one flight number, leg, destination, take-off
// time and cabin layout.
struct Route {
    QString flight;
    QString leg;
    QString destination;
    QTime takeOff;
    QStringList classes;
};

class Generator {
public:
    // The seed is a constant and the day comes from the caller, so no clock is read here.
    Generator(Statements& s, int maxFlights, const QDate& today)
        : s_(s), maxFlights_(maxFlights), today_(today), random_(20240611u) {}

    SeedSummary run() {
        for (const demo::Branch& branch : demo::branches()) {
            // Numbering restarts at each branch and runs on across its companies: GRU1 has six
            // companies and so gets numbers 1 to 30.
            int sequence = 0;
            for (const demo::Company& company : demo::companies()) {
                if (!company.branches.contains(branch.code)) {
                    continue;
                }
                for (int i = 0; i <= pendingPerCompany; ++i) {
                    // The last round, i = 4, writes the cancelled programme, after the four
                    // pending ones.
                    const bool cancelled = i == pendingPerCompany;
                    programme(branch, company, ++sequence, cancelled);
                }
            }
        }
        return summary_;
    }

private:
    void programme(const demo::Branch& branch, const demo::Company& company, int sequence,
                   bool cancelled) {
        // Padded with zeros to ten digits: 7 becomes 0000000007.
        const QString number = QStringLiteral("%1").arg(sequence, 10, 10, QLatin1Char('0'));
        // The upper bound of bounded() is exclusive, hence the + 1. A maxFlights of zero or less
        // gives programmes without flights.
        const int flights = maxFlights_ > 0 ? int(random_.bounded(1, maxFlights_ + 1)) : 0;
        // At most six routes, and no more than there are flights. At least one is drawn even
        // without flights, which keeps the divisions by routes.size() valid.
        const QList<Route> routes = routesFrom(branch, std::max(1, std::min(flights, 6)));
        // Rounds up, so that a last, partly filled day counts: 20 flights on 6 routes take 25 / 6
        // = 4 days. Without flights the programme lasts 2 to 14 days.
        const int days = flights > 0 ? (flights + int(routes.size()) - 1) / int(routes.size())
                                     : int(random_.bounded(2, 15));
        const QDate first = today_.addDays(random_.bounded(0, 21));
        // The first day counts as one of the days, so 4 days end 3 days after the first.
        const QDate last = first.addDays(days - 1);
        // A cancelled programme is dated today at 09:00; a pending one stores a null in DTCANCEL.
        s_.programme.run({branch.code, number, company.code, toStored(first.startOfDay()),
                          toStored(last.startOfDay()), cancelled ? "C" : "P",
                          cancelled ? QVariant(toStored(QDateTime(today_, QTime(9, 0))))
                                    : QVariant(QMetaType::fromType<QString>())});
        ++summary_.programmes;
        for (int f = 0; f < flights; ++f) {
            // The remainder picks the route and the quotient the day, so a route flies at most
            // once a day. Of 20 flights on 6 routes, f = 19 takes route 1 on day 3, which is the
            // last day.
            const Route& route = routes[f % routes.size()];
            flight(branch, number, route, first.addDays(f / routes.size()));
        }
    }

    QList<Route> routesFrom(const demo::Branch& branch, int count) {
        const QList<demo::Base>& bases = demo::bases();
        // Numbers start between 1000 and 8999 and at most five are added, so they keep four digits
        // and differ within a programme.
        const int firstNumber = int(random_.bounded(1000, 9000));
        QList<Route> routes;
        for (int r = 0; r < count; ++r) {
            Route route;
            route.flight = QString::number(firstNumber + r);
            route.leg = QStringLiteral("%1").arg(random_.bounded(1, 4), 2, 10, QLatin1Char('0'));
            // Drawn again until the destination is not the airport the flight leaves from.
            do {
                route.destination = bases[random_.bounded(int(bases.size()))].code;
            } while (route.destination == branch.baseCode);
            // About one route in eight leaves at exactly midnight, which the desk shows as
            // a date alone; the rest on five-minute marks.
            route.takeOff = random_.bounded(8) == 0
                                ? QTime(0, 0)
                                : QTime(random_.bounded(5, 24), random_.bounded(12) * 5);
            route.classes = classesOf(int(random_.bounded(2, 5)));
            routes.append(route);
        }
        return routes;
    }

    void flight(const demo::Branch& branch, const QString& number, const Route& route,
                const QDate& day) {
        // The same text goes into the flight and its classes, whose rows repeat the flight's key
        // columns.
        const QString takeOff = toStored(QDateTime(day, route.takeOff));
        // From 50.0 to 98.9 per cent, in steps of a tenth.
        const double occupancy = 50 + random_.bounded(490) / 10.0;
        // One flight in three, on average, has two production days.
        const double productionDays = random_.bounded(3) == 0 ? 2 : 1;
        s_.flight.run({branch.code, number, route.flight, route.leg, takeOff, branch.baseCode,
                       route.destination, occupancy, productionDays});
        ++summary_.flights;
        for (const QString& c : route.classes) {
            // Economy has 150 seats, W has 40, and C and F have 16. The cast cuts the fraction: at
            // 75.5 per cent, 150 seats give 113 passengers and 16 give 12.
            const int seats = c == QLatin1String("Y") ? 150 : (c == QLatin1String("W") ? 40 : 16);
            s_.travelClass.run({branch.code, number, route.flight, route.leg, takeOff, c,
                                int(random_.bounded(6)), int(seats * occupancy / 100)});
        }
    }

    // Held by reference, so the statements must outlive the generator.
    Statements& s_;
    int maxFlights_;
    QDate today_;
    QRandomGenerator random_;
    SeedSummary summary_;
};

} // namespace

SeedSummary seedDemo(QSqlDatabase& db, int maxFlights, const QDate& today) {
    Transaction transaction(db);
    clearTables(db);
    Statements statements(db);
    writeCatalog(statements);
    const SeedSummary summary = Generator(statements, maxFlights, today).run();
    // Reached only once the catalog and all programmes are written.
    transaction.commit();
    return summary;
}

} // namespace appserver::administration
