/*
 * Prepares the calls, sends them over several connections and later reads back whatever answers
 * arrived. dealJobs turns programmes into jobs with a desk number; the constructor keeps the jobs
 * in one list and gives each desk indexes into it. send writes and collectAnswers reads in that
 * same index order, and this order is all that ties an answer to its job. So the calls go:
 * construct, send, then collectAnswers once the server is gone.
 */
#include "crashworkload.h"

#include "flightdeletion.h"
#include "methodanswer.h"
#include "storage/boundquery.h"

#include "wire/datapacket.h"

#include <QSqlQuery>

namespace {

// Must match the take-off text as stored: a text in another layout parses to an invalid QDateTime,
// and the deletion key would then name no flight.
const QString storedFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

wire::Variant deletionOf(const Programme& programme) {
    QList<QList<wire::Variant>> keys;
    for (const FlightRecord& flight : programme.flights) {
        keys.append({programme.branch, programme.company, programme.number, flight.flight,
                     flight.leg, QDateTime::fromString(flight.takeOff, storedFormat)});
    }
    return flightDeletionDelta(keys);
}

QList<DealtJob> dealJobs(const QList<Programme>& programmes, int desks, QRandomGenerator& random) {
    QList<DealtJob> dealt;
    for (const Programme& programme : programmes) {
        const int desk = int(random.bounded(desks));
        if (programme.flights.size() >= 2) {
            dealt.append({{Job::Kind::DeleteFlights, programme}, desk});
        }
        // The coin is tossed only for programmes with two or more flights, since the first test
        // short-circuits. The same seed deals the same jobs only for the same programme list.
        if (programme.flights.size() < 2 || random.bounded(2) == 0) {
            // The next desk wraps round: with 3 desks, a deletion on desk 2 puts the cancellation
            // on desk 0. With two desks or more, the two changes to one programme therefore travel
            // on different connections. desks must be at least 1 for the remainder.
            dealt.append({{Job::Kind::Cancel, programme}, (desk + 1) % desks});
        }
    }
    return dealt;
}

QList<Programme> pendingProgrammes(QSqlDatabase& db) {
    QSqlQuery query = appserver::storage::runBound(
        db, QStringLiteral("programmes"),
        QStringLiteral("SELECT P.CDFILIAL, P.CDCIA, P.NRPROGSERV, V.NRVOO, V.CDTRECHO,"
                       " V.DTDECOLVOO, (SELECT COUNT(*) FROM SIGLACOMP S"
                       "  WHERE S.CDFILIAL = V.CDFILIAL AND S.NRPROGSERV = V.NRPROGSERV"
                       "  AND S.NRVOO = V.NRVOO AND S.CDTRECHO = V.CDTRECHO"
                       "  AND S.DTDECOLVOO = V.DTDECOLVOO)"
                       " FROM PROGSERV P LEFT JOIN VOOPROGSERV V"
                       " ON V.CDFILIAL = P.CDFILIAL AND V.NRPROGSERV = P.NRPROGSERV"
                       " WHERE P.IDSITUACAO = 'P' ORDER BY P.CDFILIAL, P.NRPROGSERV"),
        {});
    QList<Programme> programmes;
    while (query.next()) {
        // A change of branch or number starts a new programme. This relies on the ORDER BY, which
        // keeps the rows of one programme together.
        if (programmes.isEmpty() || programmes.last().branch != query.value(0).toString() ||
            programmes.last().number != query.value(2).toString()) {
            programmes.append({query.value(0).toString(),
                               query.value(1).toString(),
                               query.value(2).toString(),
                               {}});
        }
        // A programme without flights comes out of the outer join as one row with nulls, and stays
        // in the list with no flights.
        if (!query.value(3).isNull()) {
            programmes.last().flights.append({query.value(3).toString(), query.value(4).toString(),
                                              query.value(5).toString(), query.value(6).toInt()});
        }
    }
    return programmes;
}

CrashWorkload::CrashWorkload(const QList<Programme>& programmes, int desks,
                             QRandomGenerator& random)
    : desks_(std::size_t(desks)) {
    for (const DealtJob& dealt : dealJobs(programmes, desks, random)) {
        desks_[std::size_t(dealt.desk)].jobs.append(int(jobs_.size()));
        jobs_.append(dealt.job);
    }
}

bool CrashWorkload::send(quint16 port) {
    // Every desk is connected and welcomed before the first call goes out, so a refused desk ends
    // the run with nothing sent.
    for (Desk& desk : desks_) {
        if (!desk.client->connectTo(port) || !desk.client->hello()) {
            return false;
        }
    }
    // No answer is read here; each desk's calls are written one after another and the answers wait
    // for collectAnswers.
    for (Desk& desk : desks_) {
        for (int index : desk.jobs) {
            const Job& job = jobs_.at(index);
            const Programme& p = job.programme;
            if (job.kind == Job::Kind::Cancel) {
                // Both kinds use the same method: three arguments cancel the programme, a single
                // delta deletes its flights.
                desk.client->sendCall(QStringLiteral("SetVooProgServ"),
                                      {p.branch, p.company, p.number});
            } else {
                desk.client->sendCall(QStringLiteral("SetVooProgServ"), {deletionOf(p)});
            }
        }
    }
    return true;
}

void CrashWorkload::collectAnswers() {
    for (Desk& desk : desks_) {
        for (int index : desk.jobs) {
            const std::optional<wire::Message> message = desk.client->receive(2000);
            if (!message) {
                // Answers come in call order, so after the first one missing this desk has no
                // more; its remaining jobs keep Answer::None.
                break;
            }
            const MethodAnswer answer = answerOf(message);
            jobs_[index].answer = answer.succeeded() ? Job::Answer::Succeeded
                                  : answer.refused() ? Job::Answer::Refused
                                                     : Job::Answer::None;
        }
        desk.client->close();
    }
}
