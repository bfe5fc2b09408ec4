#pragma once
// The service programmes as the cancellation screen reads and changes them, on one
// database connection (one per thread). Every value is bound; a database failure throws
// StorageError. Writes run in one transaction each, with their audit records
// (audittrail.h), and commit only when complete.
#include "storage/audittrail.h"
#include "storage/hotread.h"

#include "wire/datapacket.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace appserver::storage {
class Transaction;
} // namespace appserver::storage

namespace appserver::modules {

struct ProgrammePeriod {
    QString number;
    QDateTime firstTakeOff;
    QDateTime lastTakeOff;
};

struct ClassRow {
    QString travelClass;
    double standBy = 0;
    double total = 0;
};

// A flight as a desk names it when it asks for its classes: the take-off as precise as
// the desk's display shows it, so any take-off from key.takeOff to lastTakeOff matches (a
// flight and leg do not take off twice within what one display text shows).
struct ShownFlight {
    storage::FlightKey key;
    QDateTime lastTakeOff;
};

enum class CancelOutcome { Cancelled, AlreadyCancelled, NotFound };
enum class DeleteOutcome { Deleted, ProgrammeNotPending, FlightNotFound };

class ProgrammeStore {
public:
    // deskGone, when given, is asked before a change commits: a desk that has gone (it gave
    // up waiting, or a balancer cut it while this server was frozen) was told the call
    // failed or nothing, so its change is rolled back rather than committed behind its back.
    explicit ProgrammeStore(QSqlDatabase db, std::function<bool()> deskGone = {});

    // The flights list's and the breakdown's SELECT (the breakdown's for a take-off shown to
    // the second), for benchmarks that run the same statements their own way.
    static const QString& flightsStatement();
    static const QString& classesStatement();
    // Every table the calls below read or write, the audit trail's included: what a health
    // check must find.
    static const QStringList& tables();

    // Pending programmes of a branch for the company with that acronym, by number; an
    // empty number lists them all, any other keeps just that one.
    QList<ProgrammePeriod> pendingProgrammes(const QString& branch, const QString& acronym,
                                             const QString& number);

    // The company code of a pending programme, nullopt when the branch has no such
    // pending programme.
    std::optional<QString> pendingProgrammeCompany(const QString& branch, const QString& number);

    // The flights of a pending programme, by take-off, one value per column of
    // flightcolumns.h; empty when it is not pending.
    QList<wire::PacketRow> pendingFlights(const QString& branch, const QString& number);

    // Passengers of one flight by class; empty for an unknown flight.
    QList<ClassRow> classes(const ShownFlight& flight);

    // Cancels a pending programme on behalf of the desk; exactly one of several concurrent
    // cancellations of the same programme gets Cancelled.
    CancelOutcome cancel(const QString& branch, const QString& company, const QString& number,
                         const storage::DeskOrigin& desk);

    // Deletes the flights (with their class rows) on behalf of the desk, all or none; each
    // must belong to a pending programme of its company.
    DeleteOutcome deleteFlights(const QList<storage::FlightKey>& flights,
                                const storage::DeskOrigin& desk);

private:
    // Commits the change unless its desk has gone, then rolls it back.
    void commitForDesk(storage::Transaction& transaction);
    // The reads a desk repeats on every cursor move, prepared once per connection; the
    // result is read to its end before the next call. A statement that fails is prepared
    // again once and retried, since its connection may have been reopened.
    storage::HotRead& runPrepared(const QString& step, const QString& statement,
                                  const QVariantList& values);

    QSqlDatabase db_;
    std::function<bool()> deskGone_;
    std::map<QString, storage::HotRead> prepared_;
};

} // namespace appserver::modules
