#pragma once
// The audit trail as mac-appserver --audit prints it: a table aligned for reading, or CSV
// (RFC 4180, header first) for a spreadsheet. Times in the stored form, yyyy-MM-dd HH:mm:ss;
// what the desk did not say reads "desconhecido", what does not apply (a cancellation's
// flight) is left blank.
#include "audittrail.h"

namespace appserver {

QString auditTable(const QList<AuditRecord>& records);
QString auditCsv(const QList<AuditRecord>& records);

} // namespace appserver
