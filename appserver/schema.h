#pragma once
// The server's tables, created when missing. The same statements run on SQLite and on
// PostgreSQL. Date-times are stored as text "yyyy-MM-dd HH:mm:ss" (see storeddatetime.h)
// so both engines compare and order them alike.
//
//   FILIAL       branches
//   COMPANHIA    airline companies: code, acronym, name
//   CIAFILI      which companies a branch serves
//   BASE         airports: code, acronym, name
//   PROGSERV     service programmes of a branch: company, period, IDSITUACAO 'P' pending
//                or 'C' cancelled, DTCANCEL when cancelled; numbered per branch
//   VOOPROGSERV  flights of a programme: flight, leg, take-off, bases, occupancy, days
//   SIGLACOMP    passengers of a flight by class
//   AUDITPROGSERV  who cancelled a programme or deleted a flight, when and from where
#include <QSqlDatabase>

namespace appserver {

// Throws StorageError when a statement fails.
void createSchema(QSqlDatabase& db);

} // namespace appserver
