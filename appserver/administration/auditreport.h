#pragma once
// The audit trail as mac-appserver --audit prints it: a table aligned for reading, or CSV
// (RFC 4180, header first) for a spreadsheet. Times in the stored form, yyyy-MM-dd HH:mm:ss;
// what the desk did not say reads "desconhecido", what does not apply (a cancellation's
// flight) is left blank.
#include "storage/audittrail.h"

namespace appserver::administration {

// The CSV's layout. RFC 4180 by default; Brazil's spreadsheet programs, whose decimal
// separator is the comma, split a line on ';' and read a file as UTF-8 only when it starts
// with the byte-order mark.
struct CsvLayout {
    QChar separator = u',';
    bool byteOrderMark = false;
};

QString auditTable(const QList<storage::AuditRecord>& records);
// A cell that a spreadsheet would run as a formula (=, +, - or @ first, blanks before it
// counting for nothing) gets an apostrophe in front.
QString auditCsv(const QList<storage::AuditRecord>& records, const CsvLayout& layout = {});

} // namespace appserver::administration
