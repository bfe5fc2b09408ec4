/*
 * Queries the database after a crash and returns one text per fault found, so an empty list means
 * every check passed. consistencyFaults runs the engine's check, then the checks over whole
 * tables, then one check per job according to its kind, all adding to the same list. The job
 * checks compare the rows now present with the flights and class counts recorded in the job and
 * with the answer its desk received. changeApplied stands apart and tells whether a single job's
 * change is there.
 */
#include "storeconsistency.h"

#include "storage/boundquery.h"

#include <QSqlQuery>

namespace {

using appserver::storage::runBound;

// Gives the first column of the first row as a number, or -1 when there is no row, which cannot be
// mistaken for a count of zero.
qint64 scalar(QSqlDatabase& db, const QString& statement, const QVariantList& values = {}) {
    QSqlQuery query = runBound(db, statement, statement, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Begins with a space because it is appended to a SELECT. Its five placeholders must be bound in
// this order: branch, programme, flight, leg, take-off.
const QString flightKey =
    QStringLiteral(" WHERE CDFILIAL = ? AND NRPROGSERV = ? AND NRVOO = ? AND CDTRECHO = ?"
                   " AND DTDECOLVOO = ?");

void checkEngine(QSqlDatabase& db, QStringList& faults) {
    if (db.driverName() != QLatin1String("QSQLITE")) {
        return;
    }
    QSqlQuery integrity =
        runBound(db, QStringLiteral("integrity"), QStringLiteral("PRAGMA integrity_check"), {});
    // A sound database answers with the single row "ok"; otherwise each row describes a problem
    // and becomes a fault of its own.
    while (integrity.next()) {
        if (integrity.value(0).toString() != QLatin1String("ok")) {
            faults.append(QStringLiteral("integrity_check: ") + integrity.value(0).toString());
        }
    }
    QSqlQuery keys = runBound(db, QStringLiteral("foreign keys"),
                              QStringLiteral("PRAGMA foreign_key_check"), {});
    // No row means no broken reference. The first column names the table holding the orphan, and
    // one orphan is enough to report.
    if (keys.next()) {
        faults.append(QStringLiteral("foreign_key_check: linha órfã em ") +
                      keys.value(0).toString());
    }
}

void checkTables(QSqlDatabase& db, QStringList& faults) {
    // Counts programmes outside the two whole states: 'P' without a cancellation date and 'C' with
    // one. A 'P' with a date, for example, is a cancellation half applied.
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM PROGSERV WHERE NOT ("
                                  "(IDSITUACAO = 'P' AND DTCANCEL IS NULL) OR"
                                  " (IDSITUACAO = 'C' AND DTCANCEL IS NOT NULL))")) != 0) {
        faults.append(QStringLiteral("programação em estado misto"));
    }
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM SIGLACOMP S WHERE NOT EXISTS ("
                                  "SELECT 1 FROM VOOPROGSERV V WHERE V.CDFILIAL = S.CDFILIAL"
                                  " AND V.NRPROGSERV = S.NRPROGSERV AND V.NRVOO = S.NRVOO"
                                  " AND V.CDTRECHO = S.CDTRECHO"
                                  " AND V.DTDECOLVOO = S.DTDECOLVOO)")) != 0) {
        faults.append(QStringLiteral("classe sem vôo"));
    }
}

// How many audit records of the action the programme has.
qint64 auditRecords(QSqlDatabase& db, const Programme& p, const char* action) {
    // Counts every such record the programme has, whenever it was written, so the comparisons
    // below assume it had none before the workload.
    return scalar(db,
                  QStringLiteral("SELECT COUNT(*) FROM AUDITPROGSERV WHERE CDFILIAL = ? AND"
                                 " NRPROGSERV = ? AND IDACAO = ?"),
                  {p.branch, p.number, QString::fromLatin1(action)});
}

