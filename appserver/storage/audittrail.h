#pragma once
// The audit trail of what desks change: every cancellation and every flight deletion, with
// who made it and from where, as the desk's hello told it. A record is written inside the
// change's own transaction, so a change never stands without its record nor a record
// without its change; once committed it also goes to the log (category
// mac.appserver.audit), naming the programme by its key and nothing else the desk sent
// as an argument.
#include "storage/flightkey.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace appserver::storage {

// Who made a change and from where: host, user and branch as the desk declared them (empty
// when it did not say), the address it connects from, and the name of the desk its
// credential proved (empty when no credential names one: an open server or the shared
// token).
struct DeskOrigin {
    QString host;
    QString user;
    QString branch;
    QString address;
    QString proven{};
};

enum class AuditAction { Cancellation, FlightDeletion };

struct AuditRecord {
    QDateTime time;
    AuditAction action = AuditAction::Cancellation;
    // The deleted flight; only its programme for a cancellation.
    FlightKey subject;
    DeskOrigin desk;
};

// Inside the caller's transaction; throws StorageError.
void writeAuditRecord(QSqlDatabase& db, const AuditRecord& record);
// After the commit.
void logAuditRecord(const AuditRecord& record);

struct AuditFilter {
    QDateTime since;   // invalid: from the start
    QString programme; // empty: every programme
};

// The records the filter lets through, oldest first; throws StorageError.
QList<AuditRecord> readAuditTrail(QSqlDatabase& db, const AuditFilter& filter);

// How the trail and the log name an action and a value the desk did not say.
QString actionName(AuditAction action);
QString orUnknown(const QString& value);

} // namespace appserver::storage
