/*
 * Runs the SQL behind the programme, flight and class lists, and behind cancelling a programme and
 * deleting flights, on the one connection the store holds. Flights and classes go through
 * runPrepared, which keeps a statement per SQL text in prepared_; the other statements go through
 * runBound. Both write methods open a Transaction, change rows under a test for pending status,
 * write audit records on the same connection, commit through commitForDesk and then log the
 * records. Placeholders are positional, so value lists must follow the order in the SQL.
 */
#include "modules/programmestore.h"

#include "modules/flightcolumns.h"
#include "storage/boundquery.h"
#include "storage/storageerror.h"
#include "storage/storeddatetime.h"
#include "storage/transaction.h"

namespace appserver::modules {

using storage::AuditAction;
using storage::AuditRecord;
using storage::DeskOrigin;
using storage::FlightKey;
using storage::fromStored;
using storage::HotRead;
using storage::logAuditRecord;
using storage::runBound;
using storage::StorageError;
using storage::toStored;
using storage::Transaction;
using storage::writeAuditRecord;

namespace {

// Ends inside the WHERE clause and without an ORDER BY, because pendingProgrammes may add one more
// condition before it appends orderPeriods.
const QString selectPeriods =
    QStringLiteral("SELECT P.NRPROGSERV, P.DTDECOLINI, P.DTDECOLFIN"
                   " FROM PROGSERV P JOIN COMPANHIA C ON C.CDCIA = P.CDCIA"
                   " WHERE P.CDFILIAL = ? AND C.SGCIA = ? AND P.IDSITUACAO = 'P'");
const QString orderPeriods = QStringLiteral(" ORDER BY P.NRPROGSERV");

const QString selectFlights =
    QStringLiteral("SELECT ") + flightSelectList() +
    QStringLiteral(" FROM VOOPROGSERV V"
                   " JOIN PROGSERV P ON P.CDFILIAL = V.CDFILIAL AND P.NRPROGSERV = V.NRPROGSERV"
                   " JOIN COMPANHIA C ON C.CDCIA = P.CDCIA"
                   " JOIN BASE BO ON BO.CDBASE = V.CDBASEORI"
                   " JOIN BASE BD ON BD.CDBASE = V.CDBASEDES"
                   " WHERE V.CDFILIAL = ? AND V.NRPROGSERV = ? AND P.IDSITUACAO = 'P'"
                   " ORDER BY V.DTDECOLVOO, V.NRVOO, V.CDTRECHO");

// Both class statements share this text and differ in the take-off test alone. That test stands
// last, so its one or two values come at the end of the value list, after branch, company,
// programme, flight and leg.
QString selectClassesWhere(const QString& takeOffTest) {
    return QStringLiteral("SELECT S.SGCLASSE, S.QTPAXSBYCVS, S.QTTOTPAXCVS"
                          " FROM SIGLACOMP S"
                          " JOIN PROGSERV P ON P.CDFILIAL = S.CDFILIAL"
                          " AND P.NRPROGSERV = S.NRPROGSERV"
                          " WHERE S.CDFILIAL = ? AND P.CDCIA = ? AND S.NRPROGSERV = ?"
                          " AND S.NRVOO = ? AND S.CDTRECHO = ? AND S.DTDECOLVOO ") +
           takeOffTest + QStringLiteral(" ORDER BY S.SGCLASSE");
}

const QString selectClasses = selectClassesWhere(QStringLiteral("BETWEEN ? AND ?"));
// The same for a take-off shown to the second, the usual case: the key's index then gives
// the rows in class order, with no sort.
const QString selectClassesAt = selectClassesWhere(QStringLiteral("= ?"));

// The status test sits in the UPDATE itself: when two cancellations race, the engine
// lets one change the row and the other then finds it no longer pending.
const QString cancelPending =
    QStringLiteral("UPDATE PROGSERV SET IDSITUACAO = 'C', DTCANCEL = ?"
                   " WHERE CDFILIAL = ? AND CDCIA = ? AND NRPROGSERV = ? AND IDSITUACAO = 'P'");

// Has no status test, unlike the updates: cancel runs it after its UPDATE matched nothing, to tell
// a programme that is no longer pending from one that does not exist.
const QString selectStatus = QStringLiteral(
    "SELECT IDSITUACAO FROM PROGSERV WHERE CDFILIAL = ? AND CDCIA = ? AND NRPROGSERV = ?");

// Takes the programme row's write lock while checking it is pending, so a concurrent
// cancellation waits for the deletion or the deletion sees it cancelled.
const QString lockPending =
    QStringLiteral("UPDATE PROGSERV SET IDSITUACAO = IDSITUACAO"
                   " WHERE CDFILIAL = ? AND CDCIA = ? AND NRPROGSERV = ? AND IDSITUACAO = 'P'");

// Shared by the deletes from SIGLACOMP and VOOPROGSERV. The company is not part of it; lockPending
// has matched the programme to its company before either delete runs.
const QString flightWhere = QStringLiteral(
    " WHERE CDFILIAL = ? AND NRPROGSERV = ? AND NRVOO = ? AND CDTRECHO = ? AND DTDECOLVOO = ?");

// Gives the values in the placeholder order of flightWhere; a change to one needs the same change
// in the other.
QVariantList flightValues(const FlightKey& flight) {
    return {flight.branch, flight.programme, flight.flight, flight.leg, toStored(flight.takeOff)};
}

} // namespace

ProgrammeStore::ProgrammeStore(QSqlDatabase db, std::function<bool()> deskGone)
    : db_(std::move(db)), deskGone_(std::move(deskGone)) {}

// Has to be the last database step of a write. Throwing here skips the commit, and the caller's
// transaction is undone as the exception leaves its scope. Without a deskGone_ function the commit
// goes straight ahead.
void ProgrammeStore::commitForDesk(Transaction& transaction) {
    if (deskGone_ && deskGone_()) {
        throw StorageError(QStringLiteral("confirmar a transação: a estação não espera mais a "
                                          "resposta; transação desfeita"));
    }
    transaction.commit();
}

const QString& ProgrammeStore::flightsStatement() {
    return selectFlights;
}

const QString& ProgrammeStore::classesStatement() {
    return selectClassesAt;
}

const QStringList& ProgrammeStore::tables() {
    static const QStringList names{QStringLiteral("PROGSERV"),    QStringLiteral("COMPANHIA"),
                                   QStringLiteral("VOOPROGSERV"), QStringLiteral("BASE"),
                                   QStringLiteral("SIGLACOMP"),   QStringLiteral("AUDITPROGSERV")};
    return names;
}

// The SQL text is the key, so selectClasses and selectClassesAt are held as two statements. The
// returned reference points into prepared_; a std::map keeps its elements in place when others are
// added, so it holds until that entry is erased.
HotRead& ProgrammeStore::runPrepared(const QString& step, const QString& statement,
                                     const QVariantList& values) {
    auto found = prepared_.find(statement);
    if (found == prepared_.end()) {
        found = prepared_.try_emplace(statement, db_, step, statement).first;
        // An error on this first run goes straight to the caller, but the entry stays in the map,
        // so the next call with the same statement takes the retry path below.
        return found->second.run(values);
    }
    try {
        return found->second.run(values);
    } catch (const StorageError&) {
        // Prepared on a connection since opened again (reopenIfLost): prepared afresh,
        // and tried once more, which a read may be.
        prepared_.erase(found);
        // Outside the try block, so a second failure reaches the caller and there is one retry at
        // most. Writes do not come through here, since repeating them could apply a change twice.
        return prepared_.try_emplace(statement, db_, step, statement).first->second.run(values);
    }
}

QList<ProgrammePeriod> ProgrammeStore::pendingProgrammes(const QString& branch,
                                                         const QString& acronym,
                                                         const QString& number) {
    QVariantList values{branch, acronym};
    QString statement = selectPeriods;
    // The condition and its value are added together, which keeps placeholders and values equal in
    // number: two for an empty number, three otherwise.
    if (!number.isEmpty()) {
        statement += QStringLiteral(" AND P.NRPROGSERV = ?");
        values.append(number);
    }
    QSqlQuery query = runBound(db_, QStringLiteral("ler programações pendentes"),
                               statement + orderPeriods, values);
    QList<ProgrammePeriod> rows;
    while (query.next()) {
        rows.append({query.value(0).toString(), fromStored(query.value(1).toString()),
                     fromStored(query.value(2).toString())});
    }
    return rows;
}

std::optional<QString> ProgrammeStore::pendingProgrammeCompany(const QString& branch,
                                                               const QString& number) {
    QSqlQuery query = runBound(db_, QStringLiteral("ler a companhia da programação"),
                               QStringLiteral("SELECT CDCIA FROM PROGSERV"
                                              " WHERE CDFILIAL = ? AND NRPROGSERV = ?"
                                              " AND IDSITUACAO = 'P'"),
                               {branch, number});
    if (!query.next()) {
        return std::nullopt;
    }
    return query.value(0).toString();
}

QList<wire::PacketRow> ProgrammeStore::pendingFlights(const QString& branch,
                                                      const QString& number) {
    HotRead& query =
        runPrepared(QStringLiteral("ler os voos da programação"), selectFlights, {branch, number});
    QList<wire::PacketRow> rows;
    wire::RecentTexts recent;
    while (query.next()) {
        rows.append(readFlightRow(query, recent));
    }
    return rows;
}

// Picks the statement by the width of the shown take-off. A desk text of 10:15 without seconds
// spans 10:15:00 to 10:15:59 and is read with BETWEEN and seven values; 10:15:30 has equal ends
// and is read with = and six.
QList<ClassRow> ProgrammeStore::classes(const ShownFlight& flight) {
    const FlightKey& key = flight.key;
    QVariantList values{key.branch, key.company, key.programme,
                        key.flight, key.leg,     toStored(key.takeOff)};
    // Instants apart within one second store alike: BETWEEN then reads what = reads.
    const bool exact = flight.lastTakeOff == key.takeOff;
    if (!exact) {
        values.append(toStored(flight.lastTakeOff));
    }
    HotRead& query = runPrepared(QStringLiteral("ler as classes do voo"),
                                 exact ? selectClassesAt : selectClasses, values);
    QList<ClassRow> rows;
    while (query.next()) {
        rows.append({query.text(0), query.number(1), query.number(2)});
    }
    return rows;
}

CancelOutcome ProgrammeStore::cancel(const QString& branch, const QString& company,
                                     const QString& number, const DeskOrigin& desk) {
    Transaction transaction(db_);
    // One reading of the clock serves both DTCANCEL and the audit record, so the two carry the
    // same time.
    const AuditRecord record{QDateTime::currentDateTime(),
                             AuditAction::Cancellation,
                             {branch, company, number, {}, {}, {}},
                             desk};
    const QSqlQuery update = runBound(db_, QStringLiteral("cancelar a programação"), cancelPending,
                                      {toStored(record.time), branch, company, number});
    // The update tests the status and changes it in one step, so a count of 1 means this call made
    // the cancellation. The audit record is written before the commit and stands or falls with it.
    if (update.numRowsAffected() == 1) {
        writeAuditRecord(db_, record);
        commitForDesk(transaction);
        // Logged after the commit, so a cancellation that was rolled back leaves no line in the
        // log.
        logAuditRecord(record);
        return CancelOutcome::Cancelled;
    }
    // Nothing was changed on this path, so the transaction ends without a commit. Any status found
    // here counts as already cancelled.
    QSqlQuery status = runBound(db_, QStringLiteral("ler a situação da programação"), selectStatus,
                                {branch, company, number});
    return status.next() ? CancelOutcome::AlreadyCancelled : CancelOutcome::NotFound;
}

// Handles the flights one by one in a single transaction: lock the programme, delete the class
// rows, delete the flight, write the audit record. An empty list passes through the loop and
// reports Deleted.
DeleteOutcome ProgrammeStore::deleteFlights(const QList<FlightKey>& flights,
                                            const DeskOrigin& desk) {
    Transaction transaction(db_);
    const QDateTime now = QDateTime::currentDateTime();
    QList<AuditRecord> records;
    for (const FlightKey& flight : flights) {
        const QSqlQuery lock = runBound(db_, QStringLiteral("bloquear a programação"), lockPending,
                                        {flight.branch, flight.company, flight.programme});
        if (lock.numRowsAffected() != 1) {
            // Returning here drops the transaction uncommitted: if the third flight fails this
            // test, the deletions and audit records of the first two are undone as well.
            return DeleteOutcome::ProgrammeNotPending;
        }
        // The number of rows removed is not tested, since a flight without class rows may be
        // deleted too.
        runBound(db_, QStringLiteral("excluir as classes do voo"),
                 QStringLiteral("DELETE FROM SIGLACOMP") + flightWhere, flightValues(flight));
        const QSqlQuery removed =
            runBound(db_, QStringLiteral("excluir o voo"),
                     QStringLiteral("DELETE FROM VOOPROGSERV") + flightWhere, flightValues(flight));
        // A flight listed twice ends here: its second delete affects 0 rows, and the whole call is
        // undone.
        if (removed.numRowsAffected() != 1) {
            return DeleteOutcome::FlightNotFound;
        }
        records.append({now, AuditAction::FlightDeletion, flight, desk});
        writeAuditRecord(db_, records.last());
    }
    commitForDesk(transaction);
    // The records wait in the list until the commit has succeeded, so the log names no flight that
    // is still stored.
    for (const AuditRecord& record : records) {
        logAuditRecord(record);
    }
    return DeleteOutcome::Deleted;
}

} // namespace appserver::modules