void checkDeletion(QSqlDatabase& db, const Job& job, QStringList& faults) {
    const Programme& p = job.programme;
    int flightsLeft = 0;
    bool classesWhole = true;
    for (const FlightRecord& flight : p.flights) {
        // The take-off is bound as the text read from the database, not as a parsed date, so it is
        // compared in its stored form.
        const QVariantList key{p.branch, p.number, flight.flight, flight.leg, flight.takeOff};
        const bool present =
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM VOOPROGSERV") + flightKey, key) == 1;
        const qint64 classes =
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM SIGLACOMP") + flightKey, key);
        flightsLeft += present ? 1 : 0;
        // A flight recorded with 3 classes must still have 3 if it is present and 0 if it is gone.
        // One mismatch marks the whole programme.
        classesWhole = classesWhole && classes == (present ? flight.classes : 0);
    }
    const QString which = p.branch + QLatin1Char('/') + p.number;
    // All or nothing: of 3 flights, 0 or 3 may remain, while 1 or 2 means the deletion was applied
    // in part.
    if (flightsLeft != 0 && flightsLeft != p.flights.size()) {
        faults.append(QStringLiteral("%1: exclusão parcial, restam %2 de %3 vôos")
                          .arg(which)
                          .arg(flightsLeft)
                          .arg(p.flights.size()));
    }
    if (!classesWhole) {
        faults.append(which + QStringLiteral(": classes não acompanham seus vôos"));
    }
    // With Answer::None neither this test nor the next applies: the server may have died before or
    // after committing, so both outcomes are accepted.
    if (job.answer == Job::Answer::Succeeded && flightsLeft != 0) {
        faults.append(which + QStringLiteral(": exclusão confirmada não persistiu"));
    }
    if (job.answer == Job::Answer::Refused && flightsLeft != p.flights.size()) {
        faults.append(which + QStringLiteral(": exclusão recusada mudou os vôos"));
    }
    // One 'E' record is due per missing flight, whatever the desk was told: 3 flights with none
    // left need 3 records, and an untouched programme needs 0.
    if (auditRecords(db, p, "E") != p.flights.size() - flightsLeft) {
        faults.append(which + QStringLiteral(": %1 vôos excluídos e %2 registros de auditoria")
                                  .arg(p.flights.size() - flightsLeft)
                                  .arg(auditRecords(db, p, "E")));
    }
}

void checkCancellation(QSqlDatabase& db, const Job& job, QStringList& faults) {
    const Programme& p = job.programme;
    QSqlQuery query = runBound(
        db, QStringLiteral("status"),
        QStringLiteral("SELECT IDSITUACAO FROM PROGSERV WHERE CDFILIAL = ? AND NRPROGSERV = ?"),
        {p.branch, p.number});
    // The missing row is tested first because the later branches read the status from it. The
    // chain reports at most one fault per cancellation.
    if (!query.next()) {
        faults.append(p.branch + QLatin1Char('/') + p.number + QStringLiteral(": sumiu"));
    } else if (job.answer == Job::Answer::Succeeded && query.value(0).toString() != "C") {
        faults.append(p.branch + QLatin1Char('/') + p.number +
                      QStringLiteral(": cancelamento confirmado não persistiu"));
    } else if (auditRecords(db, p, "C") != (query.value(0).toString() == "C" ? 1 : 0)) {
        // The record and the status must agree both ways: 'C' needs exactly one record, any other
        // status none. This also holds for jobs that got no answer.
        faults.append(p.branch + QLatin1Char('/') + p.number +
                      QStringLiteral(": situação %1 com %2 registros de cancelamento")
                          .arg(query.value(0).toString())
                          .arg(auditRecords(db, p, "C")));
    }
}

} // namespace

QStringList consistencyFaults(QSqlDatabase& db, const QList<Job>& jobs) {
    QStringList faults;
    checkEngine(db, faults);
    checkTables(db, faults);
    for (const Job& job : jobs) {
        if (job.kind == Job::Kind::DeleteFlights) {
            checkDeletion(db, job, faults);
        } else {
            checkCancellation(db, job, faults);
        }
    }
    return faults;
}

bool changeApplied(QSqlDatabase& db, const Job& job) {
    const Programme& p = job.programme;
    if (job.kind == Job::Kind::Cancel) {
        return scalar(db,
                      QStringLiteral("SELECT COUNT(*) FROM PROGSERV WHERE CDFILIAL = ? AND"
                                     " NRPROGSERV = ? AND IDSITUACAO = 'C'"),
                      {p.branch, p.number}) == 1;
    }
    // Counts all the programme's flights, not just those in the job, so a partial deletion gives
    // false. A programme that never had flights would give true.
    return scalar(db,
                  QStringLiteral("SELECT COUNT(*) FROM VOOPROGSERV WHERE CDFILIAL = ? AND"
                                 " NRPROGSERV = ?"),
                  {p.branch, p.number}) == 0;
}
